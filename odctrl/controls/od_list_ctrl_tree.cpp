// CODListCtrl's item tree: nodes linked under the root, inserted in place or sorted, deleted with
// their branches, expanded and collapsed, and walked into the rows of the expanded branches.
#include <algorithm>
#include <new>

#include "od_list_ctrl.h"

namespace {

// TVI_ROOT, TVI_FIRST, TVI_LAST and TVI_SORT are marker values in place of a node pointer. They
// may be compared, as here, but not dereferenced.
bool Is(const ODLCNODE* node, HTREEITEM special) { return reinterpret_cast<HTREEITEM>(const_cast<ODLCNODE*>(node)) == special; }

}  // namespace

ODLCNODE* CODListCtrl::NodeOf(ODLCNODE* node) {
  return Is(node, TVI_ROOT) ? &m_root : node;
}

ODLCNODE* CODListCtrl::GetItemNode(int item) {
  if (IsVirtual() || item < 0 || item >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<size_t>(item)].node;
}

// Links a node under parent: at the head for TVI_FIRST, behind after when that is a child of the
// same parent, and otherwise at the end. Null, TVI_LAST and a node from another branch all end up
// last. TVI_SORT has to be dealt with before the call, since it would be dereferenced here.
void CODListCtrl::LinkNode(ODLCNODE* node, ODLCNODE* parent, ODLCNODE* after) {
  node->parent = parent;
  ODLCNODE** link = &parent->firstChild;
  if (Is(after, TVI_FIRST)) {
    // at the head
  } else if (after && !Is(after, TVI_LAST) && after->parent == parent) {
    link = &after->nextSibling;
  } else {
    while (*link) link = &(*link)->nextSibling;
  }
  node->nextSibling = *link;
  *link = node;
}

// Links a node at its sorted place among siblings that are already in order. It goes behind those
// that compare equal, and both sides are compared by the new node's column.
void CODListCtrl::InsertSorted(ODLCNODE* node, ODLCNODE* parent, int column, BOOL ascending) {
  node->parent = parent;
  const int own = node->sortColumn >= 0 ? node->sortColumn : column;
  ODLCNODE** link = &parent->firstChild;
  for (; *link; link = &(*link)->nextSibling) {
    const int result = CompareCells(node->item, own, (*link)->item, own);
    if (ascending ? result < 0 : result > 0) break;
  }
  node->nextSibling = *link;
  *link = node;
}

ODLCNODE* CODListCtrl::InsertTreeItem(const ODLCITEM* descriptor, ODLCNODE* insertAfter, int sortColumn,
                                      ODLCNODE* parent) {
  if (!(m_style & ODLCS_TREESORT) || !descriptor) return nullptr;
  if (!parent || Is(parent, TVI_ROOT)) parent = &m_root;
  // What can run out of memory happens first, so that a failure leaves the list as it was.
  std::unique_ptr<ODLCNODE> node;
  ODLCRECORD record;
  ODLCITEM d = *descriptor;
  // New items are appended, so the number is the count before the insertion. The display place
  // comes from the links alone.
  d.item = static_cast<int>(m_items.size());
  d.subItem = 0;
  // The level follows from the parent, so one given by the caller is ignored.
  d.mask &= ~ODLCIF_LEVEL;
  try {
    node = std::make_unique<ODLCNODE>();
    ODRoomForOne(m_items);
    record.cells.MakeEmptyCells(GetColumnCount());
    SetItemFields(&record, d);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The caret is remembered as an item and taken off while m_caretRow still fits the rows. It goes
  // back on after the insertion, which may shift them.
  const int caretItem = RowToItem(m_caretRow);
  ClearCaret();
  node->sortColumn = sortColumn;
  node->item = d.item;
  node->level = parent == &m_root ? 1 : parent->level + 1;
  record.node = node.get();
  record.level = node->level;
  // The record has to be stored before the node is linked: InsertSorted compares cells through the
  // item number.
  m_items.push_back(std::move(record));
  if (Is(insertAfter, TVI_SORT)) {
    BOOL ascending = TRUE;
    const int column = GetSortColumn(&ascending);
    InsertSorted(node.get(), parent, column >= 0 ? column : 0, ascending);
  }
  else LinkNode(node.get(), parent, insertAfter);
  m_treeDirty = true;
  if (caretItem >= 0) SetCaret(ItemToRow(caretItem), m_caretColumn);
  Relayout();
  // From here the tree owns the node, and the pointer returned stays valid until the item is
  // deleted.
  return node.release();
}

// Frees a node and its whole branch, children first. It does not unlink the node from its parent;
// DeleteTreeItem sees to that.
void CODListCtrl::DeleteNodeTree(ODLCNODE* node) {
  for (ODLCNODE* child = node->firstChild; child;) {
    ODLCNODE* next = child->nextSibling;
    DeleteNodeTree(child);
    child = next;
  }
  delete node;
}

// Marks the items of all descendants, but not the node's own, which lets DeleteTreeItem decide
// about that one.
void CODListCtrl::CollectBranch(ODLCNODE* node, std::vector<bool>* doomed) {
  for (ODLCNODE* child = node->firstChild; child; child = child->nextSibling) {
    CollectBranch(child, doomed);
    (*doomed)[static_cast<size_t>(child->item)] = true;
  }
}

BOOL CODListCtrl::DeleteTreeItem(ODLCNODE* node, BOOL childrenOnly) {
  node = NodeOf(node);
  if (!node || !IsTree()) return FALSE;
  // The root is a member and not an item, so it is never deleted itself: deleting it means
  // emptying the tree.
  if (node == &m_root) childrenOnly = TRUE;
  std::vector<bool> doomed(m_items.size());
  CollectBranch(node, &doomed);
  if (!childrenOnly) doomed[static_cast<size_t>(node->item)] = true;
  // The owner hears of every item going, to free what its value refers to.
  for (size_t item = 0; item < doomed.size(); ++item)
    if (doomed[item]) NotifyItem(ODLCN_DELETEITEM, static_cast<int>(item), 0, m_items[item].state, m_items[item].userValue);
  const int caretItem = RowToItem(m_caretRow);
  ClearCaret();
  for (ODLCNODE* child = node->firstChild; child;) {
    ODLCNODE* next = child->nextSibling;
    DeleteNodeTree(child);
    child = next;
  }
  node->firstChild = nullptr;
  if (!childrenOnly) {
    ODLCNODE** link = &node->parent->firstChild;
    while (*link != node) link = &(*link)->nextSibling;
    *link = node->nextSibling;
    delete node;
  }
  // The doomed records still point to freed nodes here. RemoveItems skips them without touching
  // those pointers.
  const int newCaret = RemoveItems(doomed, caretItem);
  m_treeDirty = true;
  if (newCaret >= 0) SetCaret(ItemToRow(newCaret), m_caretColumn);
  Relayout();
  return TRUE;
}

// Closes the gaps left by deleted items and renumbers what refers to items: nodes, selection and
// the item being edited. With items 1 and 3 of five deleted, 0, 2 and 4 become 0, 1 and 2. Returns
// the new number of keep, or -2 if it was deleted. m_order still holds old numbers afterwards, so
// the caller must have it rebuilt.
int CODListCtrl::RemoveItems(const std::vector<bool>& doomed, int keep) {
  std::vector<int> renumbered(m_items.size(), -2);
  size_t kept = 0;
  for (size_t item = 0; item < m_items.size(); ++item) {
    if (doomed[item]) continue;
    renumbered[item] = static_cast<int>(kept);
    if (kept != item) m_items[kept] = std::move(m_items[item]);
    if (m_items[kept].node) m_items[kept].node->item = static_cast<int>(kept);
    ++kept;
  }
  m_items.resize(kept);
  std::set<int> selection;
  for (int item : m_selection)
    if (item < 0) selection.insert(item);
    else if (renumbered[static_cast<size_t>(item)] >= 0) selection.insert(renumbered[static_cast<size_t>(item)]);
  m_selection.swap(selection);
  if (m_editItem >= 0) m_editItem = renumbered[static_cast<size_t>(m_editItem)];
  m_orderDirty = true;
  return keep >= 0 ? renumbered[static_cast<size_t>(keep)] : keep;
}

// Appends the items below a node to m_order, each parent ahead of its children, going down only
// into expanded branches. Level and expansion bits are copied into the records on the way; an item
// without children gets neither bit.
void CODListCtrl::WalkRows(ODLCNODE* node) {
  for (ODLCNODE* child = node->firstChild; child; child = child->nextSibling) {
    m_order.push_back(child->item);
    ODLCRECORD& record = m_items[static_cast<size_t>(child->item)];
    record.level = child->level;
    record.state &= ~(ODLCIS_COLLAPSED | ODLCIS_EXPANDED);
    if (child->firstChild) record.state |= child->expanded ? ODLCIS_EXPANDED : ODLCIS_COLLAPSED;
    if (child->expanded) WalkRows(child);
  }
}

// Walks the tree at once instead of at the next use, so that the records' expansion bits are
// current too.
void CODListCtrl::RebuildTreeRows() {
  if (!HasTreeRows()) return;
  m_treeDirty = true;
  Order();
}

// Code 0 collapses, 1 expands and 2 toggles; others are refused. Only the flag changes, so rows
// must be rebuilt afterwards.
bool CODListCtrl::ExpandFlag(ODLCNODE* node, int code) {
  if (code < 0 || code > 2) return false;
  node->expanded = code == 2 ? !node->expanded : code == 1;
  return true;
}

void CODListCtrl::AfterExpand(int caretItem) {
  RebuildTreeRows();
  // The caret stays on its item, or goes to its nearest ancestor still shown.
  for (ODLCNODE* node = GetItemNode(caretItem); node && node != &m_root; node = node->parent) {
    if (ItemToRow(node->item) >= 0) {
      SetCaretBits(ItemToRow(node->item));
      break;
    }
  }
  Relayout();
}

BOOL CODListCtrl::Expand(ODLCNODE* node, int code) {
  if (!IsTree() || !node) return FALSE;
  const int caretItem = RowToItem(m_caretRow);
  if (!ExpandFlag(node, code)) return FALSE;
  AfterExpand(caretItem);
  return TRUE;
}

// Applies the code to the descendants of node, not to node itself. A maxDepth of 1 reaches just
// its children, 0 changes nothing and a negative value sets no limit.
BOOL CODListCtrl::ExpandAll(ODLCNODE* node, int code, int maxDepth) {
  node = NodeOf(node);
  if (!IsTree() || !node) return FALSE;
  const int caretItem = RowToItem(m_caretRow);
  struct Walker {
    CODListCtrl* list;
    int code;
    void Walk(ODLCNODE* parent, int depthLeft) {
      if (depthLeft == 0) return;
      for (ODLCNODE* child = parent->firstChild; child; child = child->nextSibling) {
        list->ExpandFlag(child, code);
        Walk(child, depthLeft - 1);
      }
    }
  } walker{this, code};
  // A limit of -1 only moves further from 0 on the way down, so the depth test never stops the
  // walk.
  walker.Walk(node, maxDepth < 0 ? -1 : maxDepth);
  AfterExpand(caretItem);
  return TRUE;
}

BOOL CODListCtrl::ExpandPath(ODLCNODE* node) {
  if (!IsTree() || !node || node == &m_root) return FALSE;
  // Only the ancestors are opened; the node's own expansion stays as it was.
  for (ODLCNODE* up = node->parent; up && up != &m_root; up = up->parent) up->expanded = TRUE;
  RebuildTreeRows();
  Relayout();
  return EnsureVisible(node->item, FALSE);
}

// Counts the children or, with deep, all descendants, whether expanded or not. Null gives 0.
int CODListCtrl::CountChildren(ODLCNODE* node, BOOL deep) const {
  if (Is(node, TVI_ROOT)) node = const_cast<ODLCNODE*>(&m_root);
  int count = 0;
  for (ODLCNODE* child = node ? node->firstChild : nullptr; child; child = child->nextSibling)
    count += 1 + (deep ? CountChildren(child, TRUE) : 0);
  return count;
}

// Codes: 0 the top-level ancestor, 1 the next sibling, 2 the previous one, 3 the parent, 4 the
// first child and 5 the caret's node, for which node is not used. Where there is no such node the
// result is null.
ODLCNODE* CODListCtrl::GetNextItem(ODLCNODE* node, int code) {
  if (code == 5) return GetItemNode(RowToItem(m_caretRow));
  if (!node || node == &m_root) return nullptr;
  switch (code) {
    case 0:
      while (node->parent && node->parent != &m_root) node = node->parent;
      return node;
    case 1: return node->nextSibling;
    case 2: {
      ODLCNODE* previous = nullptr;
      // Siblings are linked forward only, so the previous one is found by walking from the
      // parent's first child.
      for (ODLCNODE* child = node->parent->firstChild; child && child != node; child = child->nextSibling) previous = child;
      return previous;
    }
    // The root is internal and is not handed out as a parent.
    case 3: return node->parent == &m_root ? nullptr : node->parent;
    case 4: return node->firstChild;
    default: return nullptr;
  }
}

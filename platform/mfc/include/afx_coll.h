// The framework's collections: arrays, POSITION-walked lists and hashed maps.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>
#include <vector>

#include "afx_obj.h"
#include "afx_string.h"
#include "windows.h"

// An opaque place in a list or map; NULL past the end.
DECLARE_HANDLE(POSITION);

namespace tarvo::afx {

// A growable array of values by int index. Reads outside the array give T(); writes outside it
// are ignored (ElementAt asserts: a reference needs an element).
template <class T, class Arg>
class Array : public CObject {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return items_.empty(); }
  // New elements are zero (or empty); growBy -1 keeps the step, 0 chooses one by size.
  void SetSize(int newSize, int growBy = -1) {
    if (growBy >= 0) growBy_ = growBy;
    if (newSize < 0) return;
    Reserve(static_cast<size_t>(newSize));
    items_.resize(static_cast<size_t>(newSize));
  }
  void FreeExtra() { items_.shrink_to_fit(); }
  void RemoveAll() { items_.clear(); }

  T GetAt(int index) const { return InRange(index) ? items_[index] : T(); }
  void SetAt(int index, Arg value) {
    if (InRange(index)) items_[index] = value;
  }
  T& ElementAt(int index) {
    assert(InRange(index));
    return items_[static_cast<size_t>(index)];
  }
  T operator[](int index) const { return GetAt(index); }
  T& operator[](int index) { return ElementAt(index); }
  const T* GetData() const { return items_.data(); }
  T* GetData() { return items_.data(); }

  // Sets an element, growing the array to reach it.
  void SetAtGrow(int index, Arg value) {
    if (index < 0) return;
    if (index >= GetSize()) SetSize(index + 1);
    items_[static_cast<size_t>(index)] = value;
  }
  // Appends and returns the new element's index.
  int Add(Arg value) {
    Reserve(items_.size() + 1);
    items_.push_back(value);
    return GetUpperBound();
  }
  // Appends another array's elements; returns the index of the first of them.
  int Append(const Array& other) {
    const int first = GetSize();
    if (&other == this) {
      const std::vector<T> copy = items_;
      AppendItems(copy);
    } else {
      AppendItems(other.items_);
    }
    return first;
  }
  void Copy(const Array& other) {
    if (&other != this) items_ = other.items_;
  }
  // Inserts count copies at index; an index past the end grows the array to hold them there.
  void InsertAt(int index, Arg value, int count = 1) {
    if (index < 0 || count <= 0) return;
    const T copy = value;  // value may name an element of this array
    if (index >= GetSize()) {
      SetSize(index + count);
      std::fill(items_.begin() + index, items_.end(), copy);
      return;
    }
    Reserve(items_.size() + static_cast<size_t>(count));
    items_.insert(items_.begin() + index, static_cast<size_t>(count), copy);
  }
  void InsertAt(int start, const Array* other) {
    if (other == nullptr || start < 0 || other->items_.empty()) return;
    const std::vector<T> copy = other->items_;
    if (start > GetSize()) SetSize(start);
    Reserve(items_.size() + copy.size());
    items_.insert(items_.begin() + start, copy.begin(), copy.end());
  }
  // Removes count elements from index, as many as there are.
  void RemoveAt(int index, int count = 1) {
    if (!InRange(index) || count <= 0) return;
    const size_t end = std::min(items_.size(), static_cast<size_t>(index) + count);
    items_.erase(items_.begin() + index, items_.begin() + static_cast<std::ptrdiff_t>(end));
  }

 private:
  bool InRange(int index) const { return index >= 0 && index < GetSize(); }
  void AppendItems(const std::vector<T>& more) {
    Reserve(items_.size() + more.size());
    items_.insert(items_.end(), more.begin(), more.end());
  }
  // Grows the storage in the array's steps, so that many small additions copy rarely.
  void Reserve(size_t needed) {
    if (needed <= items_.capacity()) return;
    const size_t step = growBy_ > 0 ? static_cast<size_t>(growBy_)
                                    : std::clamp<size_t>(items_.size() / 8, 4, 1024);
    items_.reserve(std::max(needed, items_.size() + step));
  }

  std::vector<T> items_;
  int growBy_ = 0;
};

// A doubly linked list; a POSITION stays valid until its own element is removed.
template <class T, class Arg>
class List : public CObject {
  struct Node {
    Node* next;
    Node* prev;
    T data;
  };

 public:
  explicit List(int /*blockSize*/ = 10) {}
  ~List() override { RemoveAll(); }

  int GetCount() const { return count_; }
  int GetSize() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0; }

  T& GetHead() { return Checked(head_)->data; }
  T GetHead() const { return head_ != nullptr ? head_->data : T(); }
  T& GetTail() { return Checked(tail_)->data; }
  T GetTail() const { return tail_ != nullptr ? tail_->data : T(); }
  // Removing from an empty list gives T().
  T RemoveHead() { return Take(head_); }
  T RemoveTail() { return Take(tail_); }
  POSITION AddHead(Arg value) { return Link(new Node{head_, nullptr, value}); }
  POSITION AddTail(Arg value) { return Link(new Node{nullptr, tail_, value}); }
  void AddHead(const List* other) {
    if (other == nullptr) return;
    for (Node* n = other->tail_; n != nullptr; n = n->prev) AddHead(n->data);
  }
  void AddTail(const List* other) {
    if (other == nullptr) return;
    for (Node* n = other->head_; n != nullptr; n = n->next) AddTail(n->data);
  }
  void RemoveAll() {
    while (head_ != nullptr) delete std::exchange(head_, head_->next);
    tail_ = nullptr;
    count_ = 0;
  }

  POSITION GetHeadPosition() const { return ToPosition(head_); }
  POSITION GetTailPosition() const { return ToPosition(tail_); }
  // The element at pos; pos moves to the next (previous) element, NULL past the end.
  T& GetNext(POSITION& pos) { return Step(pos, true)->data; }
  T GetNext(POSITION& pos) const { return Step(pos, true)->data; }
  T& GetPrev(POSITION& pos) { return Step(pos, false)->data; }
  T GetPrev(POSITION& pos) const { return Step(pos, false)->data; }
  T& GetAt(POSITION pos) { return Checked(ToNode(pos))->data; }
  T GetAt(POSITION pos) const { return Checked(ToNode(pos))->data; }
  void SetAt(POSITION pos, Arg value) { Checked(ToNode(pos))->data = value; }
  void RemoveAt(POSITION pos) { Take(ToNode(pos)); }
  // NULL inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION pos, Arg value) {
    Node* at = ToNode(pos);
    if (at == nullptr) return AddHead(value);
    return Link(new Node{at, at->prev, value});
  }
  POSITION InsertAfter(POSITION pos, Arg value) {
    Node* at = ToNode(pos);
    if (at == nullptr) return AddTail(value);
    return Link(new Node{at->next, at, value});
  }
  // The first element equal to value after startAfter (from the head when NULL).
  POSITION Find(Arg value, POSITION startAfter = nullptr) const {
    Node* n = startAfter == nullptr ? head_ : ToNode(startAfter)->next;
    for (; n != nullptr; n = n->next) {
      if (n->data == value) return ToPosition(n);
    }
    return nullptr;
  }
  // The index-th element from the head (0-based), NULL when out of range.
  POSITION FindIndex(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    Node* n = head_;
    while (index-- > 0) n = n->next;
    return ToPosition(n);
  }

 private:
  static Node* ToNode(POSITION pos) { return reinterpret_cast<Node*>(pos); }
  static POSITION ToPosition(Node* n) { return reinterpret_cast<POSITION>(n); }
  static Node* Checked(Node* n) {
    assert(n != nullptr && "no element there");
    return n;
  }
  Node* Step(POSITION& pos, bool forward) const {
    Node* n = Checked(ToNode(pos));
    pos = ToPosition(forward ? n->next : n->prev);
    return n;
  }
  // Links a node whose next and prev are already set.
  POSITION Link(Node* n) {
    (n->prev != nullptr ? n->prev->next : head_) = n;
    (n->next != nullptr ? n->next->prev : tail_) = n;
    ++count_;
    return ToPosition(n);
  }
  T Take(Node* n) {
    if (n == nullptr) return T();
    (n->prev != nullptr ? n->prev->next : head_) = n->next;
    (n->next != nullptr ? n->next->prev : tail_) = n->prev;
    --count_;
    T value = std::move(n->data);
    delete n;
    return value;
  }

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;
};

// Key traits of the maps: hash and equality of a stored key with an argument key.
// A NULL string key is the empty key.
inline size_t HashKey(LPCSTR key) {
  if (key == nullptr) key = "";
  size_t hash = 2166136261u;
  for (; *key != '\0'; ++key) hash = (hash ^ static_cast<unsigned char>(*key)) * 16777619u;
  return hash;
}
inline size_t HashKey(void* key) { return reinterpret_cast<uintptr_t>(key) >> 4; }
inline size_t HashKey(WORD key) { return key; }
inline bool KeyEquals(const CString& stored, LPCSTR key) {
  return std::strcmp(static_cast<LPCSTR>(stored), key != nullptr ? key : "") == 0;
}
inline bool KeyEquals(void* stored, void* key) { return stored == key; }
inline bool KeyEquals(WORD stored, WORD key) { return stored == key; }

// A hash map with chained buckets; iteration by POSITION visits each pair once. String keys
// compare with case.
template <class K, class KArg, class V, class VArg>
class Map : public CObject {
  struct Assoc {
    Assoc* next;
    size_t hash;
    K key;
    V value;
  };

 public:
  explicit Map(int /*blockSize*/ = 10) {}
  ~Map() override { RemoveAll(); }

  int GetCount() const { return count_; }
  int GetSize() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0; }

  BOOL Lookup(KArg key, V& value) const {
    const Assoc* a = FindAssoc(key);
    if (a == nullptr) return FALSE;
    value = a->value;
    return TRUE;
  }
  // The value of key, added empty when missing.
  V& operator[](KArg key) {
    if (Assoc* a = FindAssoc(key)) return a->value;
    if (buckets_.empty() || static_cast<size_t>(count_) >= buckets_.size() * 2) {
      Rehash(buckets_.empty() ? kDefaultBuckets : buckets_.size() * 2 + 1);
    }
    const size_t hash = HashKey(key);
    Assoc*& head = buckets_[hash % buckets_.size()];
    head = new Assoc{head, hash, K(key), V()};
    ++count_;
    return head->value;
  }
  void SetAt(KArg key, VArg value) { (*this)[key] = value; }
  BOOL RemoveKey(KArg key) {
    if (buckets_.empty()) return FALSE;
    const size_t hash = HashKey(key);
    for (Assoc** link = &buckets_[hash % buckets_.size()]; *link != nullptr;
         link = &(*link)->next) {
      if ((*link)->hash == hash && KeyEquals((*link)->key, key)) {
        delete std::exchange(*link, (*link)->next);
        --count_;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    for (Assoc*& head : buckets_) {
      while (head != nullptr) delete std::exchange(head, head->next);
    }
    count_ = 0;
  }

  // NULL when the map is empty.
  POSITION GetStartPosition() const { return ToPosition(FirstFrom(0)); }
  // Reads the pair at pos and moves pos to the next pair (NULL after the last). Removing the pair
  // just read keeps pos valid.
  void GetNextAssoc(POSITION& pos, K& key, V& value) const {
    const Assoc* a = reinterpret_cast<const Assoc*>(pos);
    assert(a != nullptr && "no pair there");
    key = a->key;
    value = a->value;
    pos = ToPosition(a->next != nullptr ? a->next : FirstFrom(a->hash % buckets_.size() + 1));
  }

  // Sets the bucket count (the map's pairs are kept).
  void InitHashTable(UINT size, BOOL /*allocNow*/ = TRUE) { Rehash(std::max<size_t>(size, 1)); }
  UINT GetHashTableSize() const { return static_cast<UINT>(buckets_.size()); }

 private:
  static constexpr size_t kDefaultBuckets = 17;
  static POSITION ToPosition(const Assoc* a) {
    return reinterpret_cast<POSITION>(const_cast<Assoc*>(a));
  }
  Assoc* FindAssoc(KArg key) const {
    if (buckets_.empty()) return nullptr;
    const size_t hash = HashKey(key);
    for (Assoc* a = buckets_[hash % buckets_.size()]; a != nullptr; a = a->next) {
      if (a->hash == hash && KeyEquals(a->key, key)) return a;
    }
    return nullptr;
  }
  Assoc* FirstFrom(size_t bucket) const {
    for (; bucket < buckets_.size(); ++bucket) {
      if (buckets_[bucket] != nullptr) return buckets_[bucket];
    }
    return nullptr;
  }
  void Rehash(size_t size) {
    std::vector<Assoc*> buckets(size, nullptr);
    for (Assoc* head : buckets_) {
      while (head != nullptr) {
        Assoc* next = head->next;
        head->next = std::exchange(buckets[head->hash % size], head);
        head = next;
      }
    }
    buckets_.swap(buckets);
  }

  std::vector<Assoc*> buckets_;
  int count_ = 0;
};

}  // namespace tarvo::afx

class CPtrArray : public tarvo::afx::Array<void*, void*> {};
class CDWordArray : public tarvo::afx::Array<DWORD, DWORD> {};
class CByteArray : public tarvo::afx::Array<BYTE, BYTE> {};
class CStringArray : public tarvo::afx::Array<CString, const CString&> {};

class CPtrList : public tarvo::afx::List<void*, void*> {
 public:
  using List::List;
};
class CStringList : public tarvo::afx::List<CString, const CString&> {
 public:
  using List::List;
};

class CMapStringToPtr : public tarvo::afx::Map<CString, LPCSTR, void*, void*> {
 public:
  using Map::Map;
};
class CMapStringToString : public tarvo::afx::Map<CString, LPCSTR, CString, LPCSTR> {
 public:
  using Map::Map;
};
class CMapPtrToPtr : public tarvo::afx::Map<void*, void*, void*, void*> {
 public:
  using Map::Map;
};
class CMapWordToPtr : public tarvo::afx::Map<WORD, WORD, void*, void*> {
 public:
  using Map::Map;
};

extern template class tarvo::afx::Array<void*, void*>;
extern template class tarvo::afx::Array<DWORD, DWORD>;
extern template class tarvo::afx::Array<BYTE, BYTE>;
extern template class tarvo::afx::Array<CString, const CString&>;
extern template class tarvo::afx::List<void*, void*>;
extern template class tarvo::afx::List<CString, const CString&>;
extern template class tarvo::afx::Map<CString, LPCSTR, void*, void*>;
extern template class tarvo::afx::Map<CString, LPCSTR, CString, LPCSTR>;
extern template class tarvo::afx::Map<void*, void*, void*, void*>;
extern template class tarvo::afx::Map<WORD, WORD, void*, void*>;

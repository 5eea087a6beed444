// CTWSpliteGrid: its keys, the remembered state, and the arrangement of the two sides.
#include "tw_splitter_grid.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "ini_file.h"
#include "tw_button_item.h"
#include "tw_picture_pack.h"

namespace {

// The first character after leading blanks, folded to lower case.
char FirstLetter(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  // The cast to unsigned char matters because tolower is undefined for negative char values. Empty
  // text gives 0, which matches no letter and so selects the caller's default.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

}  // namespace

CTWSpliteGrid::CTWSpliteGrid() { m_nType = 1; }

// Owns the buttons and both children. The sides' visibility is taken while the children still
// exist; a hidden grid skips this because OnShowChanged already stored it before hiding them.
// SaveState can run last because it writes only the grid's own fields.
CTWSpliteGrid::~CTWSpliteGrid() {
  if (m_bVisible) {
    m_bLeftShow = Shown(m_pLeft);
    m_bRightShow = Shown(m_pRight);
  }
  m_arrButtons.DeleteAll();
  delete m_pLeft;
  delete m_pRight;
  m_pLeft = m_pRight = nullptr;
  SaveState();
}

void CTWSpliteGrid::SetChildren(CTWGrid* left, CTWGrid* right) {
  m_pLeft = left;
  m_pRight = right;
}

// The stored state is keyed by the grid's name, so grids with the same name share one section.
CString CTWSpliteGrid::ProfileSection() const { return CString("GD_") + m_strName; }

// Order matters here: the direction picks the default weights and the bar's thickness, the hide
// mode must be known before ReadButtons, and LoadState comes last because it falls back on the
// weights read from the keys.
int CTWSpliteGrid::LoadInfo(CIniFile& ini, CTWPicturePack& pack) {
  LPCSTR section = m_strSection;
  const CString frame = ReadKey(ini, section, "frame");
  const char* f = frame;
  while (*f && !std::isalpha(static_cast<unsigned char>(*f))) ++f;
  // Only a first letter of t stacks the sides; any other letter, or none, puts them side by side.
  m_bStacked = (*f == 't' || *f == 'T');

  int left = 0, right = 0;
  const CString defsize = ReadKey(ini, section, "defsize");
  // Both parts must be at least 1, otherwise the whole pair is replaced: 1:2 when stacked, 4:1
  // side by side.
  if (std::sscanf(defsize, "%d:%d", &left, &right) != 2 || left < 1 || right < 1) {
    left = m_bStacked ? 1 : 4;
    right = m_bStacked ? 2 : 1;
  }
  m_nLeftWeight = static_cast<short>(left);
  m_nRightWeight = static_cast<short>(right);
  m_nTotalWeight = static_cast<short>(left + right);

  ReadBar(ini, section, pack);
  int keepStart = 0, keepEnd = 0, keepLength = 0;
  std::sscanf(ReadKey(ini, section, "keeparea"), "%d,%d,%d", &keepStart, &keepEnd, &keepLength);
  m_nKeepStart = static_cast<BYTE>(keepStart);
  m_nKeepEnd = static_cast<BYTE>(keepEnd);
  m_nKeepLength = static_cast<short>(keepLength);
  // Each minimum falls back separately: "80" gives 80 for the left and leaves 60 for the right.
  int minLeft = 60, minRight = 60;
  std::sscanf(ReadKey(ini, section, "minsize"), "%d,%d", &minLeft, &minRight);
  m_nMinLeft = static_cast<short>(minLeft);
  m_nMinRight = static_cast<short>(minRight);
  const char keep = FirstLetter(ReadKey(ini, section, "keepwidth"));
  m_nKeepWidth = keep == 'l' ? kKeepLeft : keep == 'r' ? kKeepRight : kKeepNone;
  m_bDrag = static_cast<BYTE>(ini.GetInt(section, "drag", 1));
  switch (FirstLetter(ReadKey(ini, section, "hide"))) {
    case 'n': m_nHideMode = kHideNone; break;
    case 'l': m_nHideMode = kHideLeft; break;
    case 'r': m_nHideMode = kHideRight; break;
    default: m_nHideMode = kHideBoth; break;
  }
  ReadButtons(ini, section, pack);
  LoadState();
  return 1;
}

// Three forms: an empty `slpic` means no bar, a first letter of s means a solid colour sized by
// `slsize`, and anything else means three pictures named by their own keys.
void CTWSpliteGrid::ReadBar(CIniFile& ini, LPCSTR section, CTWPicturePack& pack) {
  const int solidSize = ini.GetInt(section, "slsize", 0);
  const CString slpic = ReadKey(ini, section, "slpic");
  const char* p = slpic;
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p) {
    m_nBarSize = 0;
  } else if (*p == 's' || *p == 'S') {
    m_nBarMode = 0;
    int red = 0, green = 0, blue = 0;
    // The colour needs its parentheses, as in "s,(10,20,30)"; without them, or without the comma,
    // the bar is black.
    if (const char* comma = std::strchr(p, ',')) std::sscanf(comma + 1, "(%d,%d,%d)", &red, &green, &blue);
    m_crBar = RGB(red, green, blue);
    m_nBarSize = static_cast<BYTE>(solidSize);
  } else {
    m_nBarMode = 1;
    m_pStartPic = pack.GetPicture(ReadKey(ini, section, "slpicl"));
    m_pEndPic = pack.GetPicture(ReadKey(ini, section, "slpicr"));
    m_pMiddlePic = pack.GetPicture(ReadKey(ini, section, "slpicm"));
    // The middle picture alone sets the thickness, measured across the bar; without it the bar has
    // size 0.
    const int size = !m_pMiddlePic ? 0 : m_bStacked ? m_pMiddlePic->GetHeight() : m_pMiddlePic->GetWidth();
    m_nBarSize = static_cast<BYTE>(std::max(size, 0));
  }
}

void CTWSpliteGrid::ReadButtons(CIniFile& ini, LPCSTR section, CTWPicturePack& pack) {
  static const char* const kKeys[2][3] = {{"btn_left", "btn_left_hide", "btn_left_chn"},
                                          {"btn_right", "btn_right_hide", "btn_right_chn"}};
  for (int side = 0; side < 2; ++side) {
    // Bit 0 of the hide mode allows the left button and bit 1 the right, so a side that may not be
    // hidden gets no button.
    if (!(m_nHideMode & (1 << side))) continue;
    CTWButtonItem* button = CTWButtonItem::Parse(ReadKey(ini, section, kKeys[side][0]), pack);
    if (!button) continue;
    button->SetOtherPicture(pack.GetPicture(ReadKey(ini, section, kKeys[side][1])));
    button->SetChannelPicture(pack.GetPicture(ReadKey(ini, section, kKeys[side][2])));
    button->SetOwner(this);
    const int count = m_arrButtons.GetCount();
    m_arrButtons.Add(button);
    // Add reports no failure, so an unchanged count is the only sign that the array did not take
    // the button.
    if (m_arrButtons.GetCount() == count) delete button;
  }
}

void CTWSpliteGrid::LoadState() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const CString section = ProfileSection();
  // A stored 0 reads as no value: the field keeps what it had.
  auto read = [&](LPCSTR key, int current) {
    const int value = static_cast<int>(app->GetProfileInt(section, key, current));
    return value != 0 ? value : current;
  };
  m_bForceHide = static_cast<BYTE>(read("ForceHide", 0));
  m_nSplitPos = read("SpliteFrom", m_nSplitPos);
  m_bLeftShow = static_cast<BYTE>(read("LeftShow", 1));
  m_bRightShow = static_cast<BYTE>(read("RightShow", 1));
  const int left = read("LeftWidth", m_nLeftWeight);
  const int right = read("RightWidth", m_nRightWeight);
  const int total = read("TotalWidth", m_nTotalWeight);
  // Weights that make no ratio (a total below 1, a negative part) would divide by zero or place
  // the bar outside the grid: the key's weights stay.
  if (total >= 1 && left >= 0 && right >= 0 && left <= total && total <= SHRT_MAX) {
    m_nLeftWeight = static_cast<short>(left);
    m_nRightWeight = static_cast<short>(right);
    m_nTotalWeight = static_cast<short>(total);
  }
}

// After a SetSplit the weights are pixels, but only their ratio counts on reload: 300 of 900 comes
// back as 400 in an extent of 1200.
void CTWSpliteGrid::SaveState() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const CString section = ProfileSection();
  app->WriteProfileInt(section, "ForceHide", m_bForceHide);
  app->WriteProfileInt(section, "SpliteFrom", m_nSplitPos);
  app->WriteProfileInt(section, "LeftShow", m_bLeftShow);
  app->WriteProfileInt(section, "RightShow", m_bRightShow);
  app->WriteProfileInt(section, "LeftWidth", m_nLeftWeight);
  app->WriteProfileInt(section, "RightWidth", m_nRightWeight);
  app->WriteProfileInt(section, "TotalWidth", m_nTotalWeight);
}

// The child's border holds four inset widths, not coordinates. The rectangle is a copy, so the
// caller's stays unchanged.
void CTWSpliteGrid::SetChildRect(CTWGrid* child, RECT rect) {
  if (!child) return;
  rect.left += child->m_rcBorder.left;
  rect.top += child->m_rcBorder.top;
  rect.right -= child->m_rcBorder.right;
  rect.bottom -= child->m_rcBorder.bottom;
  child->SetRect(rect);
}

int CTWSpliteGrid::ChildSize(const CTWGrid* child) const {
  if (!child) return 0;
  return m_bStacked ? child->Height() : child->Width();
}

// Places both children around the bar and makes the position the new ratio. The right weight
// includes the bar: extent 500, position 400 and bar 5 store 400/100/500 while the right side gets
// 95. The next layout then computes 400 again.
void CTWSpliteGrid::SetSplit(int pos) {
  m_nSplitPos = pos;
  const RECT& r = m_rect;
  if (m_bStacked) {
    SetChildRect(m_pLeft, RECT{r.left, r.top, r.right, r.top + pos});
    SetChildRect(m_pRight, RECT{r.left, r.top + pos + m_nBarSize, r.right, r.bottom});
  } else {
    SetChildRect(m_pLeft, RECT{r.left, r.top, r.left + pos, r.bottom});
    SetChildRect(m_pRight, RECT{r.left + pos + m_nBarSize, r.top, r.right, r.bottom});
  }
  // A grid of no size has no ratio to give: the weights keep the last one, never a zero total.
  if (Extent() < 1) return;
  m_nLeftWeight = static_cast<short>(pos);
  m_nTotalWeight = static_cast<short>(Extent());
  m_nRightWeight = static_cast<short>(m_nTotalWeight - m_nLeftWeight);
}

// The child gets the whole grid except the bar, which stays at the far end for the left child and
// at the near end for the right one.
void CTWSpliteGrid::GiveAll(CTWGrid* child, bool left) {
  RECT rc = m_rect;
  if (left) {
    (m_bStacked ? rc.bottom : rc.right) -= m_nBarSize;
  } else {
    (m_bStacked ? rc.top : rc.left) += m_nBarSize;
  }
  SetChildRect(child, rc);
}

// Leaves the weights alone, unlike SetSplit, so ToggleSide can reopen the side at its last ratio.
void CTWSpliteGrid::CollapseLeft() {
  if (m_pLeft) m_pLeft->SetVisible(0);
  m_nSplitPos = 0;
  GiveAll(m_pRight, false);
}

void CTWSpliteGrid::CollapseRight() {
  if (m_pRight) m_pRight->SetVisible(0);
  m_nSplitPos = Extent() - m_nBarSize;
  GiveAll(m_pLeft, true);
}

// With weights 4:1, bar 5 and minimums of 60, an extent of 500 gives 400. An extent of 200 first
// gives 160, leaving 35 for the right, so the left is cut to 135. The right minimum is applied
// second and wins when both cannot fit.
int CTWSpliteGrid::LeftFromWeights() const {
  const int e = Extent();
  int left = m_nTotalWeight > 0 ? e * m_nLeftWeight / m_nTotalWeight : 0;
  left = std::max(left, static_cast<int>(m_nMinLeft));
  int right = e - m_nBarSize - left;
  if (right < m_nMinRight) {
    right = m_nMinRight;
    left = e - m_nBarSize - m_nMinRight;
  }
  // `keepwidth` pins the named side to its minimum and the other side takes the rest.
  if (m_nKeepWidth == kKeepLeft && left > m_nMinLeft) left = m_nMinLeft;
  if (m_nKeepWidth == kKeepRight && right > m_nMinRight) left = e - m_nBarSize - m_nMinRight;
  return left;
}

// Minimums of 60 and a bar of 5 need 125; below that one side is collapsed even when the hide mode
// is none. When both may hide, the one with the smaller minimum goes, the right on a tie.
void CTWSpliteGrid::ArrangeByWeights() {
  if (Extent() >= m_nMinLeft + m_nBarSize + m_nMinRight) {
    SetSplit(LeftFromWeights());
    return;
  }
  m_bForceHide = 1;
  const bool right = m_nHideMode == kHideNone || m_nHideMode == kHideRight ||
                     (m_nHideMode == kHideBoth && m_nMinRight <= m_nMinLeft);
  if (right) {
    CollapseRight();
  } else {
    CollapseLeft();
  }
}

void CTWSpliteGrid::OnLayout() {
  const bool left = Shown(m_pLeft), right = Shown(m_pRight);
  if (m_bForceHide) {
    // Every layout retries a forced collapse from scratch: the flag is cleared and both sides
    // shown, and ArrangeByWeights sets the flag again if room is still short. The grid thus
    // reopens once it is large enough.
    m_bForceHide = 0;
    if (m_pLeft) m_pLeft->SetVisible(1);
    if (m_pRight) m_pRight->SetVisible(1);
    ArrangeByWeights();
  } else if (!left && right) {
    m_nSplitPos = 0;
    GiveAll(m_pRight, false);
  } else if (left && !right) {
    m_nSplitPos = Extent() - m_nBarSize;
    GiveAll(m_pLeft, true);
  } else if (left && right) {
    ArrangeByWeights();
  }
  LayoutButtons();
}

// Hiding records each side's state before switching it off, and showing puts it back, so a
// collapsed side stays collapsed.
void CTWSpliteGrid::OnShowChanged() {
  if (m_bVisible) {
    if (m_pLeft) m_pLeft->SetVisible(m_bLeftShow);
    if (m_pRight) m_pRight->SetVisible(m_bRightShow);
    for (int i = 0; i < m_arrButtons.GetCount(); ++i) m_arrButtons.GetAt(i)->SetVisible(1, 0);
    // Must follow the loop above, which shows every button; this hides again those that do not
    // apply.
    LayoutButtons();
    return;
  }
  m_bLeftShow = Shown(m_pLeft);
  m_bRightShow = Shown(m_pRight);
  if (m_pLeft) m_pLeft->SetVisible(0);
  if (m_pRight) m_pRight->SetVisible(0);
  for (int i = 0; i < m_arrButtons.GetCount(); ++i) m_arrButtons.GetAt(i)->SetVisible(0, 0);
}

// A side's button shows only while the opposite side is visible, matching ToggleSide, which never
// collapses the last visible side. The other picture marks a button whose own side is collapsed.
void CTWSpliteGrid::LayoutButtons() {
  CTWButtonItem* left = GetLeftButton();
  CTWButtonItem* right = GetRightButton();
  if (m_bForceHide) {
    if (left) left->SetVisible(0, 0);
    if (right) right->SetVisible(0, 0);
  } else {
    if (left) {
      left->SetVisible(Shown(m_pRight), 0);
      left->SetUseOther(!Shown(m_pLeft), 0);
    }
    if (right) {
      right->SetVisible(Shown(m_pLeft), 0);
      right->SetUseOther(!Shown(m_pRight), 0);
    }
  }
  const RECT bar = ActiveBarRect();
  for (int i = 0; i < m_arrButtons.GetCount(); ++i) m_arrButtons.GetAt(i)->Layout(bar);
}

CTWButtonItem* CTWSpliteGrid::FindButton(int command) const {
  for (int i = 0; i < m_arrButtons.GetCount(); ++i)
    if (m_arrButtons.GetAt(i)->GetCommand() == command) return m_arrButtons.GetAt(i);
  return nullptr;
}

// Side 1 is the left and 2 the right; other values do nothing. A forced collapse cannot be
// toggled, since it depends on room and OnLayout undoes it.
void CTWSpliteGrid::ToggleSide(int side) {
  if (m_bForceHide) return;
  const bool left = Shown(m_pLeft), right = Shown(m_pRight);
  if (side == 1 && right) {
    if (left) {
      CollapseLeft();
    } else {
      m_pLeft->SetVisible(1);
      const int weighted = m_nTotalWeight > 0 ? Extent() * m_nLeftWeight / m_nTotalWeight : 0;
      SetSplit(std::max(weighted, static_cast<int>(m_nMinLeft)));
    }
  } else if (side == 2 && left) {
    if (right) {
      CollapseRight();
    } else {
      m_pRight->SetVisible(1);
      SetSplit(LeftFromWeights());
    }
  } else {
    return;
  }
  Invalidate();
}

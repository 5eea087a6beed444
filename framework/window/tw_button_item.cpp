// CTWButtonItem: parsing a button's declaration, its layout by anchor, drawing and mouse states.
#include "tw_button_item.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tw_grid.h"
#include "tw_picture_pack.h"
#include "tw_splitter_grid.h"

namespace {

// Turns a declaration text into a button, places it in a container and drives it with the mouse.
// Parse builds the button, and Layout must then give it a rectangle, since drawing, hit testing
// and tracking all use m_rect. The mouse methods move m_nState between its four values, and each
// change asks g_pGridHost for a redraw; Draw picks the strip's frame from that state. A release
// inside the rectangle sends the command to the owning splitter or, without one, to the host.
struct NamedCommand {
  const char* name;
  int command;
};
// Numbers 1 and 2 occur twice: "left" and "right" are meant for a button with an owner, whose
// ToggleSide gets them, while the host would take the same numbers as "exit" and "max".
constexpr NamedCommand kCommands[] = {{"exit", 1}, {"max", 2},   {"min", 3},  {"help", 4},  {"setting", 5},
                                      {"photo", 6}, {"mute", 7}, {"left", 1}, {"right", 2}};
// The order must match the Anchor enum from kLT on, because ParseAnchor returns the index plus
// one.
constexpr const char* kAnchors[] = {"lt", "rt", "lb", "rb", "cl", "ct", "cr", "cb"};

// The command of the text before the first comma: a name of the table, else a number; 0 for none.
int ParseCommand(std::string text) {
  const size_t first = text.find_first_not_of(" \t");
  const size_t last = text.find_last_not_of(" \t");
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  for (const NamedCommand& c : kCommands)
    if (_stricmp(text.c_str(), c.name) == 0) return c.command;
  // Text that is neither a name nor a number gives 0, which Parse rejects.
  return std::atoi(text.c_str());
}

BYTE ParseAnchor(const char* text) {
  for (BYTE i = 0; i < 8; ++i)
    if (_strnicmp(text, kAnchors[i], 2) == 0) return i + 1;
  return CTWButtonItem::kCentre;
}

}  // namespace

CTWButtonItem& CTWButtonItem::operator=(const CTWButtonItem& other) {
  if (this == &other) return *this;
  m_rcDecl = other.m_rcDecl;
  m_nAnchor = other.m_nAnchor;
  m_nCommand = other.m_nCommand;
  m_pPicture = other.m_pPicture;
  m_strTip = other.m_strTip;
  m_strOtherTip = other.m_strOtherTip;
  m_pChannel = m_pOther = nullptr;
  m_nState = kNormal;
  m_bVisible = m_bEnabled = 1;
  return *this;
}

CTWButtonItem* CTWButtonItem::Parse(LPCSTR value, CTWPicturePack& pack) {
  if (!value) return nullptr;
  const char* comma = std::strchr(value, ',');
  if (!comma) return nullptr;
  const int command = ParseCommand(std::string(value, comma));
  if (command == 0) return nullptr;
  const char* second = std::strchr(comma + 1, ',');
  if (!second) return nullptr;
  const BYTE anchor = ParseAnchor(comma + 1);
  RECT decl{};
  char name[MAX_PATH] = {};
  // The width 259 leaves room for the terminator in name; reading stops at the first white space.
  if (std::sscanf(second + 1, "(%d,%d,%d,%d),%259s", &decl.left, &decl.top, &decl.right,
                  &decl.bottom, name) != 5)
    return nullptr;
  if (decl.right <= decl.left + 3 || decl.bottom <= decl.top + 3) return nullptr;
  CTWPicture* picture = pack.GetPicture(name);
  if (!picture) return nullptr;
  // The caller owns the new button. The picture is only pointed to and not deleted with it, so it
  // must outlive the button.
  auto* button = new CTWButtonItem;
  button->m_rcDecl = decl;
  button->m_nAnchor = anchor;
  button->m_nCommand = command;
  button->m_pPicture = picture;
  return button;
}

void CTWButtonItem::SetTips(LPCSTR tip, LPCSTR otherTip) {
  m_strTip = tip ? tip : "";
  m_strOtherTip = otherTip ? otherTip : "";
}

void CTWButtonItem::SetVisible(int visible, int redraw) {
  if (m_bVisible == static_cast<BYTE>(visible)) return;
  m_bVisible = static_cast<BYTE>(visible);
  if (redraw) Redraw();
}

void CTWButtonItem::SetEnabled(int enabled, int redraw) {
  if (m_bEnabled == static_cast<BYTE>(enabled)) return;
  m_bEnabled = static_cast<BYTE>(enabled);
  if (redraw) Redraw();
}

void CTWButtonItem::SetUseOther(int useOther, int redraw) {
  if (m_bUseOther == useOther) return;
  m_bUseOther = useOther;
  if (redraw) Redraw();
}

void CTWButtonItem::Layout(const RECT& r) {
  const LONG W = r.right - r.left, H = r.bottom - r.top;
  LONG w = m_rcDecl.right - m_rcDecl.left, h = m_rcDecl.bottom - m_rcDecl.top;
  if (H < h) {
    w = (w - H) / 2;
    h = H;
  }
  if (h <= 0) {
    // An empty rectangle contains no point, so a button without height cannot be hit.
    m_rect = RECT{};
    return;
  }
  const LONG l = m_rcDecl.left, t = m_rcDecl.top, rt = m_rcDecl.right, b = m_rcDecl.bottom;
  LONG x = (W - w) / 2, y = (H - h) / 2;
  // Offsets from a right or bottom edge count inwards. With kRT, a declared left of 10 and right
  // of 40 in a container 300 wide give x = 260, so the button spans 260 to 290.
  switch (m_nAnchor) {
    case kLT: x = l, y = t; break;
    case kRT: x = W - rt, y = t; break;
    case kLB: x = l, y = H - b; break;
    case kRB: x = W - rt, y = H - b; break;
    case kCL: x = W / 2 - rt, y = t; break;
    case kCT: x = l, y = H / 2 - b; break;
    case kCR: x = W / 2 + l, y = t; break;
    case kCB: x = l, y = H / 2 + t; break;
    default: break;
  }
  m_rect = RECT{r.left + x, r.top + y, r.left + x + w, r.top + y + h};
}

void CTWButtonItem::Draw(CTWPicture* canvas, int dx, int dy) {
  if (!m_bVisible) return;
  CTWPicture* strip = m_bUseOther ? m_pOther : m_pPicture;
  if (!strip) return;
  static constexpr int kFrameOfState[] = {0, 2, 0, 1};
  // A press dragged outside shows the normal face, and disabled overrides every mouse state.
  // Hovering with a width of 30 gives k = 1, the strip's columns 30 to 60.
  const int k = !m_bEnabled ? 3 : kFrameOfState[m_nState & 3];
  const LONG w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  const RECT frame{k * w, 0, (k + 1) * w, h};
  if (m_pChannel) {
    canvas->BlitChannel(m_pChannel, strip, &frame, m_rect.left - dx, m_rect.top - dy);
  } else {
    canvas->BlitKeyed(strip, &frame, m_rect.left - dx, m_rect.top - dy);
  }
}

// A disabled button is still hit; it is Live that keeps it from being pressed.
int CTWButtonItem::HitTest(int x, int y) const {
  const POINT point{x, y};
  return m_pPicture && m_bVisible && PtInRect(&m_rect, point);
}

bool CTWButtonItem::Live() const { return m_pPicture && m_bVisible && m_bEnabled; }

void CTWButtonItem::Redraw() {
  if (g_pGridHost) g_pGridHost->RedrawItem(this, &m_rect);
}

void CTWButtonItem::SetState(BYTE state) {
  m_nState = state;
  Redraw();
}

int CTWButtonItem::OnLButtonDown(int x, int y) {
  if (!Live() || !HitTest(x, y) || !g_pGridHost) return 0;
  g_pGridHost->m_pPressedItem = this;
  g_pGridHost->SetCapture(nullptr);
  SetState(kPressed);
  return 1;
}

void CTWButtonItem::OnMouseMove(int x, int y) {
  if (!Live()) return;
  const POINT point{x, y};
  const bool inside = PtInRect(&m_rect, point);
  // The tip is set only on the way from normal to hover, so moving about inside does not set it
  // again. A pressed button never turns to hover; it alternates between the two pressed states
  // until the release.
  if (m_nState == kNormal && inside) {
    SetState(kHover);
    const CString& tip = m_bUseOther && !m_strOtherTip.IsEmpty() ? m_strOtherTip : m_strTip;
    if (!tip.IsEmpty() && g_pGridHost) g_pGridHost->SetToolTip(tip, &m_rect);
  } else if (m_nState == kHover && !inside) {
    SetState(kNormal);
  } else if (m_nState == kPressed && !inside) {
    SetState(kPressedOutside);
  } else if (m_nState == kPressedOutside && inside) {
    SetState(kPressed);
  }
}

void CTWButtonItem::OnLButtonUp(int x, int y) {
  const POINT point{x, y};
  const bool inside = PtInRect(&m_rect, point);
  // State and pressed item are reset before the command goes out, since afterwards the button may
  // no longer exist.
  SetState(kNormal);
  if (g_pGridHost) g_pGridHost->m_pPressedItem = nullptr;
  if (!inside) return;
  // A strip of five or more frames is an animation, not a button face: it gives no command.
  const LONG w = m_rect.right - m_rect.left;
  // With a button 30 wide, a strip of 120 has 4 frames and passes, while one of 150 has 5 and
  // stops here. Testing w first avoids a division by zero.
  if (!m_pPicture || w < 1 || m_pPicture->GetWidth() / w > 4) return;
  // The command may delete this button (a reload or the window closing): nothing touches it after.
  if (m_pOwner) {
    m_pOwner->ToggleSide(m_nCommand);
  } else if (g_pGridHost) {
    g_pGridHost->OnItemCommand(m_nCommand);
  }
}

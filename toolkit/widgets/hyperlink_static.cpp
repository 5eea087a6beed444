// CHyperLinkStatic: walking the text into pieces (characters, line breaks, links), painting them
// wrapped, and the hand, capture and click over a link.
#include "widgets/hyperlink_static.h"

#include <algorithm>
#include <cstring>

#include "resource_ids.h"

namespace {

constexpr int kTextLimit = 1024;
constexpr size_t kAddressLimit = 255;

// Case-insensitive ASCII prefix test that stops at the text's end.
bool StartsWith(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!c || c != *prefix) return false;
  }
  return true;
}

bool StartsAddress(const char* text) { return StartsWith(text, "www.") || StartsWith(text, "http://"); }

// An address ends at a quote, blank, comma, closing parenthesis or the first byte of a double-byte
// character; control characters and the written break "\n" end it too, so a line break never
// becomes part of an address.
bool EndsAddress(const char* p) {
  auto u = static_cast<unsigned char>(*p);
  return u <= ' ' || u >= 0x80 || *p == '"' || *p == ',' || *p == ')' || (p[0] == '\\' && p[1] == 'n');
}

}  // namespace

// A line break, or a run drawn as a unit (a character or a link's text) and, for links, the address
// it opens.
struct CHyperLinkStatic::Piece {
  bool lineBreak = false;
  const char* text = nullptr;
  int length = 0;
  const char* address = nullptr;  // null: not a link
  int addressLength = 0;
};

// The pieces of a text, one at a time.
class CHyperLinkStatic::Walk {
 public:
  explicit Walk(const char* text) : p_(text) {}

  bool Next(Piece& piece) {
    piece = Piece{};
    while (StartsWith(p_, "</a>")) p_ += 4;
    if (!*p_) return false;
    if (BreakLength()) {
      p_ += BreakLength();
      piece.lineBreak = true;
    } else if (StartsWith(p_, "<a href=\"") && StartsAddress(p_ + 9)) {
      Tagged(piece);
    } else if (StartsAddress(p_)) {
      piece.text = piece.address = p_;
      while (*p_ && !EndsAddress(p_)) ++p_;
      piece.length = piece.addressLength = static_cast<int>(p_ - piece.text);
    } else {
      piece.text = p_;
      piece.length = (static_cast<unsigned char>(*p_) >= 0x80 && p_[1]) ? 2 : 1;
      p_ += piece.length;
    }
    return true;
  }

 private:
  // CR, LF, a CR/LF pair in either order, or the two characters backslash and n.
  int BreakLength() const {
    if (*p_ == '\r') return p_[1] == '\n' ? 2 : 1;
    if (*p_ == '\n') return p_[1] == '\r' ? 2 : 1;
    return (p_[0] == '\\' && p_[1] == 'n') ? 2 : 0;
  }

  // <a href="address"> text </a>: the address, the two characters closing the tag, the text.
  void Tagged(Piece& piece) {
    p_ += 9;
    piece.address = p_;
    while (*p_ && !EndsAddress(p_)) ++p_;
    piece.addressLength = static_cast<int>(p_ - piece.address);
    for (int i = 0; i < 2 && *p_; ++i) ++p_;
    piece.text = p_;
    while (*p_ && !StartsWith(p_, "</a>")) ++p_;
    piece.length = static_cast<int>(p_ - piece.text);
  }

  const char* p_;
};

IMPLEMENT_DYNAMIC(CHyperLinkStatic, CStatic)

BEGIN_MESSAGE_MAP(CHyperLinkStatic, CStatic)
  ON_WM_PAINT()
  ON_WM_NCHITTEST()
  ON_WM_MOUSEMOVE()
  ON_WM_CAPTURECHANGED()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CHyperLinkStatic::~CHyperLinkStatic() {
  if (m_hHand) DestroyCursor(m_hHand);
}

// The hand is kept in the resource library as raw planes: XOR first, AND 128 bytes after it.
void CHyperLinkStatic::MakeHandCursor() {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_TW_HAND_CURSOR), "HANDCURSOR");
  if (!found || SizeofResource(module, found) < 256) return;
  const auto* bits = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  if (bits) m_hHand = CreateCursor(module, 6, 0, 32, 32, bits + 128, bits);
}

// A link's text in the link colour, underlined; its box (2 pixels taller) recorded on the first
// paint and refreshed on later ones.
void CHyperLinkStatic::DrawLink(CDC& dc, CPen& pen, const Piece& piece, const CRect& text, size_t index) {
  dc.SetTextColor(m_crLink);
  dc.TextOut(text.left, text.top, piece.text, piece.length);
  dc.SetTextColor(m_crText);
  CPen* oldPen = dc.SelectObject(&pen);
  dc.MoveTo(text.left, text.bottom);
  dc.LineTo(text.right, text.bottom);
  dc.SelectObject(oldPen);
  const RECT box{text.left, text.top, text.right, text.bottom + 2};
  if (m_bFirstPaint) {
    Link link{box, {}};
    std::memcpy(link.address, piece.address, std::min(static_cast<size_t>(piece.addressLength), kAddressLimit));
    m_links.push_back(link);
  } else if (index < m_links.size()) {
    m_links[index].rect = box;
  }
}

void CHyperLinkStatic::OnPaint() {
  CPaintDC dc(this);
  CWnd* parent = GetParent();
  CFont* font = parent ? parent->GetFont() : GetFont();
  if (m_bFirstPaint && !m_hHand) MakeHandCursor();

  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  CPen linkPen(PS_SOLID, 1, m_crLink);

  char text[kTextLimit + 1] = {};
  GetWindowText(text, sizeof text);
  CRect client;
  GetClientRect(&client);
  TEXTMETRICA metrics{};
  dc.GetTextMetrics(&metrics);

  int x = 0, y = 0, lastHeight = metrics.tmHeight;
  size_t drawnLinks = 0;
  Walk walk(text);
  Piece piece;
  while (walk.Next(piece)) {
    if (piece.lineBreak) {
      y += lastHeight + 2;
      x = 0;
      continue;
    }
    if (piece.length == 0) continue;  // a tag without text: nothing to show or click
    CSize size = dc.GetTextExtent(piece.text, piece.length);
    lastHeight = size.cy;
    if (x > 0 && x + size.cx > client.Width()) {
      y += size.cy + 2;
      x = 0;
    }
    if (y + size.cy > client.Height()) break;
    if (piece.address)
      DrawLink(dc, linkPen, piece, CRect(CPoint(x, y), size), drawnLinks++);
    else
      dc.TextOut(x, y, piece.text, piece.length);
    x += size.cx;
  }
  // A link that no longer fits the control is not shown, so it cannot be clicked either.
  for (size_t i = drawnLinks; i < m_links.size(); ++i) SetRectEmpty(&m_links[i].rect);
  if (oldFont) dc.SelectObject(oldFont);
  m_bFirstPaint = FALSE;
}

LRESULT CHyperLinkStatic::OnNcHitTest(CPoint point) {
  LRESULT hit = Default();
  if (m_bOverLink) return hit;
  CPoint p = point;
  ScreenToClient(&p);
  for (size_t i = 0; i < m_links.size(); ++i) {
    if (!PtInRect(&m_links[i].rect, p)) continue;
    m_bOverLink = TRUE;
    m_nCurrentLink = static_cast<int>(i);
    if (m_hHand) m_hPrevCursor = ::SetCursor(m_hHand);
    SetCapture();
    break;
  }
  return hit;
}

void CHyperLinkStatic::LeaveLink() {
  if (!m_bOverLink) return;
  m_bOverLink = FALSE;
  m_nCurrentLink = -1;
  if (m_hHand) ::SetCursor(m_hPrevCursor);
}

void CHyperLinkStatic::OnMouseMove(UINT, CPoint point) {
  Default();
  if (!m_bOverLink || PtInRect(&m_links[m_nCurrentLink].rect, point)) return;
  LeaveLink();
  if (GetCapture() == this) ReleaseCapture();
}

void CHyperLinkStatic::OnCaptureChanged(CWnd*) { LeaveLink(); }

void CHyperLinkStatic::OnLButtonDown(UINT, CPoint) {
  if (m_bOverLink) ShellExecuteA(m_hWnd, "open", m_links[m_nCurrentLink].address, nullptr, nullptr, SW_SHOWNORMAL);
  Default();
}

// A window made again later over this object starts without the old window's links.
void CHyperLinkStatic::OnDestroy() {
  LeaveLink();
  m_links.clear();
  m_bFirstPaint = TRUE;
  Default();
}

// A new text gets its own links on the next paint: the old ones' boxes would open addresses
// that are no longer shown.
LRESULT CHyperLinkStatic::OnSetText(WPARAM, LPARAM) {
  LRESULT result = Default();
  LeaveLink();
  if (GetCapture() == this) ReleaseCapture();
  m_links.clear();
  m_bFirstPaint = TRUE;
  Invalidate();
  return result;
}

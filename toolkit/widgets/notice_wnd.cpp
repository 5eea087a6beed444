// Notice bubbles: a ring of waiting texts and ten bubbles that rise and fade over the parent.
#include "widgets/notice_wnd.h"

#include <cstring>

#include "afx_res.h"

namespace {

// Percentages of the parent's free height, measured from the top: a bubble starts low, at 70, and
// rises to 20.
constexpr int kDefaultEnd = 20;
constexpr int kDefaultStart = 70;
constexpr int kItemDefaultDuration = 3000;
constexpr int kWindowDefaultDuration = 7000;
constexpr int kStepMs = 100;
constexpr BYTE kStartAlpha = 128;
constexpr COLORREF kDefaultTextColor = 0x00FFFF;
// Same value as the colour members' initialisers in the class; StartBubble replaces it with a
// default.
constexpr COLORREF kUnset = static_cast<COLORREF>(-1);

}  // namespace

// ---- CNoticeItem ----

CNoticeItem::~CNoticeItem() { Release(); }

// Selects the old bitmap back before deleting, since GDI keeps an object that is still selected.
// Start calls this too, so one item can be used again, and it also clears up after a start that
// failed halfway.
void CNoticeItem::Release() {
  if (m_memDC.m_hDC) {
    if (m_pOldBitmap) m_memDC.SelectObject(m_pOldBitmap);
    m_memDC.DeleteDC();
  }
  m_pOldBitmap = nullptr;
  m_bitmap.DeleteObject();
  m_pen.DeleteObject();
  m_brush.DeleteObject();
  m_font.DeleteObject();
}

BOOL CNoticeItem::Start(LPCSTR text, CWnd* parent, int endPercent, int startPercent, int centreX,
                        int duration, CFont* font, COLORREF textColor, COLORREF bubbleColor) {
  if (!text || !*text || !parent || !::IsWindow(parent->m_hWnd)) return FALSE;
  Release();
  m_strText = text;
  m_pParent = parent;
  // Zero means the default, so a bubble cannot be asked to end at exactly 0 percent.
  m_nEnd = endPercent ? endPercent : kDefaultEnd;
  m_nStart = startPercent ? startPercent : kDefaultStart;
  CRect client;
  parent->GetClientRect(&client);
  m_nCentreX = centreX ? centreX : client.Width() / 2;
  m_nDuration = duration ? duration : kItemDefaultDuration;
  m_crText = textColor;
  m_crBubble = bubbleColor;

  // The item makes its own font from the description, so the caller may change or delete its font
  // while the bubble rises.
  LOGFONTA lf{};
  if (font && font->m_hObject && font->GetLogFont(&lf)) m_font.CreateFontIndirect(&lf);
  if (!m_pen.CreatePen(PS_SOLID, 1, bubbleColor) || !m_brush.CreateSolidBrush(bubbleColor)) return FALSE;

  CClientDC parentDC(parent);
  if (!m_memDC.CreateCompatibleDC(&parentDC)) return FALSE;
  CFont* oldFont = m_font.m_hObject ? m_memDC.SelectObject(&m_font) : nullptr;
  CSize box = m_memDC.GetTextExtent(m_strText);
  if (oldFont) m_memDC.SelectObject(oldFont);
  // Three pixels of margin on each side, matching the text position in Draw.
  box.cx += 6;
  box.cy += 6;
  // Made from the parent's DC: a new memory DC holds a monochrome bitmap, and one made from it
  // would be monochrome too.
  if (!m_bitmap.CreateCompatibleBitmap(&parentDC, box.cx, box.cy)) return FALSE;
  m_pOldBitmap = m_memDC.SelectObject(&m_bitmap);

  // A parent 500 high and a box 20 high leave 480 free: the top starts at 336 (70 percent) and
  // ends at 96 (20 percent), a rise of 240.
  int freeHeight = client.Height() - box.cy;
  int top = freeHeight * m_nStart / 100;
  m_rcStart = CRect(m_nCentreX - box.cx / 2, top, m_nCentreX - box.cx / 2 + box.cx, top + box.cy);
  m_rcCurrent = m_rcPrevious = m_rcStart;
  // 7000 ms give 71 steps, each rising about 3.38 pixels and fading about 1.8. Adding one step
  // before dividing keeps a short positive duration from giving zero steps, by which the next
  // lines divide.
  m_nSteps = (m_nDuration + kStepMs) / kStepMs;
  m_nStep = 0;
  m_dRise = freeHeight * (m_nStart - m_nEnd) * 0.01 / m_nSteps;
  m_dFade = static_cast<double>(kStartAlpha) / m_nSteps;
  parent->InvalidateRect(&m_rcStart);
  // Cleared last, so a failed start leaves an idle bubble idle.
  m_bIdle = FALSE;
  return TRUE;
}

void CNoticeItem::Step(CRect* dirty) {
  if (m_bIdle) return;
  ++m_nStep;
  m_rcPrevious = m_rcCurrent;
  if (m_nStep <= m_nSteps) {
    m_rcCurrent = m_rcStart;
    // Measured from the start box and not from the last place, so the rounding does not add up:
    // step 3 at 3.38 pixels is 10 up.
    m_rcCurrent.OffsetRect(0, -static_cast<int>(m_nStep * m_dRise));
  } else {
    // Gone: what it last covered is repainted without it.
    m_bIdle = TRUE;
  }
  CRect invalidated;
  invalidated.UnionRect(&m_rcPrevious, &m_rcCurrent);
  if (m_pParent && ::IsWindow(m_pParent->m_hWnd)) m_pParent->InvalidateRect(&invalidated);
  // Adds to what the caller has gathered, so one rectangle can collect the areas of several
  // bubbles.
  dirty->UnionRect(dirty, &invalidated);
}

BOOL CNoticeItem::HasRisenEnough() const {
  if (m_bIdle) return TRUE;
  // The gap is a fifth of the height, rounded: a box 20 high must rise more than 25 pixels, which
  // at 3.38 a step happens on step 8 (27).
  int height = m_rcStart.Height();
  return m_rcStart.top - m_rcCurrent.top > height + (height + 5) / 5;
}

BYTE CNoticeItem::GetAlpha() const {
  // With 71 steps, step 1 gives 126 and the last step 0.
  double alpha = kStartAlpha - m_nStep * m_dFade;
  return alpha <= 0 ? 0 : static_cast<BYTE>(alpha);
}

void CNoticeItem::Draw(CDC* dc) {
  if (m_bIdle || !dc || !m_memDC.m_hDC) return;
  int w = m_rcStart.Width(), h = m_rcStart.Height();
  m_memDC.FillSolidRect(0, 0, w, h, 0);
  CPen* oldPen = m_memDC.SelectObject(&m_pen);
  CBrush* oldBrush = m_memDC.SelectObject(&m_brush);
  m_memDC.RoundRect(0, 0, w, h, 14, 14);
  m_memDC.SelectObject(oldBrush);
  m_memDC.SelectObject(oldPen);
  CFont* oldFont = m_font.m_hObject ? m_memDC.SelectObject(&m_font) : nullptr;
  m_memDC.SetTextColor(m_crText);
  // The text's background takes the bubble's colour, so no box shows behind the letters.
  m_memDC.SetBkColor(m_crBubble);
  m_memDC.TextOut(3, 3, m_strText);
  if (oldFont) m_memDC.SelectObject(oldFont);
  m_blend.SourceConstantAlpha = GetAlpha();
  dc->AlphaBlend(m_rcCurrent.left, m_rcCurrent.top, w, h, &m_memDC, 0, 0, w, h, m_blend);
}

// ---- CNoticeWnd ----

BEGIN_MESSAGE_MAP(CNoticeWnd, CStatic)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CNoticeWnd::CNoticeWnd() = default;

BOOL CNoticeWnd::ShowNotice(LPCSTR text) {
  return AddNotice(text);
}

BOOL CNoticeWnd::ShowNoticeId(UINT id) {
  char text[256] = "";
  if (LoadStringA(AfxGetResourceHandle(), id, text, sizeof text) <= 0 || !text[0]) return FALSE;
  return AddNotice(text);
}

BOOL CNoticeWnd::AddNotice(LPCSTR text) {
  // An empty slot reads as free, so an empty text would jam the ring.
  if (!text || !*text) return FALSE;
  // The slot to write is still taken only when all ten are waiting, as texts leave in the order
  // they came.
  if (m_queue[m_nWrite][0]) return FALSE;
  std::strncpy(m_queue[m_nWrite], text, sizeof m_queue[0] - 1);
  // strncpy writes no terminator when the text fills the space it is given.
  m_queue[m_nWrite][sizeof m_queue[0] - 1] = '\0';
  m_nWrite = (m_nWrite + 1) % kQueue;
  PumpQueue();
  // Needed even if the text did not start just now: the timer tries the queue again.
  if (m_hWnd) CWnd::SetTimer(kTimerId, kStepMs);
  return TRUE;
}

void CNoticeWnd::SetPlacement(int startPercent, int endPercent, int centreX) {
  m_nStartPercent = startPercent;
  m_nEndPercent = endPercent;
  m_nCentreX = centreX;
}

void CNoticeWnd::SetFont(CFont* font) {
  LOGFONTA lf{};
  if (!font || !font->m_hObject || !font->GetLogFont(&lf)) return;
  // Bubbles already rising keep their own copies, so only later ones get the new font.
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
}

BOOL CNoticeWnd::IsAnimating() const {
  for (const CNoticeItem& b : m_bubbles)
    if (!b.IsIdle()) return TRUE;
  return FALSE;
}

void CNoticeWnd::PaintBubbles(CDC* dc) {
  for (CNoticeItem& b : m_bubbles) b.Draw(dc);
}

void CNoticeWnd::PumpQueue() {
  if (!m_queue[m_nRead][0]) return;
  // The bubble started last, one behind the next in the ring: with next at 0 it is bubble 9.
  // Before the first notice it is idle, so the text starts at once.
  const CNoticeItem& last = m_bubbles[(m_nNextBubble + kBubbles - 1) % kBubbles];
  if (!last.HasRisenEnough()) return;
  StartBubble(m_queue[m_nRead]);  // a text that cannot start is dropped all the same
  // Cleared only after the start, because StartBubble is given the slot itself.
  m_queue[m_nRead][0] = '\0';
  m_nRead = (m_nRead + 1) % kQueue;
}

void CNoticeWnd::MakeFont() {
  LOGFONTA lf{};
  CWnd* parent = GetParent();
  CFont* parentFont = parent ? parent->GetFont() : nullptr;
  if (!parentFont || !parentFont->GetLogFont(&lf))
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // A negative height asks for the height of the characters without the internal leading. Height,
  // weight and face replace the parent's; its other font attributes stay.
  lf.lfHeight = -20;
  lf.lfWeight = 1000;
  std::strncpy(lf.lfFaceName, "楷体_GB2312", LF_FACESIZE - 1);
  m_font.CreateFontIndirect(&lf);
}

BOOL CNoticeWnd::StartBubble(LPCSTR text) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return FALSE;
  if (!m_font.m_hObject) MakeFont();
  if (m_crText == kUnset) m_crText = kDefaultTextColor;
  if (m_crBubble == kUnset) m_crBubble = 0;
  // Filled in before the item sees it, so the item's own default of 3000 does not apply to bubbles
  // started here.
  if (m_nDuration == 0) m_nDuration = kWindowDefaultDuration;
  CNoticeItem& bubble = m_bubbles[m_nNextBubble];
  // The next bubble is still rising only when the ring has come full circle.
  if (!bubble.IsIdle()) return FALSE;
  if (!bubble.Start(text, GetParent(), m_nEndPercent, m_nStartPercent, m_nCentreX, m_nDuration, &m_font,
                    m_crText, m_crBubble))
    return FALSE;
  CWnd::SetTimer(kTimerId, kStepMs);
  m_nNextBubble = (m_nNextBubble + 1) % kBubbles;
  return TRUE;
}

void CNoticeWnd::OnTimer(UINT_PTR id) {
  if (id != kTimerId) {
    Default();
    return;
  }
  // Before the steps, so a bubble started now takes its first step in this same tick.
  PumpQueue();
  CRect dirty;
  bool active = false;
  for (CNoticeItem& b : m_bubbles) {
    if (b.IsIdle()) continue;
    active = true;
    b.Step(&dirty);
  }
  if (CWnd* parent = GetParent(); parent && !dirty.IsRectEmpty()) parent->InvalidateRect(&dirty);
  // Judged from the state before the steps: the tick on which the last bubble turns idle keeps the
  // timer, and the next one stops it unless a new bubble has started.
  if (!active) CWnd::KillTimer(kTimerId);
}

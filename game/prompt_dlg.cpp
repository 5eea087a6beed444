// The prompt window: the queue of texts under its lock, and the four timers that open, scroll and
// close the strip.
#include "prompt_dlg.h"

#include <cstdio>
#include <cstring>

namespace {

// Shows queued texts one at a time in a strip that opens, scrolls them upwards and closes, each
// phase driven by its own timer. The wait timer polls the queue; a text found there starts the
// opening, and full height starts the scrolling. Texts are drawn into a memory bitmap, which
// OnPaint copies to the window. When one has left, the next follows at once, or the strip closes
// and waiting resumes. Each change of phase kills one timer before setting the next.
constexpr UINT kWaitMs = 1000;
constexpr UINT kStepMs = 30;

}  // namespace

BEGIN_MESSAGE_MAP(CPromptDlg, CDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_PAINT()
END_MESSAGE_MAP()

// The lock lives as long as the object, so texts may be queued before the window exists.
CPromptDlg::CPromptDlg() { InitializeCriticalSection(&m_lock); }

CPromptDlg::~CPromptDlg() { DeleteCriticalSection(&m_lock); }

BOOL CPromptDlg::Create(CWnd* parent, int x, int y, int width, int height) {
  // Stored first, because OnInitDialog runs inside CDialog::Create and sizes the bitmap from them.
  m_nX = x, m_nY = y, m_nWidth = width, m_nHeight = height;
  if (!CDialog::Create(IDD_PROMPT, parent)) return FALSE;
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CPromptDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The window starts with no area; Slide later gives it its place and height.
  MoveWindow(0, 0, 0, 0, FALSE);
  CClientDC screen(this);
  m_memDC.CreateCompatibleDC(&screen);
  m_bitmap.CreateCompatibleBitmap(&screen, m_nWidth, m_nHeight);
  m_hOldBitmap = ::SelectObject(m_memDC.GetSafeHdc(), m_bitmap.GetSafeHandle());
  m_memDC.FillSolidRect(0, 0, m_nWidth, m_nHeight, m_crBack);
  SetTimer(kWaitTimer, kWaitMs, nullptr);
  return TRUE;
}

void CPromptDlg::AddMessage(LPCSTR text, int length) {
  if (!text || length < 0) return;
  auto message = std::make_unique<Message>();
  // A text longer than the record is cut to it, keeping room for the terminator.
  const size_t n = static_cast<size_t>(length) < sizeof message->text ? static_cast<size_t>(length)
                                                                       : sizeof message->text - 1;
  std::memcpy(message->text, text, n);
  message->text[n] = '\0';
  // Measured up to the first null, which may come before n.
  const CSize size = m_memDC.GetSafeHdc() ? m_memDC.GetTextExtent(message->text, static_cast<int>(std::strlen(message->text)))
                                          : CSize(0, 0);
  message->width = static_cast<UINT>(size.cx);
  message->height = static_cast<UINT>(size.cy);
  // The text is copied and measured before the lock is taken, so it is held only for the push.
  EnterCriticalSection(&m_lock);
  m_queue.push_back(std::move(message));
  LeaveCriticalSection(&m_lock);
}

void CPromptDlg::AddMessage(LPCSTR text) {
  if (text) AddMessage(text, static_cast<int>(std::strlen(text)));
}

int CPromptDlg::QueuedCount() {
  EnterCriticalSection(&m_lock);
  const int n = static_cast<int>(m_queue.size());
  LeaveCriticalSection(&m_lock);
  return n;
}

bool CPromptDlg::TakeNext() {
  EnterCriticalSection(&m_lock);
  std::unique_ptr<Message> next;
  if (!m_queue.empty()) {
    next = std::move(m_queue.front());
    m_queue.pop_front();
  }
  LeaveCriticalSection(&m_lock);
  if (!next) return false;
  // Copied outside the lock, as the record has left the queue and belongs to this call alone. With
  // an empty queue the current text stays as it was.
  std::memcpy(m_szText, next->text, sizeof m_szText);
  m_nTextWidth = next->width;
  m_nTextHeight = next->height;
  return true;
}

int CPromptDlg::SlideHeight() const {
  // Distance under steady acceleration: speed 2, acceleration 2 and step 3 give 6 + 9 = 15, then
  // held between 0 and the full height.
  const int h = m_nSpeed * m_nStep + m_nAccel * m_nStep * m_nStep / 2;
  return h < 0 ? 0 : (h > m_nHeight ? m_nHeight : h);
}

void CPromptDlg::Slide(int direction) {
  // Closing counts down from the step at which opening ended, so it runs the same curve backwards.
  m_nStep += direction;
  const int h = SlideHeight();
  MoveWindow(m_nX, m_nY, m_nWidth, h, TRUE);
  if (direction > 0 && h >= m_nHeight) {
    KillTimer(kOpenTimer);
    SetTimer(kScrollTimer, kStepMs, nullptr);
  } else if (direction < 0 && h <= 0) {
    m_nStep = 0;
    KillTimer(kCloseTimer);
    SetTimer(kWaitTimer, kWaitMs, nullptr);
  }
}

void CPromptDlg::Scroll() {
  m_fOffset += 1.0f;
  const int textHeight = static_cast<int>(m_nTextHeight);
  int top = m_nHeight - static_cast<int>(m_fOffset);
  // With a strip 30 high and a text 16 high, the 46th tick gives 30 - 46 = -16, which ends the
  // run.
  if (top < -textHeight) top = -textHeight;
  m_memDC.FillSolidRect(0, 0, m_nWidth, m_nHeight, m_crBack);
  m_memDC.SetBkMode(TRANSPARENT);
  m_memDC.SetTextColor(m_crText);
  m_memDC.TextOut((m_nWidth - static_cast<int>(m_nTextWidth)) / 2, top, m_szText,
                  static_cast<int>(std::strlen(m_szText)));
  // No erasing is needed, since OnPaint covers the strip from the bitmap.
  Invalidate(FALSE);
  if (top > -textHeight) return;
  // The text has left the strip: the next one follows, or the strip closes.
  m_fOffset = 0;
  m_szText[0] = '\0';
  if (!TakeNext()) {
    KillTimer(kScrollTimer);
    SetTimer(kCloseTimer, kStepMs, nullptr);
  }
}

void CPromptDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case kWaitTimer:
      // The text is taken before the strip opens, so it is ready for the first Scroll; until one
      // comes, this timer keeps running.
      if (TakeNext()) {
        KillTimer(kWaitTimer);
        SetTimer(kOpenTimer, kStepMs, nullptr);
      }
      break;
    case kOpenTimer: Slide(+1); break;
    case kCloseTimer: Slide(-1); break;
    case kScrollTimer: Scroll(); break;
    default: CDialog::OnTimer(id);
  }
}

void CPromptDlg::OnDestroy() {
  // Relies on the four timer ids being consecutive, from kWaitTimer to kScrollTimer. Killing one
  // that is not running does no harm.
  for (UINT_PTR id = kWaitTimer; id <= kScrollTimer; ++id) KillTimer(id);
  EnterCriticalSection(&m_lock);
  m_queue.clear();
  LeaveCriticalSection(&m_lock);
  // GDI does not delete a bitmap still selected into a device context, so the first one is put
  // back.
  if (m_hOldBitmap) ::SelectObject(m_memDC.GetSafeHdc(), m_hOldBitmap);
  m_hOldBitmap = nullptr;
  CDialog::OnDestroy();
}

void CPromptDlg::OnPaint() {
  CPaintDC dc(this);
  // Copies the full height even while sliding; the window clips it to its current size.
  dc.BitBlt(0, 0, m_nWidth, m_nHeight, &m_memDC, 0, 0, SRCCOPY);
}

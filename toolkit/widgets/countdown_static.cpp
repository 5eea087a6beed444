// The countdown clock: its worker's beat, the count, its sounds and command, and its digits.
#include "widgets/countdown_static.h"

#include <algorithm>

#include "sound_player.h"

namespace {

// The largest time each display format can show; longer times show as that.
int LargestShown(int digits) {
  // The digit count picks the format: 2 and 3 are plain seconds, 8 is h:m:s with colons, the rest
  // m:s. FramesFor switches on the same cases, so both must change together; the limit keeps the
  // leading digit below 10.
  switch (digits) {
    case 2: return 99;
    case 3: return 999;
    case 8: return 99 * 3600 + 59 * 60 + 59;
    default: return 99 * 60 + 59;
  }
}

constexpr int kColon = 10;
// Also the index of the first mask, as the masks follow the digits and the colon.
constexpr int kImageFrames = 11;

}  // namespace

BEGIN_MESSAGE_MAP(CCountdownStatic, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CCountdownStatic::~CCountdownStatic() { StopWorker(); }

BOOL CCountdownStatic::Create(CWnd* parent, UINT id, LPCSTR strip, const UINT* pause, UINT tickSound,
                              UINT endSound, UINT tickInterval, BOOL countUp, int digits, UINT drawFlags,
                              int frames) {
  return CreateEx(parent, id, strip, pause, tickSound, endSound, tickInterval, countUp, digits, drawFlags,
                  frames, TRUE);
}

BOOL CCountdownStatic::CreateEx(CWnd* parent, UINT id, LPCSTR strip, const UINT* pause, UINT tickSound,
                                UINT endSound, UINT tickInterval, BOOL countUp, int digits, UINT drawFlags,
                                int frames, BOOL subclass) {
  if (subclass && !SubclassDlgItem(id, parent)) return FALSE;
  // Without subclassing, the caller must have attached a window already. The frame check also
  // keeps the division by `frames` below away from zero.
  if (!m_hWnd || frames < kImageFrames) return FALSE;
  if (!m_strip.LoadFromResource(strip, false)) return FALSE;
  SIZE size{};
  if (!m_strip.GetSize(&size)) return FALSE;
  m_nDigits = digits;
  m_bCountUp = countUp;
  // A strip of exactly 11 frames has no masks, so it is drawn without flags.
  m_nDrawFlags = frames == kImageFrames ? 0 : drawFlags;
  m_nFrames = frames;
  m_nFrameWidth = size.cx / frames;
  m_nFrameHeight = size.cy;
  Resize();
  m_nId = id;
  m_nTickSound = tickSound;
  m_nEndSound = endSound;
  m_nTickInterval = tickInterval;
  // Only the pointer is kept and Tick reads through it, so the flag must live as long as the clock
  // counts.
  m_pPause = pause;
  if (m_hThread) return TRUE;  // set up again: the worker already counts
  // Made before the thread, because WorkerMain waits on it at once.
  m_pBeat = new tarvo::clock::Beat(kStepMs);
  m_hThread = CreateThread(nullptr, 0, WorkerMain, this, 0, nullptr);
  if (!m_hThread) {
    delete m_pBeat;
    m_pBeat = nullptr;
    // The window's timer counts instead, at the same step.
    SetTimer(kFallbackTimer, kStepMs);
  }
  return TRUE;
}

void CCountdownStatic::Resize() {
  if (!m_hWnd) return;
  SetWindowPos(nullptr, 0, 0, m_nDigits * m_nFrameWidth, m_nFrameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DWORD WINAPI CCountdownStatic::WorkerMain(LPVOID self) {
  auto* clock = static_cast<CCountdownStatic*>(self);
  while (clock->m_pBeat->Wait()) clock->Tick();
  return 0;
}

// Called by OnDestroy and again by the destructor; the cleared handle makes the second call do
// nothing. The beat is deleted only after the thread has ended, since the worker uses it until
// then.
void CCountdownStatic::StopWorker() {
  if (m_hThread) {
    m_pBeat->Stop();
    // The worker may be sending its command to the parent on this thread: handle it meanwhile
    // (a peek that takes nothing handles what was sent).
    while (MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    delete m_pBeat;
    m_pBeat = nullptr;
  }
}

void CCountdownStatic::Start(int seconds) {
  m_nTotal = seconds * 1000;
  m_nRemaining = seconds * 1000;
  // Set last, so that a clock at rest does not begin to count before both times are in place.
  m_bRunning = TRUE;
  ShowWindow(SW_SHOW);
  Invalidate(FALSE);
}

void CCountdownStatic::SetTime(int seconds) {
  if (m_bRunning) return;
  // The total moves with the remaining time, so a clock that counts up shows 0 here.
  m_nTotal = seconds * 1000;
  m_nRemaining = seconds * 1000;
  Invalidate(FALSE);
  ShowWindow(SW_SHOW);
}

void CCountdownStatic::Stop() {
  m_bRunning = FALSE;
  ShowWindow(SW_HIDE);
}

void CCountdownStatic::Resume() {
  m_bRunning = TRUE;
  ShowWindow(SW_SHOW);
}

void CCountdownStatic::SetDigitCount(int digits) {
  m_nDigits = digits;
  Resize();
}

// Runs on the worker, or on the UI thread through OnTimer when there is no worker. Start(1) goes
// 1000, 750, 500, 250, 0, so the command is sent on the fourth step; later steps find nothing left
// and return, which keeps it to one command per count.
void CCountdownStatic::Tick() {
  if (!m_bRunning) return;
  if (m_pPause && __atomic_load_n(m_pPause, __ATOMIC_ACQUIRE)) return;
  int remaining = m_nRemaining;
  // A Start or SetTime from the UI thread between the read and the write wins.
  if (remaining < 1 || !m_nRemaining.compare_exchange_strong(remaining, remaining - kStepMs)) return;
  // The rest of the step uses this local value, so a Start that comes in now cannot change what
  // this step decides.
  remaining -= kStepMs;
  HWND parent = ::GetParent(m_hWnd);
  if (m_nFrames == 2 * kImageFrames && m_nDrawFlags && parent) {
    // The parent's background shows through the masked digits: it is redrawn under them.
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
    ::InvalidateRect(parent, &r, TRUE);
  } else {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  if (remaining <= 0) {
    if (m_bSoundOn && m_nEndSound) g_soundPlayer.PlayGameSound(m_nEndSound);
    // The send returns only when the parent has handled the command, which is why StopWorker must
    // handle sent messages while it waits. The running flag is not cleared here.
    if (parent) ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(m_nId, 0), reinterpret_cast<LPARAM>(m_hWnd));
    return;
  }
  if (m_bSoundOn && m_nTickSound && m_nTickInterval) {
    // The interval is in whole seconds: with 5 and a total of 60000, 55000 remaining gives 5000
    // elapsed and a tick, while 54750 gives 5250 and none. The last step has returned above, so it
    // plays the end sound alone.
    int elapsed = m_nTotal - remaining;
    if (elapsed % static_cast<int>(m_nTickInterval * 1000) == 0) g_soundPlayer.PlayGameSound(m_nTickSound);
  }
}

// Fills `f` from the left and returns how many entries it wrote; the caller needs room for 8.
// Negative times show as 0.
int CCountdownStatic::FramesFor(int seconds, int digits, int* f) {
  int s = std::clamp(seconds, 0, LargestShown(digits));
  switch (digits) {
    case 2:
      f[0] = s / 10, f[1] = s % 10;
      return 2;
    case 3:
      f[0] = s / 100, f[1] = s / 10 % 10, f[2] = s % 10;
      return 3;
    case 8:
      // 3725 seconds give 0 1 : 0 2 : 0 5, that is 01:02:05.
      f[0] = s / 36000, f[1] = s % 36000 / 3600, f[2] = kColon, f[3] = s % 3600 / 600, f[4] = s % 600 / 60;
      f[5] = kColon, f[6] = s % 60 / 10, f[7] = s % 10;
      return 8;
    default:
      f[0] = s / 600, f[1] = s % 600 / 60, f[2] = kColon, f[3] = s % 60 / 10, f[4] = s % 10;
      return 5;
  }
}

void CCountdownStatic::OnPaint() {
  CPaintDC dc(this);
  int remaining = m_nRemaining, total = m_nTotal;
  int frames[8];
  // Part seconds are cut off: counting down, 59750 ms shows 59; counting up, 250 ms elapsed still
  // shows 0.
  int count = FramesFor((m_bCountUp ? total - remaining : remaining) / 1000, m_nDigits, frames);
  for (int i = 0; i < count; ++i) DrawDigit(&dc, i, frames[i]);
}

void CCountdownStatic::DrawDigit(CDC* dc, int position, int frame) {
  const int fw = m_nFrameWidth, fh = m_nFrameHeight;
  POINT src{frame * fw, 0};
  // With 22 frames the colon, frame 10, takes mask 21; otherwise frame 11 serves every picture.
  POINT mask{(m_nFrames == 2 * kImageFrames ? frame + kImageFrames : kImageFrames) * fw, 0};
  SIZE size{fw, fh};
  const int x = position * fw;
  CRect client;
  GetClientRect(&client);
  // A picture can end past the edge when the digit count has no format of its own: 4 makes the
  // window four frames wide, but FramesFor returns five.
  if (x + fw <= client.right) {
    m_strip.Draw(dc, x, 0, fw, fh, m_nDrawFlags, &src, &mask, size);
    return;
  }
  // Past the right edge: drawn aside, only what the control shows copied back.
  CDC mem;
  CBitmap bitmap;
  if (!mem.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, x + fw, fh)) return;
  CBitmap* old = mem.SelectObject(&bitmap);
  // The background is copied in first, so a masked digit is drawn over what the control already
  // shows.
  mem.BitBlt(0, 0, x + fw, fh, dc, 0, 0, SRCCOPY);
  m_strip.Draw(&mem, x, 0, fw, fh, m_nDrawFlags, &src, &mask, size);
  if (client.right > x) dc->BitBlt(x, 0, client.right - x, fh, &mem, x, 0, SRCCOPY);
  // The bitmap must be out of the DC before both are destroyed, as GDI does not delete a selected
  // bitmap.
  mem.SelectObject(old);
}

BOOL CCountdownStatic::OnEraseBkgnd(CDC*) { return TRUE; }

void CCountdownStatic::OnTimer(UINT_PTR id) {
  Default();
  if (id == kFallbackTimer) Tick();
}

void CCountdownStatic::OnDestroy() {
  // The worker has to end here, while the window handle that Tick uses is still valid.
  StopWorker();
  KillTimer(kFallbackTimer);
  Default();
}

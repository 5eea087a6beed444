// CODImage's animation: on the owner window's timer, or on a worker thread that stops on a flag.
#include "od_image.h"
#include "worker_clock.h"

BOOL CODImage::StartAnimation() {
  if (m_nFramesPerState < 2) return FALSE;
  if (!m_bPlaying) m_bPlaying = Play();
  return m_bPlaying;
}

BOOL CODImage::StopAnimation(BOOL resetFrame) {
  if (m_nFramesPerState == 0) return FALSE;
  if (m_bPlaying && Stop()) m_bPlaying = FALSE;
  if (!m_bPlaying && resetFrame) m_nCurrentFrame = 0;
  return !m_bPlaying;
}

BOOL CODImage::Play() {
  if (m_bUseOwnerTimer && HasOwnerWindow()) {
    ::SetTimer(m_pOwner->GetSafeHwnd(), m_nTimerId, static_cast<UINT>(m_nFrameDelay), nullptr);
    return TRUE;
  }
  JoinWorker();
  m_bStopWorker = false;
  m_worker = std::thread([this] { WorkerLoop(); });
  return TRUE;
}

BOOL CODImage::Stop() {
  if (m_bUseOwnerTimer && HasOwnerWindow() && !m_worker.joinable()) {
    ::KillTimer(m_pOwner->GetSafeHwnd(), m_nTimerId);
    return TRUE;
  }
  if (!m_worker.joinable()) return FALSE;
  JoinWorker();
  return TRUE;
}

void CODImage::Run() {
  if (!HasOwnerWindow() || !m_bUseOwnerTimer) return;
  const int delay = NextFrame();
  if (m_nKind == kGif) {
    ::KillTimer(m_pOwner->GetSafeHwnd(), m_nTimerId);
    ::SetTimer(m_pOwner->GetSafeHwnd(), m_nTimerId, static_cast<UINT>(delay), nullptr);
  }
}

void CODImage::WorkerLoop() {
  // A strip keeps one steady beat; a GIF waits each frame's own delay.
  std::unique_ptr<tarvo::clock::Beat> steady;
  while (!m_bStopWorker) {
    const int delay = NextFrame();
    std::unique_ptr<tarvo::clock::Beat> own;
    if (m_nKind != kGif && !steady) steady = std::make_unique<tarvo::clock::Beat>(static_cast<DWORD>(m_nFrameDelay));
    tarvo::clock::Beat* beat = steady.get();
    if (!beat) beat = (own = std::make_unique<tarvo::clock::Beat>(static_cast<DWORD>(delay))).get();
    {
      std::lock_guard<std::mutex> guard(m_beatLock);
      if (m_bStopWorker) break;
      m_pBeat = beat;
    }
    const bool beaten = beat->Wait();
    std::lock_guard<std::mutex> guard(m_beatLock);
    m_pBeat = nullptr;
    if (!beaten) break;
  }
}

void CODImage::JoinWorker() {
  if (!m_worker.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(m_beatLock);
    m_bStopWorker = true;
    if (m_pBeat) m_pBeat->Stop();
  }
  m_worker.join();
}

int CODImage::NextFrame() {
  RECT area = m_rcLast;
  if (m_nDrawMode == kAtOrigin) {
    area.right = area.left + m_nFrameWidth;
    area.bottom = area.top + m_nFrameHeight;
  }
  Refresh(&area);
  const int frames = m_nFramesPerState;
  const int current = m_nCurrentFrame.load();
  const int next = frames > 0 ? (current + 1) % frames : 0;
  m_nCurrentFrame = next;
  if (m_nKind == kGif && current >= 0 && current < static_cast<int>(m_gifFrames.size()) &&
      m_gifFrames[static_cast<size_t>(current)].delay > 0)
    return m_gifFrames[static_cast<size_t>(current)].delay;
  return m_nFrameDelay;
}

void CODImage::Refresh(RECT* area) {
  if (!m_bUseOwnerTimer || !HasOwnerWindow()) return;
  if (m_bRepaintClient)
    ::InvalidateRect(m_pOwner->GetSafeHwnd(), area, TRUE);
  else
    ::SendMessageA(m_pOwner->GetSafeHwnd(), WM_NCPAINT, 0, 0);
}

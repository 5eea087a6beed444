// CODImage's animation: on the owner window's timer, or on a worker thread that stops on a flag.
#include "od_image.h"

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
  // The frame shown now stays for its own delay (a GIF's frames each have theirs).
  const auto delay = static_cast<UINT>(CurrentDelay());
  if (m_bUseOwnerTimer && HasOwnerWindow()) {
    ::SetTimer(m_pOwner->GetSafeHwnd(), m_nTimerId, delay, nullptr);
    return TRUE;
  }
  return m_worker.Start([this] { return static_cast<DWORD>(NextFrame()); }, false, delay);
}

BOOL CODImage::Stop() {
  if (m_bUseOwnerTimer && HasOwnerWindow() && !m_worker.IsRunning()) {
    ::KillTimer(m_pOwner->GetSafeHwnd(), m_nTimerId);
    return TRUE;
  }
  if (!m_worker.IsRunning()) return FALSE;
  m_worker.Stop();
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

int CODImage::NextFrame() {
  RECT area = m_rcLast;
  if (m_nDrawMode == kAtOrigin) {
    area.right = area.left + m_nFrameWidth;
    area.bottom = area.top + m_nFrameHeight;
  }
  const int frames = m_nFramesPerState;
  const int current = m_nCurrentFrame.load();
  const int next = frames > 0 ? (current + 1) % frames : 0;
  m_nCurrentFrame = next;
  // After the step: a non-client owner repaints at once, and must see the new frame.
  Refresh(&area);
  return CurrentDelay();
}

int CODImage::CurrentDelay() const {
  const int current = m_nCurrentFrame.load();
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

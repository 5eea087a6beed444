// CCountdownStatic: a clock control that counts a time down in quarter seconds on a worker
// thread, shows it with digit pictures of one strip bitmap, ticks and rings through the sound
// player, and tells its parent by a command when the time is up.
#pragma once

#include <atomic>

#include "afx_ctrl.h"
#include "tw_bitmap.h"
#include "worker_clock.h"

class CCountdownStatic : public CStatic {
 public:
  /// The step the clock counts in, and the interval it ticks at.
  static constexpr int kStepMs = 250;
  static constexpr UINT_PTR kFallbackTimer = 1;

  CCountdownStatic() = default;
  ~CCountdownStatic() override;

  /// Takes over the parent's dialog item `id` and sets it up (see CreateEx).
  BOOL Create(CWnd* parent, UINT id, LPCSTR strip, const UINT* pause, UINT tickSound, UINT endSound,
              UINT tickInterval, BOOL countUp, int digits, UINT drawFlags, int frames);
  /// Loads the strip (frames 0-9 the digits, 10 the colon, then the masks: one shared frame for
  /// 12 frames, one per frame for 22), sizes the window to the digits and starts the worker.
  /// `pause` points to the owner's flag: while it is non-zero the clock stands. False when the
  /// item cannot be taken over or the strip cannot be loaded.
  BOOL CreateEx(CWnd* parent, UINT id, LPCSTR strip, const UINT* pause, UINT tickSound, UINT endSound,
                UINT tickInterval, BOOL countUp, int digits, UINT drawFlags, int frames, BOOL subclass);

  /// Counts `seconds` down from now on, shown.
  void Start(int seconds);
  /// Sets the time while the clock does not run.
  void SetTime(int seconds);
  /// Stops and hides the clock; Resume goes on from where it stood.
  void Stop();
  void Resume();

  void SetDigitCount(int digits);
  int GetDigitCount() const { return m_nDigits; }
  void SetCountUp(BOOL countUp) { m_bCountUp = countUp; }
  BOOL GetCountUp() const { return m_bCountUp; }
  int GetRemainingSeconds() const { return m_nRemaining / 1000; }
  int GetTotalSeconds() const { return m_nTotal / 1000; }
  int GetTotalTime() const { return m_nTotal; }
  BOOL IsRunning() const { return m_bRunning; }
  /// Whether the control counts on its worker thread (else on its window timer).
  BOOL HasWorker() const { return m_hThread != nullptr; }

  /// The frames shown for a number of whole seconds in a display format, left to right.
  static int FramesFor(int seconds, int digits, int* frames);

  /// The tick and end sounds play while this is set.
  std::atomic<BOOL> m_bSoundOn{TRUE};

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  static DWORD WINAPI WorkerMain(LPVOID self);
  // One quarter second of the count.
  void Tick();
  void DrawDigit(CDC* dc, int position, int frame);
  // Ends the worker; messages it sends meanwhile are handled, so it can finish its last tick.
  void StopWorker();
  void Resize();

  int m_nFrameWidth = 0;
  int m_nFrameHeight = 0;
  CTWBitmap m_strip;
  UINT m_nId = 0;
  UINT m_nTickSound = 0;
  UINT m_nEndSound = 0;
  UINT m_nTickInterval = 0;
  const UINT* m_pPause = nullptr;
  // Read and written by the UI thread and the worker alike.
  std::atomic<BOOL> m_bRunning{FALSE};
  std::atomic<int> m_nTotal{0};
  std::atomic<int> m_nRemaining{0};
  int m_nDigits = 5;
  BOOL m_bCountUp = FALSE;
  UINT m_nDrawFlags = 0;
  int m_nFrames = 11;
  HANDLE m_hThread = nullptr;
  tarvo::clock::Beat* m_pBeat = nullptr;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CStatic::Create;
};

// A wave sound on DirectSound: the sound in a buffer, with duplicates so that copies overlap.
#pragma once

#include "dsound.h"
#include "windows.h"

class CTWWaveSound {
 public:
  static constexpr int kDuplicates = 8;

  /// Creates the DirectSound device (see DeviceCreated) and sets its cooperative level when the
  /// application has a main window.
  CTWWaveSound();
  virtual ~CTWWaveSound();
  CTWWaveSound(const CTWWaveSound&) = delete;
  CTWWaveSound& operator=(const CTWWaveSound&) = delete;

  BOOL DeviceCreated() const { return m_bDeviceCreated; }
  /// Whether the application has a main window now; when it has, the device cooperates with it.
  BOOL HasMainWindow();

  /// Loads the sound of a .wav file, or of a WAVE resource of a module, into a new buffer.
  BOOL OpenFile(LPCSTR path);
  BOOL OpenResource(HINSTANCE module, UINT id);

  /// Plays on the first buffer that is not playing (the primary, then duplicates made as
  /// needed); FALSE when all nine play.
  BOOL Play(DWORD flags);
  /// Whether any of its buffers plays.
  BOOL IsPlaying();
  void Stop();

  LPCSTR Key() const { return m_key; }
  void SetKey(LPCSTR key);

 private:
  BOOL Open(HMMIO file);
  static BOOL Playing(LPDIRECTSOUNDBUFFER buffer);

  LPDIRECTSOUND m_device = nullptr;
  LPDIRECTSOUNDBUFFER m_primary = nullptr;
  LPDIRECTSOUNDBUFFER m_duplicates[kDuplicates] = {};
  BOOL m_bDeviceCreated = FALSE;
  BOOL m_bMainWindow = FALSE;
  char m_key[1024] = {};
};

/// The application's main window, which the player's sounds report to (NULL when none).
HWND TWMainWindow();

// The process's one sound player: WAVE resources of the resource library by id, MIDI music
// through MCI, and the offered ways nothing in this program uses: wave objects on DirectSound
// and the outside music library.
#pragma once

#include <atomic>

#include "afx.h"
#include "wave_sound.h"

/// The outside music library "DOZODoz.dll": its module and its twelve entries, bound by name.
class CZIDezovLibrary : public CObject {
 public:
  CZIDezovLibrary() = default;
  ~CZIDezovLibrary() override;

  /// Loads the library by its bare name and resolves its entries; the result of TWMPInit()
  /// (0 when the module or that entry is missing).
  int Load();
  /// Whether the library is loaded and says it is valid.
  BOOL IsValid();

  int PlayFile(LPCSTR path);
  int StopPlayName(LPCSTR path);
  int StopPlayId(int id);
  int CloseAll();
  int DeleteMusic(LPCSTR path);
  int SetVolume(int volume);
  int SetMute(BOOL mute);
  BOOL GetMute();
  int SetVolumeF(LPCSTR path, int volume);
  int SetVolumeD(int id, int volume);

 private:
  using IntFn = int (*)();
  using TextFn = int (*)(LPCSTR);
  using IntArgFn = int (*)(int);
  using TextIntFn = int (*)(LPCSTR, int);
  using IntIntFn = int (*)(int, int);

  HMODULE m_module = nullptr;
  IntFn m_init = nullptr;
  IntFn m_isValid = nullptr;
  TextFn m_playFile = nullptr;
  TextFn m_stopPlayName = nullptr;
  IntArgFn m_stopPlayId = nullptr;
  IntFn m_closeAll = nullptr;
  TextFn m_deleteMusic = nullptr;
  IntArgFn m_setVolume = nullptr;
  IntArgFn m_setMute = nullptr;
  IntFn m_getMute = nullptr;
  TextIntFn m_setVolumeF = nullptr;
  IntIntFn m_setVolumeD = nullptr;
};

/// The growable array of the player's wave objects (grows by 10).
class CTWWaveArray : public CPtrArray {
 public:
  CTWWaveArray() { SetSize(0, 10); }
  virtual ~CTWWaveArray() = default;
};

class CTWSoundPlayer {
 public:
  CTWSoundPlayer() = default;
  virtual ~CTWSoundPlayer();
  CTWSoundPlayer(const CTWSoundPlayer&) = delete;
  CTWSoundPlayer& operator=(const CTWSoundPlayer&) = delete;

  /// Cuts what the process plays and plays the WAVE resource `id` (low 16 bits) of the current
  /// resource module, asynchronously; nothing when disabled. The result of PlaySoundA.
  BOOL PlayGameSound(UINT id);
  /// The same for a .wav file.
  BOOL PlaySoundFile(LPCSTR path);
  BOOL PlaySoundFile(const CString& path);

  /// Starts MIDI music from a file (a copy of the path is taken).
  DWORD PlayMusic(LPCSTR path);
  /// Closes the music device, opens the file as the sequencer "sq" and plays it from the start;
  /// the main window is told (MM_MCINOTIFY) when it ends. The result of the play command.
  DWORD PlayMidiMusic(LPCSTR path);
  /// Closes the music device.
  void StopMusic();

  /// Plays a .wav file (or a WAVE resource of the current resource module) on a wave object,
  /// with DirectSound's play flags: up to 9 copies of one sound overlap.
  BOOL PlayWaveFile(LPCSTR name, DWORD flags);
  BOOL PlayWaveResource(UINT id, DWORD flags);
  /// Stops and forgets the wave object of that file name.
  BOOL StopWave(LPCSTR name);

  /// Forwards to the outside music library (loaded on demand for playing).
  int PlayLibraryMusic(LPCSTR path);
  int StopLibraryMusicByName(LPCSTR path);
  int StopLibraryMusicById(int id);
  int CloseAllLibraryMusic();
  int SetLibraryVolume(int volume);
  int SetLibraryVolumeByName(LPCSTR path, int volume);

  /// Written by the game from its sound setting; read by the countdown clock's thread too.
  std::atomic<BOOL> m_bEnabled{TRUE};
  BOOL m_bMusicPlaying = FALSE;

 private:
  BOOL PlayWave(const CString& key, LPCSTR file, UINT id, DWORD flags);
  // Destroys the wave objects none of whose buffers plays.
  void SweepWaves();
  int FindWave(LPCSTR key) const;
  void RemoveWave(int index);

  CTWWaveArray m_waves;
  BOOL m_bLastMainWindow = FALSE;
  CZIDezovLibrary m_library;
};

/// The one sound player of the process.
extern CTWSoundPlayer g_soundPlayer;

// The sound player: game sounds through PlaySound, MIDI music through MCI, wave objects on
// DirectSound and the forwards to the outside music library.
#include "sound_player.h"

#include <cstdio>

// Plays the program's sounds through one global object. m_waves owns its wave objects as raw
// pointers, which RemoveWave deletes; PlayWave first sweeps out those that have finished, then
// looks for the key before it makes a new object. MIDI music has a single alias, so a new piece
// replaces the old. m_bEnabled holds back PlaySound sounds and waves, but neither MIDI nor library
// music. PlayLibraryMusic loads the library on demand, while the other library calls answer 0 as
// long as it is not valid.
CTWSoundPlayer g_soundPlayer;

CTWSoundPlayer::~CTWSoundPlayer() {
  for (int i = m_waves.GetSize() - 1; i >= 0; --i) RemoveWave(i);
}

// --- PlaySound -------------------------------------------------------------------------------

BOOL CTWSoundPlayer::PlayGameSound(UINT id) {
  if (!m_bEnabled) return FALSE;
  HINSTANCE resources = AfxGetResourceHandle();
  // A null name stops the sound that is still playing before the new one starts.
  PlaySoundA(nullptr, resources, SND_PURGE);
  return PlaySoundA(MAKEINTRESOURCEA(LOWORD(id)), resources, SND_RESOURCE | SND_ASYNC);
}

BOOL CTWSoundPlayer::PlaySoundFile(LPCSTR path) {
  if (!m_bEnabled) return FALSE;
  HINSTANCE resources = AfxGetResourceHandle();
  PlaySoundA(nullptr, resources, SND_PURGE);
  return PlaySoundA(path, resources, SND_FILENAME | SND_ASYNC);
}

BOOL CTWSoundPlayer::PlaySoundFile(const CString& path) { return PlaySoundFile(static_cast<LPCSTR>(path)); }

// --- MCI music -------------------------------------------------------------------------------

DWORD CTWSoundPlayer::PlayMusic(LPCSTR path) {
  char copy[MAX_PATH];
  lstrcpynA(copy, path ? path : "", sizeof copy);
  return PlayMidiMusic(copy);
}

DWORD CTWSoundPlayer::PlayMidiMusic(LPCSTR path) {
  // MCI refuses to open an alias that is in use, so the former music is closed first; with none
  // open the command fails without effect.
  mciSendStringA("close sq", nullptr, 0, nullptr);
  // The path is quoted: a folder with a space in its name would otherwise end the file name.
  char open[MAX_PATH + 48];
  // The fixed words take 31 characters, so a path of 259 characters and the terminator fill 291 of
  // the 308 bytes.
  std::snprintf(open, sizeof open, "open \"%s\" type sequencer alias sq", path ? path : "");
  mciSendStringA(open, nullptr, 0, nullptr);
  m_bMusicPlaying = TRUE;
  return mciSendStringA("play sq from 0 notify", nullptr, 0, TWMainWindow());
}

void CTWSoundPlayer::StopMusic() {
  mciSendStringA("close sq", nullptr, 0, nullptr);
  m_bMusicPlaying = FALSE;
}

// --- Wave objects ----------------------------------------------------------------------------

BOOL CTWSoundPlayer::PlayWaveFile(LPCSTR name, DWORD flags) {
  return PlayWave(name ? name : "", name, 0, flags);
}

BOOL CTWSoundPlayer::PlayWaveResource(UINT id, DWORD flags) {
  char key[32];
  // The module handle and the number together keep equal numbers from different resource modules
  // apart; a handle of 0x400000 and number 5 give "4194304_5".
  std::snprintf(key, sizeof key, "%d_%d", static_cast<int>(reinterpret_cast<intptr_t>(AfxGetResourceHandle())),
                static_cast<int>(id));
  return PlayWave(key, nullptr, id, flags);
}

BOOL CTWSoundPlayer::PlayWave(const CString& key, LPCSTR file, UINT id, DWORD flags) {
  // After the sweep a wave found below is one that was still playing. It runs before the
  // m_bEnabled test, so finished waves are freed even while sounds are off.
  SweepWaves();
  if (!m_bEnabled) return FALSE;
  int found = FindWave(key);
  if (found >= 0) {
    auto* wave = static_cast<CTWWaveSound*>(m_waves[found]);
    m_bLastMainWindow = wave->HasMainWindow();
    if (m_bLastMainWindow) return wave->Play(flags);
    RemoveWave(found);
    return FALSE;
  }
  auto* wave = new CTWWaveSound;
  BOOL opened = FALSE;
  if (wave->DeviceCreated()) {
    wave->SetKey(key);
    opened = file ? wave->OpenFile(file) : wave->OpenResource(AfxGetResourceHandle(), id);
  }
  if (!opened) {
    delete wave;
    return FALSE;
  }
  m_waves.Add(wave);
  return wave->Play(flags);
}

BOOL CTWSoundPlayer::StopWave(LPCSTR name) {
  int found = FindWave(name ? name : "");
  if (found < 0) return FALSE;
  static_cast<CTWWaveSound*>(m_waves[found])->Stop();
  RemoveWave(found);
  return TRUE;
}

void CTWSoundPlayer::SweepWaves() {
  // Backwards, because RemoveAt moves the later entries down: once entry 1 is removed, the former
  // entry 2 sits at 1 and has already been checked.
  for (int i = m_waves.GetSize() - 1; i >= 0; --i) {
    if (!static_cast<CTWWaveSound*>(m_waves[i])->IsPlaying()) RemoveWave(i);
  }
}

int CTWSoundPlayer::FindWave(LPCSTR key) const {
  for (int i = 0; i < m_waves.GetSize(); ++i) {
    // The comparison ignores case, as Windows file names do, so "ding.wav" finds "DING.WAV".
    if (lstrcmpiA(static_cast<CTWWaveSound*>(m_waves[i])->Key(), key) == 0) return i;
  }
  return -1;
}

void CTWSoundPlayer::RemoveWave(int index) {
  delete static_cast<CTWWaveSound*>(m_waves[index]);
  m_waves.RemoveAt(index);
}

// --- The outside music library ---------------------------------------------------------------

int CTWSoundPlayer::PlayLibraryMusic(LPCSTR path) {
  // When loading fails, PlayFile still answers 0 through its null entry, so the result of Load
  // needs no test here.
  if (!m_library.IsValid()) m_library.Load();
  return m_library.PlayFile(path);
}

int CTWSoundPlayer::StopLibraryMusicByName(LPCSTR path) {
  return m_library.IsValid() ? m_library.StopPlayName(path) : 0;
}

int CTWSoundPlayer::StopLibraryMusicById(int id) { return m_library.IsValid() ? m_library.StopPlayId(id) : 0; }

int CTWSoundPlayer::CloseAllLibraryMusic() { return m_library.IsValid() ? m_library.CloseAll() : 0; }

int CTWSoundPlayer::SetLibraryVolume(int volume) {
  return m_library.IsValid() ? m_library.SetVolume(volume % 100) : 0;
}

int CTWSoundPlayer::SetLibraryVolumeByName(LPCSTR path, int volume) {
  return m_library.IsValid() ? m_library.SetVolumeF(path, volume % 100) : 0;
}

// The outside music library "DOZODoz.dll", bound by name on demand.
#include "sound_player.h"

namespace {

// Loads the music DLL on request, looks up its functions by name and forwards calls through the
// pointers found. Load has to come before any call that is to have an effect, since a forward
// whose pointer is null does nothing and answers 0 or FALSE. The object holds one reference to the
// DLL from the first successful Load until its destructor.
template <class Fn>
void Bind(HMODULE module, const char* name, Fn* entry) {
  *entry = tarvo::modules::EntryAs<Fn>(GetProcAddress(module, name));
}

}  // namespace

CZIDezovLibrary::~CZIDezovLibrary() {
  if (m_module) FreeLibrary(m_module);
}

int CZIDezovLibrary::Load() {
  // The module is kept, so a second Load adds no further reference; it does look up the names and
  // run m_init again.
  if (!m_module) m_module = LoadLibraryA("DOZODoz.dll");
  if (!m_module) return 0;
  Bind(m_module, "TWMPInit", &m_init);
  Bind(m_module, "TWMPIsValid", &m_isValid);
  Bind(m_module, "TWMPPlayFile", &m_playFile);
  Bind(m_module, "TWMPStopPlayName", &m_stopPlayName);
  Bind(m_module, "TWMPStopPlayID", &m_stopPlayId);
  Bind(m_module, "TWMPCloseAll", &m_closeAll);
  Bind(m_module, "TWMPDeleteMusic", &m_deleteMusic);
  Bind(m_module, "TWMPSetVolume", &m_setVolume);
  Bind(m_module, "TWMPSetMute", &m_setMute);
  Bind(m_module, "TWMPGetMute", &m_getMute);
  Bind(m_module, "TWMPSetVolumeF", &m_setVolumeF);
  Bind(m_module, "TWMPSetVolumeD", &m_setVolumeD);
  return m_init ? m_init() : 0;
}

// TRUE needs both the entry and the DLL's own yes; other non-zero answers are evened out to TRUE.
BOOL CZIDezovLibrary::IsValid() { return m_isValid && m_isValid() ? TRUE : FALSE; }

int CZIDezovLibrary::PlayFile(LPCSTR path) { return m_playFile ? m_playFile(path) : 0; }
int CZIDezovLibrary::StopPlayName(LPCSTR path) { return m_stopPlayName ? m_stopPlayName(path) : 0; }
int CZIDezovLibrary::StopPlayId(int id) { return m_stopPlayId ? m_stopPlayId(id) : 0; }
int CZIDezovLibrary::CloseAll() { return m_closeAll ? m_closeAll() : 0; }
int CZIDezovLibrary::DeleteMusic(LPCSTR path) { return m_deleteMusic ? m_deleteMusic(path) : 0; }
int CZIDezovLibrary::SetVolume(int volume) { return m_setVolume ? m_setVolume(volume) : 0; }
int CZIDezovLibrary::SetMute(BOOL mute) { return m_setMute ? m_setMute(mute) : 0; }
BOOL CZIDezovLibrary::GetMute() { return m_getMute ? m_getMute() : FALSE; }
int CZIDezovLibrary::SetVolumeF(LPCSTR path, int volume) { return m_setVolumeF ? m_setVolumeF(path, volume) : 0; }
int CZIDezovLibrary::SetVolumeD(int id, int volume) { return m_setVolumeD ? m_setVolumeD(id, volume) : 0; }

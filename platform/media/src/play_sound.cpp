// PlaySound: one wave sound at a time for the process, from a resource, a file or memory.
#include <cstring>
#include <mutex>
#include <optional>

#include "media_formats.h"
#include "media_internal.h"
#include "windows.h"

namespace tarvo::media {
namespace {

constexpr size_t kMaxFile = 64u << 20;

struct Current {
  uint64_t serial;
  uint64_t voice;
  std::string what;
  DWORD start;
  DWORD length;  // INFINITE for a loop
};

std::mutex g_playLock;
std::optional<Current> g_current;  // the sound begun last, until it is stopped or ends

bool StillPlaying(const Current& c) { return c.length == INFINITE || GetTickCount() - c.start < c.length; }

void StopCurrent() {
  if (!g_current) return;
  NoteStopped(g_current->serial);
  StopVoice(g_current->voice);
  g_current.reset();
}

// How the record names a sound.
std::string NameOf(LPCSTR sound, DWORD flags) {
  if ((flags & SND_RESOURCE) == SND_RESOURCE && IS_INTRESOURCE(sound)) {
    std::string name = "#";
    name += std::to_string(reinterpret_cast<ULONG_PTR>(sound));
    return name;
  }
  if ((flags & SND_RESOURCE) != SND_RESOURCE && (flags & SND_MEMORY)) return "memory";
  return sound;
}

// The wave image the call names: copied out of a resource, a file or the caller's memory.
bool LoadImage(LPCSTR sound, HMODULE module, DWORD flags, std::vector<uint8_t>* out) {
  if ((flags & SND_RESOURCE) == SND_RESOURCE) {
    HRSRC found = FindResourceA(module, sound, "WAVE");
    const auto* data = found ? static_cast<const uint8_t*>(LockResource(LoadResource(module, found))) : nullptr;
    if (!data) return false;
    out->assign(data, data + SizeofResource(module, found));
    return true;
  }
  if (flags & SND_MEMORY) {
    // The image's own RIFF header tells its size, as the caller gives none.
    const auto* data = reinterpret_cast<const uint8_t*>(sound);
    DWORD riffSize;
    std::memcpy(&riffSize, data + 4, 4);
    out->assign(data, data + std::min<size_t>(size_t{riffSize} + 8, kMaxFile));
    return true;
  }
  // No sound aliases are registered here: an alias is never found.
  if (flags & SND_ALIAS) return false;
  return ReadWholeFile(sound, kMaxFile, out);
}

}  // namespace
}  // namespace tarvo::media

using namespace tarvo::media;

BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags) {
  std::unique_lock<std::mutex> g(g_playLock);
  if (g_current && !StillPlaying(*g_current)) g_current.reset();
  if (!sound) {
    StopCurrent();
    return TRUE;
  }
  std::string what = NameOf(sound, flags);
  if (flags & SND_PURGE) {
    if (g_current && lstrcmpiA(g_current->what.c_str(), what.c_str()) == 0) StopCurrent();
    return TRUE;
  }
  if ((flags & SND_LOOP) && !(flags & SND_ASYNC)) return FALSE;
  if ((flags & SND_NOSTOP) && g_current) return FALSE;
  std::vector<uint8_t> image;
  if (!LoadImage(sound, module, flags, &image)) return FALSE;
  std::optional<WaveImage> wave = ParseWave(image.data(), image.size());
  if (!wave) return FALSE;
  StopCurrent();
  bool loop = (flags & SND_LOOP) != 0;
  DWORD length = loop ? INFINITE : WaveLengthMs(wave->format, wave->size);
  uint64_t voice = StartVoice(wave->data, wave->size, wave->format, 0, loop);
  uint64_t serial = NoteBegun(Source::Sound, what, length);
  g_current = Current{serial, voice, what, GetTickCount(), length};
  if (flags & SND_ASYNC) return TRUE;
  // Played to its end before the call returns; another thread may still cut it meanwhile.
  g.unlock();
  Sleep(length);
  return TRUE;
}

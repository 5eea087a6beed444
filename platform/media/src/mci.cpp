// MCI command strings over sequencer devices: open by file with a type and alias, play from and to
// a position with notification, stop and close. The music is timed from the file; it sounds as
// silence (no synthesiser here).
#include <map>
#include <mutex>
#include <string_view>

#include "media_formats.h"
#include "media_internal.h"
#include "user_events.h"
#include "windows.h"

namespace tarvo::media {
namespace {

constexpr size_t kMaxMidiFile = 16u << 20;

struct Device {
  MCIDEVICEID id = 0;
  std::string element;  // the file as named
  DWORD length = 0;     // milliseconds
  DWORD position = 0;   // where play starts without "from"
  // While playing:
  bool playing = false;
  DWORD startTick = 0, from = 0, to = 0;
  uint64_t serial = 0;
  HWND notify = nullptr;  // told when play ends
  UINT_PTR later = 0;     // its pending notification
};

std::mutex g_mciLock;
std::map<std::string, Device> g_devices;  // by lower-case alias
MCIDEVICEID g_lastId = 0;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Words separated by blanks; a word in double quotes may hold blanks.
std::vector<std::string> Words(std::string_view command) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < command.size()) {
    if (command[i] == ' ' || command[i] == '\t') {
      ++i;
      continue;
    }
    size_t end;
    if (command[i] == '"') {
      end = command.find('"', i + 1);
      if (end == std::string_view::npos) end = command.size();
      words.emplace_back(command.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      end = command.find_first_of(" \t", i);
      if (end == std::string_view::npos) end = command.size();
      words.emplace_back(command.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

bool ParseMs(const std::string& word, DWORD* out) {
  if (word.empty() || word.size() > 10) return false;
  uint64_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

void Notify(HWND window, WPARAM how, MCIDEVICEID id) {
  if (window) PostMessageA(window, MM_MCINOTIFY, how, static_cast<LPARAM>(id));
}

// Brings a device up to the clock: a play whose time is over has ended (its notification is due).
void Settle(Device& d) {
  if (d.playing && GetTickCount() - d.startTick >= d.to - d.from) {
    d.playing = false;
    d.position = d.to;
  }
}

// Stops a play: its pending notification is aborted.
void Halt(Device& d) {
  Settle(d);
  if (!d.playing) return;
  d.playing = false;
  d.position = d.from + (GetTickCount() - d.startTick);
  NoteStopped(d.serial);
  if (d.later && tarvo::user::CancelLaterPost(d.notify, d.later)) Notify(d.notify, MCI_NOTIFY_ABORTED, d.id);
  d.later = 0;
}

// The options a command may end with.
struct Flags {
  bool notify = false;
  bool wait = false;
};

MCIERROR Open(const std::vector<std::string>& w, Flags f, LPSTR answer, UINT answerSize, HWND callback) {
  if (w.size() < 2) return MCIERR_MISSING_DEVICE_NAME;
  std::string element = w[1], type, alias;
  for (size_t i = 2; i < w.size(); ++i) {
    std::string key = Lower(w[i]);
    if ((key == "type" || key == "alias") && i + 1 < w.size()) (key == "type" ? type : alias) = w[++i];
    else if (key == "type" || key == "alias") return MCIERR_MISSING_STRING_ARGUMENT;
    else if (key != "shareable") return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  if (size_t bang = element.find('!'); type.empty() && bang != std::string::npos) {
    type = element.substr(0, bang);
    element = element.substr(bang + 1);
  }
  if (type.empty()) {
    std::string name = Lower(element);
    if (name == "sequencer") return MCIERR_UNSUPPORTED_FUNCTION;  // a sequencer plays a file
    bool midi = name.ends_with(".mid") || name.ends_with(".midi") || name.ends_with(".rmi");
    if (!midi) return MCIERR_EXTENSION_NOT_FOUND;
    type = "sequencer";
  }
  if (Lower(type) != "sequencer") return MCIERR_INVALID_DEVICE_NAME;
  std::string key = Lower(alias.empty() ? element : alias);
  if (g_devices.count(key)) return MCIERR_DUPLICATE_ALIAS;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(element.c_str(), kMaxMidiFile, &bytes)) return MCIERR_FILE_NOT_FOUND;
  std::optional<DWORD> length = MidiLengthMs(bytes.data(), bytes.size());
  if (!length) return MCIERR_INVALID_FILE;
  Device& d = g_devices[key];
  d.id = ++g_lastId;
  d.element = element;
  d.length = *length;
  if (answer && answerSize) lstrcpynA(answer, std::to_string(d.id).c_str(), static_cast<int>(answerSize));
  if (f.notify) Notify(callback, MCI_NOTIFY_SUCCESSFUL, d.id);
  return 0;
}

MCIERROR Play(Device& d, const std::vector<std::string>& w, Flags f, HWND callback, DWORD* waitMs) {
  Settle(d);
  DWORD from = d.position, to = d.length;
  for (size_t i = 2; i < w.size(); ++i) {
    std::string key = Lower(w[i]);
    if (key != "from" && key != "to") return MCIERR_UNRECOGNIZED_KEYWORD;
    if (i + 1 >= w.size() || !ParseMs(w[++i], key == "from" ? &from : &to)) return MCIERR_BAD_INTEGER;
  }
  if (from > d.length || to > d.length || to < from) return MCIERR_OUTOFRANGE;
  Halt(d);
  d.playing = true;
  d.startTick = GetTickCount();
  d.from = from;
  d.to = to;
  d.serial = NoteBegun(Source::Music, d.element, to - from);
  d.notify = f.notify ? callback : nullptr;
  d.later = 0;
  if (f.wait) *waitMs = to - from;  // told when the wait is over
  else if (d.notify) d.later = tarvo::user::PostMessageLater(d.notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL,
                                                           static_cast<LPARAM>(d.id), to - from);
  return 0;
}

// A command to a device (or to all for close). `waitMs` is set when the caller must wait for the
// device `*waited`.
MCIERROR Command(const std::string& verb, const std::vector<std::string>& w, Flags f, HWND callback,
                 DWORD* waitMs, std::string* waited) {
  if (w.size() < 2) return MCIERR_MISSING_DEVICE_NAME;
  std::string name = Lower(w[1]);
  if (verb == "close" && name == "all") {
    if (w.size() > 2) return MCIERR_UNRECOGNIZED_KEYWORD;
    for (auto& [key, d] : g_devices) Halt(d);
    g_devices.clear();
    return 0;
  }
  auto it = g_devices.find(name);
  if (it == g_devices.end()) return MCIERR_INVALID_DEVICE_NAME;
  Device& d = it->second;
  *waited = name;
  if (verb == "play") return Play(d, w, f, callback, waitMs);
  if (w.size() > 2) return MCIERR_UNRECOGNIZED_KEYWORD;
  MCIDEVICEID id = d.id;
  Halt(d);
  if (verb == "close") g_devices.erase(it);
  if (f.notify) Notify(callback, MCI_NOTIFY_SUCCESSFUL, id);
  return 0;
}

}  // namespace
}  // namespace tarvo::media

using namespace tarvo::media;

MCIERROR WINAPI mciSendStringA(LPCSTR command, LPSTR answer, UINT answerSize, HWND callback) {
  if (answer && answerSize) answer[0] = '\0';
  std::vector<std::string> words = command ? Words(command) : std::vector<std::string>{};
  if (words.empty()) return MCIERR_MISSING_COMMAND_STRING;
  // "notify" and "wait" may stand anywhere after the command word.
  Flags f;
  std::vector<std::string> w{words[0]};
  for (size_t i = 1; i < words.size(); ++i) {
    std::string key = Lower(words[i]);
    if (key == "notify") f.notify = true;
    else if (key == "wait") f.wait = true;
    else w.push_back(words[i]);
  }
  std::string verb = Lower(w[0]), waited;
  DWORD waitMs = INFINITE;
  MCIERROR result;
  {
    std::lock_guard<std::mutex> g(g_mciLock);
    if (verb == "open") result = Open(w, f, answer, answerSize, callback);
    else if (verb == "play" || verb == "stop" || verb == "close") result = Command(verb, w, f, callback, &waitMs, &waited);
    else result = MCIERR_UNRECOGNIZED_COMMAND;
  }
  if (result || waitMs == INFINITE) return result;
  Sleep(waitMs);
  std::lock_guard<std::mutex> g(g_mciLock);
  auto it = g_devices.find(waited);
  if (it == g_devices.end()) return 0;
  Device& d = it->second;
  Settle(d);
  // Told only when the music played to its end (another thread may have stopped it meanwhile).
  if (f.notify && !d.playing && d.position == d.to) Notify(callback, MCI_NOTIFY_SUCCESSFUL, d.id);
  return 0;
}

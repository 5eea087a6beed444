// The class registry: class ids as text, the modules registered for them under HKCR, objects made
// by the modules' class factories, and the record of calls that controls keep for tests.
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "win_olectl.h"
#include "windows.h"

// Turns class ids into objects. An id becomes braced text, the text names a key under HKCR, the
// key's default value names a module, and that module's DllGetClassObject gives the factory that
// makes the object. Registration writes the key that creation later reads, so both depend on the
// same spelling of the id from GuidText. Apart from this, two process-wide tables, each behind its
// own mutex, hold the calls noted per control window and the member ids to be refused.
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleControlWindow = {0x5A1C7E20, 0x3B61, 0x4C0E, {0x9E, 0x41, 0x6D, 0x2B, 0x80, 0x17, 0xA4, 0x53}};
const IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The id as "{...}" in narrow text.
std::string GuidText(REFGUID g) {
  // 38 characters and the terminator: two braces, four dashes and 32 digits.
  char text[CHARS_IN_GUID];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

// Takes both cases: 'b' matches at i = 11, as 'B' plus the distance between the cases. The shift
// is held to i >= 10 because '0' moved by the same distance is 'P', which would then pass as a
// digit.
int HexDigit(OLECHAR c) {
  for (int i = 0; i < 16; ++i)
    if (c == kDigits[i] || (i >= 10 && c == kDigits[i] + ('a' - 'A'))) return i;
  return -1;
}

// Reads `count` hex digits at `text` into `value`; false at anything else.
bool ReadHex(LPCOLESTR& text, int count, ULONGLONG* value) {
  *value = 0;
  for (int i = 0; i < count; ++i) {
    int d = HexDigit(*text);
    // The terminator is no digit either, so a text that is too short stops here and is not read
    // past its end.
    if (d < 0) return false;
    *value = (*value << 4) | static_cast<ULONGLONG>(d);
    ++text;
  }
  return true;
}

// Steps on even when the character differs, perhaps past the terminator, so a caller must stop
// reading after false.
bool Expect(LPCOLESTR& text, OLECHAR c) { return *text++ == c; }

std::string ServerKey(REFCLSID clsid) { return "CLSID\\" + GuidText(clsid) + "\\InprocServer32"; }

struct CallRecord {
  std::mutex lock;
  std::map<HWND, std::vector<tarvo::ole::ControlCall>> calls;
};
// Built at the first call, so code that runs during static initialization can use it too.
CallRecord& Calls() {
  static CallRecord record;
  return record;
}

}  // namespace

int WINAPI StringFromGUID2(REFGUID guid, LPOLESTR text, int size) {
  // The size counts characters, not bytes; a short buffer is left untouched.
  if (!text || size < CHARS_IN_GUID) return 0;
  const std::string narrow = GuidText(guid);
  // The count includes the terminator, so index 38 copies the closing zero.
  for (int i = 0; i < CHARS_IN_GUID; ++i) text[i] = static_cast<OLECHAR>(narrow.c_str()[i]);
  return CHARS_IN_GUID;
}

HRESULT WINAPI CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (!text || !clsid) return E_INVALIDARG;
  ULONGLONG d1, d2, d3, b;
  CLSID id{};
  // The chain runs left to right and ends at the first mismatch, which keeps the shared text
  // position in step with the pattern.
  if (!Expect(text, '{') || !ReadHex(text, 8, &d1) || !Expect(text, '-') || !ReadHex(text, 4, &d2) ||
      !Expect(text, '-') || !ReadHex(text, 4, &d3) || !Expect(text, '-'))
    return CO_E_CLASSSTRING;
  for (int i = 0; i < 8; ++i) {
    // The last dash stands after the second of these eight bytes: four digits, a dash, then twelve
    // digits. Each byte is read by itself, so they keep the order of the text.
    if (i == 2 && !Expect(text, '-')) return CO_E_CLASSSTRING;
    if (!ReadHex(text, 2, &b)) return CO_E_CLASSSTRING;
    id.Data4[i] = static_cast<BYTE>(b);
  }
  // Anything after the closing brace spoils the id. The next character is looked at only when the
  // brace was there.
  if (!Expect(text, '}') || *text) return CO_E_CLASSSTRING;
  // The caller's id is written only from here on, once the whole text has passed. The casts lose
  // nothing, since 8 digits fit a DWORD and 4 a WORD.
  id.Data1 = static_cast<DWORD>(d1);
  id.Data2 = static_cast<WORD>(d2);
  id.Data3 = static_cast<WORD>(d3);
  *clsid = id;
  return S_OK;
}

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The in-process bit must be among those asked for: CLSCTX_LOCAL_SERVER alone gives 4 & 1 = 0
  // and fails before the registry is read, while 5 goes on.
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  char path[MAX_PATH] = "";
  LONG size = sizeof path;
  // An empty default value names no module and counts as not registered.
  if (RegQueryValueA(HKEY_CLASSES_ROOT, ServerKey(clsid).c_str(), path, &size) != ERROR_SUCCESS || !path[0])
    return REGDB_E_CLASSNOTREG;
  // The module stays loaded for the rest of the run: its objects may outlive any one caller.
  HMODULE module = LoadLibraryA(path);
  if (!module) return CO_E_DLLNOTFOUND;
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "DllGetClassObject")));
  if (!getClassObject) return CO_E_ERRORINDLL;
  IClassFactory* factory = nullptr;
  HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<LPVOID*>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, riid, object);
  // The factory served for this one object, so its reference goes back whether or not the object
  // was made.
  factory->Release();
  return hr;
}

HRESULT WINAPI OleRun(LPUNKNOWN object) { return object ? S_OK : E_INVALIDARG; }

namespace tarvo::ole {

HRESULT RegisterInprocServer(REFCLSID clsid, const void* address) {
  HMODULE module = nullptr;
  // The first flag makes the call take the pointer as an address inside a module instead of a
  // name; the second leaves the module's load count alone, so no FreeLibrary is owed.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module))
    return SELFREG_E_CLASS;
  char path[MAX_PATH];
  if (!GetModuleFileNameA(module, path, sizeof path)) return SELFREG_E_CLASS;
  HKEY key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, ServerKey(clsid).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return SELFREG_E_CLASS;
  static const char kModel[] = "Apartment";
  // A REG_SZ size includes the terminator, hence the + 1; sizeof kModel below already counts it (9
  // letters, 10 bytes).
  LONG done = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), lstrlenA(path) + 1);
  if (done == ERROR_SUCCESS)
    done = RegSetValueExA(key, "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(kModel), sizeof kModel);
  RegCloseKey(key);
  return done == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterInprocServer(REFCLSID clsid) {
  const std::string key = "CLSID\\" + GuidText(clsid);
  // The subkey goes first because RegDeleteKeyA does not remove a key that still has subkeys. Its
  // result is not looked at; the class key's own removal decides between S_OK and S_FALSE.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, (key + "\\InprocServer32").c_str());
  return RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str()) == ERROR_SUCCESS ? S_OK : S_FALSE;
}

HRESULT RegisterServerModule(const char* path) {
  HMODULE module = LoadLibraryA(path);
  if (!module) return CO_E_DLLNOTFOUND;
  auto registerServer = reinterpret_cast<LPFNREGISTERSERVER>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "DllRegisterServer")));
  // The module stays loaded: a class it registered may be made at once.
  return registerServer ? registerServer() : CO_E_ERRORINDLL;
}

void RecordControlCall(HWND control, ControlCall call) {
  CallRecord& record = Calls();
  std::lock_guard<std::mutex> hold(record.lock);
  record.calls[control].push_back(std::move(call));
}

std::vector<ControlCall> ControlCalls(HWND control) {
  CallRecord& record = Calls();
  std::lock_guard<std::mutex> hold(record.lock);
  auto found = record.calls.find(control);
  // The caller gets a copy made under the lock and can walk it while controls go on recording.
  // Looking up with find leaves no empty entry for an unknown window.
  return found == record.calls.end() ? std::vector<ControlCall>{} : found->second;
}

// Window handles can be used again, so without this a new control could inherit the calls of an
// old one.
void ForgetControlCalls(HWND control) {
  CallRecord& record = Calls();
  std::lock_guard<std::mutex> hold(record.lock);
  record.calls.erase(control);
}

namespace {
// Refusals go by member id alone and so hold for every control window, unlike the call record.
struct RefusedMembers {
  std::mutex lock;
  std::set<DISPID> ids;
};
RefusedMembers& Refused() {
  static RefusedMembers refused;
  return refused;
}
}  // namespace

void RefuseControlMember(DISPID id, bool refuse) {
  RefusedMembers& refused = Refused();
  std::lock_guard<std::mutex> hold(refused.lock);
  // A set does not count: a member refused twice is allowed again after one call with false.
  if (refuse) refused.ids.insert(id);
  else refused.ids.erase(id);
}

bool IsControlMemberRefused(DISPID id) {
  RefusedMembers& refused = Refused();
  std::lock_guard<std::mutex> hold(refused.lock);
  return refused.ids.count(id) != 0;
}

}  // namespace tarvo::ole

// Window classes: registration, look-up by name or atom, class longs; procedure handles.
#include <cctype>
#include <cstring>

#include "dialog_internal.h"
#include "hot_path.h"

namespace tarvo::user {
namespace {

// Holds the registered window classes in one process-wide table and answers look-ups, class data
// queries and changes from it, under the shared recursive lock. Registration copies the caller's
// structure and texts into a shared WindowClass, which look-ups then return and windows refer to.
// A second table gives window procedures 32-bit handles, so that the LONG-sized calls can carry
// 64-bit addresses; ProcHandle makes a handle and ProcAddress turns it back before the procedure
// is called or stored.
struct ClassTable {
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
};

ClassTable& Classes() {
  // Allocated once and not destroyed, so the table remains usable while other statics are torn
  // down at exit.
  static auto* table = new ClassTable;
  return *table;
}

// 32-bit handles standing for procedure addresses that do not fit a LONG.
std::vector<WNDPROC>& ProcHandles() {
  // A handle is an index into this vector, so entries must not be removed or reordered while
  // handles are in use.
  static auto* handles = new std::vector<WNDPROC>;
  return *handles;
}
// Index 2 becomes 0xFFFF0002. The range up to 0xFFFFFFFF has room for 65536 procedures.
constexpr uintptr_t kProcHandleBase = 0xFFFF0000u;

// "#32770" names the class of that atom, as the platform's own class names do.
bool NamesAtom(LPCSTR name, ATOM atom) {
  if (name[0] != '#' || !name[1]) return false;
  unsigned value = 0;
  for (const char* p = name + 1; *p; ++p) {
    // Testing the value before the next digit is added keeps it from wrapping: it can reach at
    // most 655359, which no atom equals.
    if (*p < '0' || *p > '9' || value > 0xFFFF) return false;
    value = value * 10 + static_cast<unsigned>(*p - '0');
  }
  return value == atom;
}

bool Matches(const WindowClass& c, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
  // A class registered by atom has no name, so text can reach it only in the "#number" form. Named
  // classes are compared by name, ignoring ASCII case.
  if (c.name.empty()) return NamesAtom(name, c.atom);
  return UpperAscii(name) == UpperAscii(c.name.c_str());
}

void FillInfo(const WindowClass& c, WNDCLASSEXA* out) {
  *out = c.info;
  out->cbSize = sizeof(WNDCLASSEXA);
  // The texts are borrowed from the class, not copied, so they last only as long as it does. The
  // pointers in the stored info came from the registering caller and may be dead by now, which is
  // why they are replaced.
  out->lpszClassName = c.name.c_str();
  out->lpszMenuName = c.menuIsId ? c.info.lpszMenuName : (c.menuName.empty() ? nullptr : c.menuName.c_str());
}

}  // namespace

std::string UpperAscii(const char* text) {
  std::string s(text ? text : "");
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

// Local classes of the instance first, then any class of another instance (the stand-in keeps one
// module space, so every class is as good as global).
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  EnsureSystemClasses();
  std::lock_guard<std::recursive_mutex> g(Lock());
  std::shared_ptr<WindowClass> any;
  for (auto& c : Classes().classes) {
    if (!Matches(*c, name)) continue;
    if (c->instance == instance) return c;
    // Remembers the first match from another instance, but keeps looking in case the caller's own
    // class comes later.
    if (!any) any = c;
  }
  return any;
}

WNDPROC ProcHandle(WNDPROC proc) {
  auto value = reinterpret_cast<uintptr_t>(proc);
  if (value <= 0xFFFFFFFFu) return proc;  // already fits (or is a handle)
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto& handles = ProcHandles();
  // Reusing an existing entry gives a procedure the same handle every time and keeps repeated
  // queries from growing the table.
  for (size_t i = 0; i < handles.size(); ++i)
    if (handles[i] == proc) return reinterpret_cast<WNDPROC>(kProcHandleBase + i);
  handles.push_back(proc);
  return reinterpret_cast<WNDPROC>(kProcHandleBase + handles.size() - 1);
}

TARVO_HOT WNDPROC ProcAddress(WNDPROC proc) {
  auto value = reinterpret_cast<uintptr_t>(proc);
  // Ordinary addresses leave here without taking the lock.
  if (value < kProcHandleBase || value > 0xFFFFFFFFu) return proc;
  std::lock_guard<std::recursive_mutex> g(Lock());
  size_t i = value - kProcHandleBase;
  // A value in the handle range that was never issued gives null, which CallProc answers with 0.
  return i < ProcHandles().size() ? ProcHandles()[i] : nullptr;
}

TARVO_HOT LRESULT CallProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Accepts an address or a handle. The lock taken for the look-up is released before the
  // procedure runs.
  proc = ProcAddress(proc);
  return proc ? proc(window, message, wParam, lParam) : 0;
}

}  // namespace tarvo::user

using namespace tarvo::user;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 ||
      (!IS_INTRESOURCE(wc->lpszClassName) && !*wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> g(Lock());
  for (auto& c : Classes().classes) {
    // A name is taken if the same instance registered it or if the existing class is global; two
    // instances may otherwise each have a local class of that name.
    if (Matches(*c, wc->lpszClassName) && (c->instance == wc->hInstance || (c->info.style & CS_GLOBALCLASS))) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = std::make_shared<WindowClass>();
  c->info = *wc;
  c->instance = wc->hInstance;
  if (IS_INTRESOURCE(wc->lpszClassName)) {
    // The given atom is kept and the name stays empty, which is how later code recognises such a
    // class. No new atom is used up.
    c->atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(wc->lpszClassName));
  } else {
    c->name = wc->lpszClassName;
    c->atom = Classes().nextAtom++;
  }
  c->menuIsId = wc->lpszMenuName && IS_INTRESOURCE(wc->lpszMenuName);
  // A text menu name is copied because the caller's buffer need not outlive this call; a resource
  // id stays in the info as it is.
  if (wc->lpszMenuName && !c->menuIsId) c->menuName = wc->lpszMenuName;
  c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  Classes().classes.push_back(c);
  return c->atom;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex{sizeof ex,          wc->style,       wc->lpfnWndProc, wc->cbClsExtra,
                 wc->cbWndExtra,     wc->hInstance,   wc->hIcon,       wc->hCursor,
                 wc->hbrBackground,  wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto& list = Classes().classes;
  for (auto it = list.begin(); it != list.end(); ++it) {
    // The instance must match exactly here, without the fallback to other instances that FindClass
    // has.
    if (!className || !Matches(**it, className) || (*it)->instance != instance) continue;
    if ((*it)->windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    // Drops only the table's reference; a caller still holding the shared pointer keeps the class
    // alive.
    list.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA wc) {
  auto c = FindClass(className, instance);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  FillInfo(*c, wc);
  return c->atom;
}

BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wc) {
  WNDCLASSEXA ex;
  // The whole structure is filled on success, so it needs no initial value.
  if (!wc || !GetClassInfoExA(instance, className, &ex)) return FALSE;
  *wc = WNDCLASSA{ex.style,  ex.lpfnWndProc,   ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                  ex.hIcon,  ex.hCursor,       ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

int WINAPI GetClassNameA(HWND window, LPSTR name, int size) {
  auto w = FindOrFail(window);
  if (!w || !name || size <= 0) return 0;
  // A class without a name is reported by its atom, such as "#32770".
  std::string text = w->cls->name.empty() ? "#" + std::to_string(w->cls->atom) : w->cls->name;
  // One byte is reserved for the terminator: "Button" with size 4 gives "But" and returns 3.
  size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(name, text.data(), n);
  name[n] = '\0';
  return static_cast<int>(n);
}

ULONG_PTR WINAPI GetClassLongPtrA(HWND window, int index) {
  auto w = FindOrFail(window);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> g(Lock());
  WindowClass& c = *w->cls;
  // The named indexes are negative; offsets from zero upwards address the class's extra bytes
  // below.
  switch (index) {
    case GCL_STYLE: return c.info.style;
    case GCL_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.info.lpfnWndProc);
    case GCL_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.info.hbrBackground);
    case GCL_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.info.hCursor);
    case GCL_HICON: return reinterpret_cast<ULONG_PTR>(c.info.hIcon);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.info.cbWndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.info.cbClsExtra);
    case GCW_ATOM: return c.atom;
    default: break;
  }
  // The whole DWORD must fit: with 8 extra bytes, offsets 0 to 4 are accepted.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(DWORD) <= c.extra.size()) {
    DWORD value;
    std::memcpy(&value, &c.extra[index], sizeof value);
    return value;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

ULONG_PTR WINAPI SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
  auto w = FindOrFail(window);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> g(Lock());
  WindowClass& c = *w->cls;
  // Read before anything is overwritten. This takes the lock a second time on the same thread,
  // which works because it is recursive.
  ULONG_PTR old = GetClassLongPtrA(window, index);
  switch (index) {
    case GCL_STYLE: c.info.style = static_cast<UINT>(value); return old;
    // Resolves a handle first, so the class stores the real address.
    case GCL_WNDPROC: c.info.lpfnWndProc = ProcAddress(reinterpret_cast<WNDPROC>(value)); return old;
    case GCL_HBRBACKGROUND: c.info.hbrBackground = reinterpret_cast<HBRUSH>(value); return old;
    case GCL_HCURSOR: c.info.hCursor = reinterpret_cast<HCURSOR>(value); return old;
    case GCL_HICON: c.info.hIcon = reinterpret_cast<HICON>(value); return old;
    // The atom and the extra-byte counts cannot be changed, so their indexes end in the error
    // below.
    default: break;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(DWORD) <= c.extra.size()) {
    auto v = static_cast<DWORD>(value);
    std::memcpy(&c.extra[index], &v, sizeof v);
    return old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

DWORD WINAPI GetClassLongA(HWND window, int index) {
  ULONG_PTR value = GetClassLongPtrA(window, index);
  // Must happen before the cast to DWORD, which would cut off the upper half of a 64-bit address.
  if (index == GCL_WNDPROC) value = reinterpret_cast<ULONG_PTR>(ProcHandle(reinterpret_cast<WNDPROC>(value)));
  return static_cast<DWORD>(value);
}

DWORD WINAPI SetClassLongA(HWND window, int index, LONG value) {
  LONG_PTR wide = static_cast<LONG_PTR>(value);
  // Going through DWORD avoids sign extension: the handle 0xFFFF0002 is a negative LONG and would
  // otherwise widen to 0xFFFFFFFFFFFF0002, outside the range ProcAddress recognises.
  if (index == GCL_WNDPROC) wide = static_cast<LONG_PTR>(static_cast<DWORD>(value));
  return static_cast<DWORD>(SetClassLongPtrA(window, index, wide));
}

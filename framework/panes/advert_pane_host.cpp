// The advert pane: the advert control hosted as a window, the page it starts with, and advert
// messages of the game server resolved to local pages or web addresses and shown by the control.
#include "advert_pane_host.h"

#include <cstdio>
#include <cstring>

#include "bounded_reader.h"
#include "control_call.h"
#include "helpers_path.h"
#include "helpers_text.h"
#include "platform_env.h"
#include "resource_check.h"
#include "small_helpers.h"

IMPLEMENT_DYNCREATE(CVAReZoro, CWnd)

namespace {

const CLSID kAdvertControlClass = {0x11DC869E, 0x8872, 0x401D, {0xBE, 0x9C, 0x8B, 0x13, 0x9E, 0x76, 0x67, 0x43}};

// Kinds from this value on are pop-ups; below it, pages in the pane.
constexpr DWORD kPopupKind = 0x100000;
constexpr DWORD kFieldSize = sizeof(TW_ADVERT_ENTRY::address1);

const BYTE kShowPageParams[] = VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I4 VTS_I4;

LPCSTR OrNull(const char* text) { return text[0] ? text : nullptr; }

// The built-in pages: an advert of one of these kinds names its page by its kind.
struct BuiltInPage {
  DWORD kind;
  LPCSTR page;
};
constexpr BuiltInPage kBuiltInPages[] = {{1003, "default_hzh.htm"}, {1004, "warning60.htm"}, {1006, "exitad.htm"},
                                         {1007, "exdlgad.htm"},     {1009, "default_hzh.htm"}};
// Any other page number's page.
constexpr char kOtherPage[] = "gg.htm";

const BuiltInPage* BuiltInPageOf(DWORD kind) {
  for (const BuiltInPage& page : kBuiltInPages)
    if (page.kind == kind) return &page;
  return nullptr;
}

bool IsBuiltInPage(DWORD kind) { return BuiltInPageOf(kind) != nullptr; }

//   0 header (8) | 8 kind u32 | 12 number u32 | 16 first page value u16 (high), second (low)
//   20 pop-up type u16 (high), seconds (low) | 24 unused u32 | 28 pop-up x u16 (high), y (low)
//   32 four text lengths u8 | 36 the four texts, unterminated, one after another
bool ReadAdvert(const TW_MSG* message, TW_ADVERT_ENTRY* entry) {
  const uint64_t size = MsgTotalSize(message->id, message->length);
  tarvo::kernel::BoundedReader in(reinterpret_cast<const uint8_t*>(message), static_cast<size_t>(size));
  in.Seek(8);
  entry->kind = in.U32();
  entry->number = in.U32();
  entry->secondPageValue = in.U16();
  entry->firstPageValue = in.U16();
  entry->popupSeconds = in.U16();
  entry->popupType = in.U16();
  in.Skip(4);
  entry->popupY = in.U16();
  entry->popupX = in.U16();
  BYTE lengths[4];
  in.Bytes(lengths, sizeof lengths);
  char* texts[] = {entry->address1, entry->address2, entry->popupPage, entry->text};
  // A text that runs past the record's end makes the whole record unusable.
  for (int i = 0; i < 4 && !in.Failed(); ++i) {
    texts[i][0] = 0;
    if (lengths[i] > in.Left()) in.Fail();
    else in.Text(texts[i], lengths[i] + 1u, lengths[i]);
  }
  return !in.Failed();
}

bool IsWebAddress(const char* text) {
  CString lower(text);
  lower.MakeLower();
  return lower.Find("http://") >= 0;
}

// The caller's fallback text when it gave one, else the built-in page of the kind.
void BuiltInOrFallback(char* text, DWORD kind, LPCSTR folder, LPCSTR fallback) {
  if (fallback) {
    lstrcpynA(text, fallback, kFieldSize);
    return;
  }
  char page[MAX_PATH];
  CVAReZoro::GetAdvertPageUrl(kind, page, folder);
  lstrcpynA(text, page, kFieldSize);
}

// A local page of the advert's folder as its file address; the fallback (or the built-in page)
// when the file is not there.
void ResolveLocalPage(char* text, const TW_ADVERT_ENTRY& entry, LPCSTR folder, LPCSTR fallback) {
  const int number = static_cast<int>(entry.number);
  char path[MAX_PATH];
  const bool fits = FormatFits(path, sizeof path, "%s\\Advert\\%0d\\%s", folder, number, text);
  char* query = std::strchr(path, '?');
  if (query && query != path) *query = 0;
  for (size_t n = std::strlen(path); n > 0 && path[n - 1] == ' '; --n) path[n - 1] = 0;
  char url[kFieldSize];
  // A path or an address too long for its buffer is taken as not there.
  if (fits && PathExists(path) && FormatFits(url, sizeof url, "file://%s\\Advert\\%0d\\%s", folder, number, text))
    std::memcpy(text, url, sizeof url);
  else
    BuiltInOrFallback(text, entry.kind, folder, fallback);
}

void FillNames(char* text, LPCSTR userName, LPCSTR nickName) {
  CString filled(text);
  filled.Replace("%1", userName);
  filled.Replace("%2", nickName);
  lstrcpynA(text, filled, kFieldSize);
}

}  // namespace

CVAReZoro::CVAReZoro() {
  VersionInfo version;
  InitVersionInfo(&version);
  LoadSharedFileVersion(&version, "VAReZoro.ocx", nullptr);
  m_bNewControl = IsVersionAtLeast(&version, "2.2.0.0");
  FreeVersionInfo(&version);
}

CVAReZoro::~CVAReZoro() { DestroyWindow(); }

BOOL CVAReZoro::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID, void*) {
  return CreateControl(kAdvertControlClass, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CVAReZoro::ShowPage(LPCSTR page, BOOL navigate) {
  if (!page || !page[0]) return FALSE;
  m_bPageShown = TRUE;
  if (!m_bNewControl) {
    if (navigate) ShowLocalPage(page);
    return FALSE;
  }
  // The control reads the page where it stands: it runs in this process.
  static const BYTE kSetPage[] = VTS_I4 VTS_I4 VTS_PI1;
  InvokeHelper(kAdvertSetPage, DISPATCH_METHOD, VT_EMPTY, nullptr, kSetPage, LONG{1}, LONG{0}, const_cast<LPSTR>(page));
  if (navigate)
    InvokeHelper(kAdvertShowPage, DISPATCH_METHOD, VT_EMPTY, nullptr, kShowPageParams, LONG{0}, nullptr, nullptr,
                 nullptr, LONG{0}, LONG{0});
  return TRUE;
}

void CVAReZoro::ShowLocalPage(LPCSTR page) {
  char local[MAX_PATH];
  lstrcpynA(local, page, MAX_PATH);
  char* dot = std::strrchr(local, '.');
  if (!dot || static_cast<size_t>(dot - local) + 5 > sizeof local) return;
  std::strcpy(dot, ".htm");
  if (FileExists(local)) Navigate(local);
}

void CVAReZoro::Navigate(LPCSTR address) {
  InvokeHelper(kAdvertShowPage, DISPATCH_METHOD, VT_EMPTY, nullptr, kShowPageParams, LONG{0}, address, nullptr,
               nullptr, LONG{0}, LONG{0});
}

void CVAReZoro::GetAdvertPageUrl(DWORD pageNumber, LPSTR out, LPCSTR folder) {
  const BuiltInPage* builtIn = BuiltInPageOf(pageNumber);
  const LPCSTR page = builtIn ? builtIn->page : kOtherPage;
  std::snprintf(out, MAX_PATH, "file://%s\\%s", folder, page);
}

std::unique_ptr<TW_ADVERT_ENTRY> CVAReZoro::ResolveAdvertEntry(const TW_MSG* message, LPCSTR userName,
                                                               LPCSTR nickName, LPCSTR fallback) {
  if (!message) return nullptr;
  char folder[MAX_PATH] = "";
  GetGameInstallPath("Share", folder);
  auto entry = std::make_unique<TW_ADVERT_ENTRY>();
  if (!ReadAdvert(message, entry.get())) return nullptr;
  char* texts[] = {entry->address1, entry->address2, entry->popupPage, entry->text};
  for (int i = 0; i < 3; ++i) {
    char* text = texts[i];
    if (i == 0 && !text[0] && (entry->kind < 3 || IsBuiltInPage(entry->kind))) {
      BuiltInOrFallback(text, entry->kind, folder, fallback);
      continue;
    }
    if (text[0] && !IsWebAddress(text)) ResolveLocalPage(text, *entry, folder, fallback);
  }
  if (userName && nickName)
    for (char* text : texts) FillNames(text, userName, nickName);
  return entry;
}

namespace {

// A page in the pane; the text goes over in the client's code page when that is not the
// control's own.
void ShowInPane(CVAReZoro* control, TW_ADVERT_ENTRY& entry) {
  if (g_nClientCodePage == 950 && g_pfnTranStrCodePage && entry.text[0]) {
    char converted[kFieldSize * 2];
    if (g_pfnTranStrCodePage(entry.text, converted, 936, 950, 0x5F5F) >= 0)
      lstrcpynA(entry.text, converted, kFieldSize);
  }
  control->InvokeHelper(kAdvertShowPage, DISPATCH_METHOD, VT_EMPTY, nullptr, kShowPageParams,
                        static_cast<LONG>(entry.number), OrNull(entry.address1), OrNull(entry.address2),
                        OrNull(entry.text), static_cast<LONG>(entry.secondPageValue),
                        static_cast<LONG>(entry.firstPageValue));
}

void ShowPopup(CVAReZoro* control, const TW_ADVERT_ENTRY& entry) {
  const LONG number = static_cast<LONG>(entry.number);
  const LONG x = entry.popupX, y = entry.popupY;
  const LONG milliseconds = LONG{entry.popupSeconds} * 1000;
  const bool placed = x != 0 || y != 0;
  switch (entry.popupType) {
    case 1:
    case 2: {
      static const BYTE kParams[] = VTS_I4 VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
      CWnd* main = AfxGetMainWnd();
      const LONG window = placed && main ? static_cast<LONG>(reinterpret_cast<UINT_PTR>(main->GetSafeHwnd())) : 0;
      control->InvokeHelper(kAdvertPopupAt, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, number, entry.popupPage,
                            LONG{4}, window, placed ? x : 0, placed ? y : 0, milliseconds,
                            LONG{entry.popupType == 2});
      break;
    }
    case 3:
    case 4:
      if (!placed) {
        static const BYTE kParams[] = VTS_I4 VTS_BSTR VTS_I4 VTS_I4 VTS_I4;
        control->InvokeHelper(kAdvertPopup, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, number, entry.popupPage,
                              LONG{0}, LONG{20}, milliseconds);
      } else {
        static const BYTE kParams[] = VTS_I4 VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
        control->InvokeHelper(kAdvertPopupPlace, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, number,
                              entry.popupPage, x, y, LONG{20}, milliseconds, LONG{entry.popupType == 4});
      }
      break;
    default: break;
  }
}

}  // namespace

void CVAReZoro::ShowAdvertEntry(const TW_MSG* message, LPCSTR userName, LPCSTR nickName, CVAReZoro* control) {
  if (!control || !control->CanShowAdverts()) return;
  auto entry = ResolveAdvertEntry(message, userName, nickName, control->IsNewPageShown() ? "" : nullptr);
  if (!entry) return;
  // A control that refuses an advert loses only that advert.
  TryControlCall([&] {
    if (entry->kind < kPopupKind) ShowInPane(control, *entry);
    else if (entry->popupPage[0]) ShowPopup(control, *entry);
  });
}

void CVAReZoro::DispatchAdvertMessage(const TW_MSG* message, LPCSTR userName, LPCSTR nickName,
                                      std::span<CVAReZoro* const> controls) {
  if (!message || MsgTotalSize(message->id, message->length) < 12) return;
  const DWORD kind = message->result;  // the word after the 8-byte header
  for (CVAReZoro* control : controls) {
    if (!control) continue;
    LONG position = 0;
    if (!TryControlCall([&] {
          control->InvokeHelper(kAdvertPosition, DISPATCH_METHOD, VT_I4, &position,
                                reinterpret_cast<const BYTE*>(VTS_NONE));
        }))
      continue;
    if (static_cast<DWORD>(position) == kind) ShowAdvertEntry(message, userName, nickName, control);
  }
}

// The common dialogs without a person to ask: file names, colours and folders come from the
// answers a test scripted (none: cancelled), with the platform's checks and results, and each
// dialog shown is recorded. The folder browser's callback gets a real window to talk to.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "dialog_internal.h"
#include "win_commdlg.h"
#include "win_files.h"

struct ITEMIDLIST {
  char path[MAX_PATH];
};

namespace tarvo::user {
namespace {

struct CommonState {
  std::mutex lock;
  std::deque<std::optional<std::string>> answers;
  std::vector<ShownCommonDialog> shown;
  DWORD lastError = 0;
};

CommonState& State() {
  static auto* state = new CommonState;
  return *state;
}

std::optional<std::string> NextAnswer() {
  CommonState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.answers.empty()) return std::nullopt;
  auto answer = s.answers.front();
  s.answers.pop_front();
  return answer;
}

void Record(ShownCommonDialog shown) {
  std::lock_guard<std::mutex> g(State().lock);
  State().shown.push_back(std::move(shown));
}

void SetError(DWORD error) {
  std::lock_guard<std::mutex> g(State().lock);
  State().lastError = error;
}

// A filter is pairs of zero-ended texts ending with an empty one.
std::string FilterText(LPCSTR filter) {
  std::string out;
  for (const char* p = filter; p && *p; p += std::strlen(p) + 1) {
    if (!out.empty()) out += '|';
    out += p;
  }
  return out;
}

bool Exists(const std::string& path, bool folder) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return !folder || (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
}

// Writes the chosen path back as the platform does: the file, its title and the offsets of the
// name and extension; a buffer too small gets the size it needs in its first two bytes.
BOOL Answer(LPOPENFILENAMEA ofn, std::string path) {
  size_t slash = path.find_last_of('\\');
  size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  if (ofn->lpstrDefExt && *ofn->lpstrDefExt && path.find('.', nameAt) == std::string::npos)
    path += std::string(".") + ofn->lpstrDefExt;
  if (path.size() + 1 > ofn->nMaxFile) {
    if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
      auto need = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
      std::memcpy(ofn->lpstrFile, &need, sizeof need);
    }
    SetError(FNERR_BUFFERTOOSMALL);
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  size_t dot = path.find_last_of('.');
  ofn->nFileOffset = static_cast<WORD>(nameAt);
  ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameAt ? dot + 1 : 0);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
    std::string title = path.substr(nameAt);
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = '\0';
  }
  return TRUE;
}

BOOL FileDialog(LPOPENFILENAMEA ofn, CommonDialog kind) {
  SetError(0);
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEA) || !ofn->lpstrFile) {
    SetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  ShownCommonDialog shown{kind, ofn->lpstrTitle ? ofn->lpstrTitle : "", ofn->lpstrFile, FilterText(ofn->lpstrFilter),
                          ofn->Flags, ""};
  auto answer = NextAnswer();
  // The dialog itself refuses what a person could not choose: a file that must exist and does
  // not, a folder that is not there.
  bool ok = answer.has_value();
  if (ok && (ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(*answer, false)) ok = false;
  if (ok && (ofn->Flags & OFN_PATHMUSTEXIST) && !Exists(FolderOf(*answer), true)) ok = false;
  BOOL result = ok && Answer(ofn, *answer);
  if (result) shown.answer = ofn->lpstrFile;
  Record(shown);
  return result;
}

struct Browse {
  std::string selection;
};

INT_PTR CALLBACK BrowseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* browse = reinterpret_cast<Browse*>(GetWindowLongPtrA(window, DWLP_USER));
  if (browse && message == BFFM_SETSELECTIONA && lParam) {
    if (wParam) browse->selection = reinterpret_cast<LPCSTR>(lParam);
    else browse->selection = reinterpret_cast<const ITEMIDLIST*>(lParam)->path;
    return TRUE;
  }
  return FALSE;
}

std::string Hex(COLORREF c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

bool ParseColour(const std::string& text, COLORREF* out) {
  if (text.size() != 7 || text[0] != '#') return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
  if (*end) return false;
  *out = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  return true;
}

}  // namespace

void ScriptCommonDialogAnswer(std::optional<std::string> answer) {
  std::lock_guard<std::mutex> g(State().lock);
  State().answers.push_back(std::move(answer));
}

std::vector<ShownCommonDialog> ShownCommonDialogs() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().shown;
}

void ResetCommonDialogs() {
  std::lock_guard<std::mutex> g(State().lock);
  State().answers.clear();
  State().shown.clear();
}

}  // namespace tarvo::user

using namespace tarvo::user;

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) { return FileDialog(ofn, CommonDialog::Open); }
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) { return FileDialog(ofn, CommonDialog::Save); }

DWORD WINAPI CommDlgExtendedError() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().lastError;
}

BOOL WINAPI ChooseColorA(LPCHOOSECOLORA cc) {
  SetError(0);
  if (!cc || cc->lStructSize < sizeof(CHOOSECOLORA)) {
    SetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  COLORREF start = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
  ShownCommonDialog shown{CommonDialog::Colour, "", Hex(start), "", cc->Flags, ""};
  auto answer = NextAnswer();
  COLORREF chosen = 0;
  BOOL ok = answer && ParseColour(*answer, &chosen);
  if (ok) {
    cc->rgbResult = chosen;
    shown.answer = Hex(chosen);
  }
  Record(shown);
  return ok;
}

LPITEMIDLIST WINAPI SHBrowseForFolderA(LPBROWSEINFOA info) {
  if (!info) return nullptr;
  Browse browse;
  HWND window = CreateWindowExA(0, WC_DIALOG, info->lpszTitle ? info->lpszTitle : "", WS_POPUP, 0, 0, 0, 0,
                                info->hwndOwner, nullptr, nullptr, nullptr);
  if (window) {
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(&browse));
    SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(BrowseProc));
    if (info->lpfn) info->lpfn(window, BFFM_INITIALIZED, 0, info->lParam);
  }
  ShownCommonDialog shown{CommonDialog::Folder, info->lpszTitle ? info->lpszTitle : "", browse.selection, "",
                          info->ulFlags, ""};
  auto answer = NextAnswer();
  LPITEMIDLIST list = nullptr;
  if (answer && answer->size() < MAX_PATH && Exists(*answer, true)) {
    list = static_cast<LPITEMIDLIST>(CoTaskMemAlloc(sizeof(ITEMIDLIST)));
    std::memcpy(list->path, answer->c_str(), answer->size() + 1);
    if (info->lpfn && window) info->lpfn(window, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list), info->lParam);
    if (info->pszDisplayName) {
      size_t slash = answer->find_last_of('\\');
      std::string name = slash == std::string::npos ? *answer : answer->substr(slash + 1);
      std::snprintf(info->pszDisplayName, MAX_PATH, "%s", name.c_str());
    }
    shown.answer = *answer;
  }
  if (window) DestroyWindow(window);
  Record(shown);
  return list;
}

BOOL WINAPI SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) {
  if (!list || !path) return FALSE;
  std::memcpy(path, list->path, std::strlen(list->path) + 1);
  return TRUE;
}

void WINAPI ILFree(LPITEMIDLIST list) { CoTaskMemFree(list); }

LPVOID WINAPI CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes ? bytes : 1); }
void WINAPI CoTaskMemFree(LPVOID block) { std::free(block); }

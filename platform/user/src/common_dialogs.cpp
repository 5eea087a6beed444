// The common dialogs: file names, colours and folders come from the answers a test scripted, else
// from a person at a display through a simple dialog of ours, else the dialog is cancelled; the
// platform's checks and results apply either way, and each dialog shown is recorded. The folder
// browser's callback gets a real window to talk to.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>

#include "dialog_internal.h"
#include "dialog_template.h"
#include "user_events.h"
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

// What a person is asked: the caption, a line saying what to give, the text to start from, and
// the check of a choice: nothing when it is taken, else why the platform's dialog would refuse it
// (an empty reason: refused without a word). A refusal keeps the dialog open.
struct Prompt {
  HWND owner = nullptr;
  std::string caption;
  std::string label;
  std::string initial;
  std::function<std::optional<std::string>(HWND dialog, const std::string& text)> refusal;
  std::string answer;
};

constexpr int kPromptLabel = 0x442;
constexpr int kPromptEdit = 0x480;

INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    // A path cannot be longer; a longer line would be cut to another name when read back.
    SendDlgItemMessageA(dialog, kPromptEdit, EM_LIMITTEXT, MAX_PATH - 1, 0);
    // The limit holds for typing only: a longer starting text is cut here, where it shows.
    std::string initial = reinterpret_cast<Prompt*>(lParam)->initial.substr(0, MAX_PATH - 1);
    SetDlgItemTextA(dialog, kPromptEdit, initial.c_str());
    return TRUE;  // the focus goes to the edit, its text selected
  }
  auto* prompt = reinterpret_cast<Prompt*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (message != WM_COMMAND || !prompt) return FALSE;
  if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  if (LOWORD(wParam) != IDOK) return TRUE;
  char text[MAX_PATH] = "";
  GetDlgItemTextA(dialog, kPromptEdit, text, sizeof text);
  if (auto reason = prompt->refusal(dialog, text)) {
    if (!reason->empty()) MessageBoxA(dialog, reason->c_str(), prompt->caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    DialogSetFocus(dialog, GetDlgItem(dialog, kPromptEdit));
    return TRUE;
  }
  prompt->answer = text;
  EndDialog(dialog, IDOK);
  return TRUE;
}

// Our own dialog for a person: the line, the edit, OK and Cancel.
std::optional<std::string> AskPerson(Prompt& prompt) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.title = prompt.caption;
  t.cx = 260;
  t.cy = 66;
  t.hasFont = true;
  t.pointSize = 9;
  t.face = "宋体";
  t.items = {
      ControlItem("Static", prompt.label, SS_LEFT | SS_NOPREFIX, kPromptLabel, 7, 7, 246, 10),
      ControlItem("Edit", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, kPromptEdit, 7, 20, 246, 13),
      ControlItem("Button", "确定", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, 149, 44, 50, 14),
      ControlItem("Button", "取消", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 203, 44, 50, 14),
  };
  HWND owner = prompt.owner && IsWindow(prompt.owner) ? GetAncestor(prompt.owner, GA_ROOT) : nullptr;
  HWND dialog = BuildDialog(t, nullptr, owner, PromptProc, reinterpret_cast<LPARAM>(&prompt), true);
  if (!dialog || RunModal(dialog, owner) != IDOK) return std::nullopt;
  return prompt.answer;
}

// The next scripted answer (a scripted nothing cancels); without one, the person's, if there is
// a person at the display to ask.
std::optional<std::string> NextAnswer(Prompt& prompt) {
  CommonState& s = State();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.answers.empty()) {
      auto answer = s.answers.front();
      s.answers.pop_front();
      return answer;
    }
  }
  if (!PersonPresent()) return std::nullopt;
  return AskPerson(prompt);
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

// The dialog itself refuses what a person could not choose: a file that must exist and does not,
// a folder that is not there. Why, in the platform's words; nothing when the path may be chosen.
std::optional<std::string> FileRefusal(DWORD flags, const std::string& path) {
  if ((flags & OFN_FILEMUSTEXIST) && !Exists(path, false)) return path + "\n找不到文件。\n请检查文件名是否正确。";
  if ((flags & OFN_PATHMUSTEXIST) && !Exists(FolderOf(path), true)) return path + "\n路径不存在。\n请检查路径是否正确。";
  return std::nullopt;
}

// The full path a typed name stands for, as the dialog returns it: a name without a folder lies in
// the starting folder (else the current one), and one without an extension gets the default.
std::string FullPath(const OPENFILENAMEA* ofn, std::string path) {
  bool rooted = (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
  if (!path.empty() && !rooted) {
    std::string folder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    if (folder.empty()) {
      char current[MAX_PATH] = "";
      GetCurrentDirectoryA(sizeof current, current);
      folder = current;
    }
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    path = folder + path;
  }
  std::replace(path.begin(), path.end(), '/', '\\');  // the answer names folders with '\\' only
  size_t slash = path.find_last_of("\\/");
  size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  if (ofn->lpstrDefExt && *ofn->lpstrDefExt && path.find('.', nameAt) == std::string::npos)
    path += std::string(".") + ofn->lpstrDefExt;
  return path;
}

// Writes the chosen path back as the platform does: the file, its title and the offsets of the
// name and extension; a buffer too small gets the size it needs in its first two bytes.
BOOL Answer(LPOPENFILENAMEA ofn, const std::string& path) {
  size_t slash = path.find_last_of('\\');
  size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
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
  std::string label = "文件名:";
  if (!shown.filter.empty()) label = "文件名 (" + shown.filter.substr(0, shown.filter.find('|')) + "):";
  Prompt prompt{ofn->hwndOwner, ofn->lpstrTitle ? ofn->lpstrTitle : (kind == CommonDialog::Open ? "打开" : "另存为"),
                label, ofn->lpstrFile};
  prompt.refusal = [ofn, kind](HWND dialog, const std::string& text) -> std::optional<std::string> {
    if (text.empty()) return "";
    std::string path = FullPath(ofn, text);
    if (auto reason = FileRefusal(ofn->Flags, path)) return reason;
    if (kind == CommonDialog::Save && (ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(path, false) &&
        MessageBoxA(dialog, (path + " 已存在。\n要替换它吗?").c_str(), "确认另存为", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return "";
    return std::nullopt;
  };
  auto answer = NextAnswer(prompt);
  if (answer) answer = FullPath(ofn, *answer);
  bool ok = answer && !FileRefusal(ofn->Flags, *answer);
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
  COLORREF chosen = 0;
  Prompt prompt{cc->hwndOwner, "颜色", "颜色 (#RRGGBB):", Hex(start)};
  prompt.refusal = [&chosen](HWND, const std::string& text) -> std::optional<std::string> {
    if (ParseColour(text, &chosen)) return std::nullopt;
    return "请以 #RRGGBB 的形式输入颜色,如 #FF8000。";
  };
  auto answer = NextAnswer(prompt);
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
  auto chosen = [](const std::string& folder) { return folder.size() < MAX_PATH && Exists(folder, true); };
  Prompt prompt{info->hwndOwner, "浏览文件夹", info->lpszTitle ? info->lpszTitle : "选择文件夹:", browse.selection};
  prompt.refusal = [&chosen](HWND, const std::string& folder) -> std::optional<std::string> {
    if (chosen(folder)) return std::nullopt;
    return folder.empty() ? "" : folder + "\n文件夹不存在。";
  };
  auto answer = NextAnswer(prompt);
  LPITEMIDLIST list = nullptr;
  if (answer && chosen(*answer)) {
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

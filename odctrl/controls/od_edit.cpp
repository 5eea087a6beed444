// CODEdit: the theme's class values, creation (also in place of a dialog item), the text and
// selection operations, the clipboard, and the standard text messages.
#include "od_edit.h"

#include <algorithm>
#include <cstring>

#include "od_theme.h"

IMPLEMENT_DYNAMIC(CODEdit, CWnd)

namespace {

constexpr char kEditSection[] = "ODEdit";
constexpr char kClassName[] = "ODEDIT";
// Theme keys of the numbers, by Value; the caret's colour and width are not read.
constexpr const char* kValueKeys[CODEdit::kValues] = {
    "DisableTextColor", "TextColor", "DisableBkgndColor", "BkgndColor", "SelTextColor", "SelBkgndColor",
    nullptr,            "BorderColor", nullptr,           "BorderWidth", "UsePwdImg", "BkMode"};
constexpr const char* kTextKeys[CODEdit::kTexts] = {"TextFont", "BkImg",     "PwdImg",    "MenuCut",
                                                    "MenuCopy", "MenuPaste", "MenuClear", "MenuSelAll"};

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT))
    if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = bytes;
      GlobalUnlock(data);
    }
  CloseClipboard();
  return text;
}

}  // namespace

int CODEdit::s_values[kValues] = {
    static_cast<int>(GetSysColor(COLOR_WINDOWTEXT)), static_cast<int>(GetSysColor(COLOR_WINDOWTEXT)),
    static_cast<int>(GetSysColor(COLOR_GRAYTEXT)),   static_cast<int>(GetSysColor(COLOR_WINDOW)),
    static_cast<int>(GetSysColor(COLOR_WINDOW)),     static_cast<int>(GetSysColor(COLOR_HIGHLIGHT)),
    static_cast<int>(GetSysColor(COLOR_WINDOWTEXT)), static_cast<int>(GetSysColor(COLOR_WINDOWTEXT)),
    1, 1, 0, 0};
char CODEdit::s_chPassword = '*';
std::string CODEdit::s_texts[kTexts] = {"", "", "", "剪切", "复制", "粘贴", "删除", "全选"};

void CODEdit::LoadThemeSettings() {
  for (int i = 0; i < kValues; ++i)
    if (kValueKeys[i]) s_values[i] = ODGetInt(kEditSection, kValueKeys[i], s_values[i]);
  for (int i = 0; i < kValues; ++i)
    if (kValueKeys[i] && std::strstr(kValueKeys[i], "Color")) s_values[i] = ODGetColor(kEditSection, kValueKeys[i], s_values[i]);
  char value[129] = {};
  const char password[2] = {s_chPassword, 0};
  ODGetString(kEditSection, "PwdChar", password, value, sizeof value);
  if (value[0]) s_chPassword = value[0];
  for (int i = 0; i < kTexts; ++i) {
    ODGetString(kEditSection, kTextKeys[i], s_texts[i].c_str(), value, sizeof value);
    s_texts[i] = value;
  }
}

CODEdit::CODEdit()
    : m_backImage(this, kBackImageTimer, TRUE), m_passwordImage(this, kPasswordImageTimer, TRUE) {
  std::copy(std::begin(s_values), std::end(s_values), m_values);
  m_chPassword = s_chPassword;
  std::copy(std::begin(s_texts), std::end(s_texts), m_texts);
  m_font = ODDefaultFont(-12);
  // Double clicks select everything, so the class asks for them.
  ODRegisterControlClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

CODEdit::~CODEdit() {
  m_backImage.Clear();
  m_passwordImage.Clear();
  if (GetSafeHwnd()) DestroyWindow();
}

// ---- creation ----

BOOL CODEdit::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                     void* context) {
  m_nStyle = style;
  ApplyTheme();
  if (!CWnd::Create(kClassName, windowName, style & ~WS_BORDER, rect, parent, id, context)) return FALSE;
  return TRUE;
}

// Everything a new edit window needs, however it was made.
int CODEdit::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  ModifyStyle(WS_BORDER, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
  m_nStyle = static_cast<DWORD>(GetStyle());
  SetUp();
  return 0;
}

void CODEdit::SetUp() {
  ApplyTheme();
  TakeFont();
  m_backImage.SetDrawMode(CODImage::kTiled);
  m_backImage.SetOwner(this, kBackImageTimer, TRUE);
  m_passwordImage.SetOwner(this, kPasswordImageTimer, TRUE);
  PlayImages();
  ODMarkWindow(m_hWnd, kODEditMark);
}

// Pictures of several frames move on the edit's timers 9002 and 9003; before the window exists
// there is no timer to run them on (they would start a thread of their own).
void CODEdit::PlayImages() {
  if (!GetSafeHwnd()) return;
  m_passwordImage.StartAnimation();
  m_backImage.StartAnimation();
}

void CODEdit::TakeFont() {
  if (m_bFontSet) return;
  HFONT font = nullptr;
  HWND parent = ::GetParent(m_hWnd);
  for (HWND up = parent; up; up = ::GetParent(up)) {
    char name[16] = {};
    GetClassNameA(up, name, sizeof name);
    if (std::strcmp(name, WC_DIALOG_NAME) != 0) continue;
    font = reinterpret_cast<HFONT>(::SendMessageA(up, WM_GETFONT, 0, 0));
    break;  // the nearest dialog decides, with a font or without
  }
  if (!font) font = reinterpret_cast<HFONT>(::SendMessageA(parent ? parent : m_hWnd, WM_GETFONT, 0, 0));
  LOGFONTA taken{};
  if (font && GetObjectA(font, sizeof taken, &taken) == sizeof taken) m_font = taken;
  else if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof taken, &taken, 0)) m_font = taken;
}

CWnd* CODEdit::CreateFromDlgItem(DWORD style, UINT id, CWnd* parent) {
  if (!parent || !parent->GetSafeHwnd()) return nullptr;
  HWND item = ::GetDlgItem(parent->GetSafeHwnd(), static_cast<int>(id));
  if (!item) return nullptr;
  RECT rect{};
  ::GetWindowRect(item, &rect);
  ::MapWindowPoints(nullptr, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
  if (!Create(style, rect, parent, id)) return nullptr;
  ::SetWindowPos(m_hWnd, item, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
  ::DestroyWindow(item);
  return this;
}

CWnd* CODEdit::ReplaceWindow(HWND window) {
  if (!::IsWindow(window)) return nullptr;
  const auto style = static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE));
  return CreateFromDlgItem(style, static_cast<UINT>(::GetDlgCtrlID(window)), CWnd::FromHandle(::GetParent(window)));
}

// ---- theme ----

void CODEdit::CopyClassValues() {
  for (int i = 0; i < kValues; ++i)
    if (!m_valueSet[i]) m_values[i] = s_values[i];
  if (!m_bPasswordSet) m_chPassword = s_chPassword;
  for (int i = 0; i < kTexts; ++i)
    if (!m_textSet[i]) m_texts[i] = s_texts[i];
}

void CODEdit::ApplyTheme() {
  CopyClassValues();
  const int width = std::max(m_values[kBorderWidth], 0);
  m_nTextLeft = m_nTextTop = width / 2 + 2;
  m_border.SetBorderColor(static_cast<COLORREF>(m_values[kBorderColour]), 0);
  const int widths[4] = {width, width, width, width};
  m_border.SetBorderWidths(widths, nullptr);
  LoadImages();
  if (m_values[kBackMode] == 2 && GetSafeHwnd() && GetParent()) {
    m_snapshot.Reset();
    RECT rect{};
    GetWindowRect(&rect);
    GetParent()->ScreenToClient(&rect);
    GetParent()->InvalidateRect(&rect, FALSE);
  }
}

void CODEdit::LoadImages() {
  if (IsPassword() && m_values[kUsePasswordImage]) {
    m_passwordImage.Clear();
    ODLoadImageFromSpec(m_texts[kPasswordImageSpec].c_str(), &m_passwordImage);
  } else {
    m_passwordImage.Clear();
  }
  m_backImage.Clear();
  if (m_values[kBackMode] == 1) {
    ODLoadImageFromSpec(m_texts[kBackImageSpec].c_str(), &m_backImage);
    m_backImage.SetDrawMode(CODImage::kTiled);
  }
  PlayImages();
}

// ---- setters ----

void CODEdit::SetReadOnly(BOOL on) { m_nStyle = on ? (m_nStyle | ES_READONLY) : (m_nStyle & ~ES_READONLY); }

void CODEdit::SetFont(const LOGFONTA& font, BOOL redraw) {
  m_font = font;
  m_bFontSet = TRUE;
  if (redraw && GetSafeHwnd()) Invalidate(FALSE);
}

void CODEdit::SetBorder(int width, COLORREF colour) {
  if (colour != 0xFFFFFFFF) {
    m_values[kBorderColour] = static_cast<int>(colour);
    m_valueSet[kBorderColour] = TRUE;
    m_border.SetBorderColor(colour, 0);
  }
  if (width >= 0) {
    const int old = std::max(m_values[kBorderWidth], 0);
    m_values[kBorderWidth] = width;
    m_valueSet[kBorderWidth] = TRUE;
    m_nTextLeft += width / 2 - old / 2;
    m_nTextTop += width / 2 - old / 2;
    const int widths[4] = {width, width, width, width};
    m_border.SetBorderWidths(widths, nullptr);
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
}

BOOL CODEdit::SetUsePasswordImage(BOOL on) {
  const BOOL old = m_values[kUsePasswordImage];
  m_values[kUsePasswordImage] = on;
  m_valueSet[kUsePasswordImage] = TRUE;
  m_passwordImage.Clear();
  if (on) ODLoadImageFromSpec(m_texts[kPasswordImageSpec].c_str(), &m_passwordImage);
  PlayImages();
  if (GetSafeHwnd()) Invalidate(FALSE);
  return old;
}

int CODEdit::SetBackMode(int mode) {
  const int old = m_values[kBackMode];
  m_values[kBackMode] = mode;
  m_valueSet[kBackMode] = TRUE;
  m_backImage.Clear();
  if (mode == 1 && !m_texts[kBackImageSpec].empty()) {
    ODLoadImageFromSpec(m_texts[kBackImageSpec].c_str(), &m_backImage);
    m_backImage.SetDrawMode(CODImage::kTiled);
  }
  PlayImages();
  if (mode != old && GetSafeHwnd()) Invalidate(FALSE);
  return old;
}

LPCSTR CODEdit::SetTooltipText(LPCSTR text) {
  m_tooltipText = text ? text : "";
  if (!m_tooltip.GetSafeHwnd() && GetSafeHwnd()) {
    if (m_tooltip.Create(this, FALSE)) {
      m_tooltip.AddTool(m_hWnd, m_tooltipText.c_str());
      m_tooltip.SendMessage(1048, 0, 300);  // the widest tip
    }
  } else if (m_tooltip.GetSafeHwnd()) {
    m_tooltip.UpdateTipText(m_tooltipText.c_str(), m_hWnd, 0);
  }
  return m_tooltipText.c_str();
}

void CODEdit::NotifyChange() {
  CWnd* parent = GetParent();
  if (!parent) return;
  parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- text and selection ----

void CODEdit::SetText(LPCSTR text) {
  if (!text) return;
  ClearSel();
  std::string value = text;
  const size_t first = value.find_first_not_of("\r\n");
  value = first == std::string::npos ? std::string() : value.substr(first);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
  m_text = value;
  m_pending = kNoLead;
  MoveCaret(static_cast<int>(m_text.size()), false);
}

void CODEdit::InsertText(LPCSTR text, int position) {
  if (!text) return;
  const int length = static_cast<int>(m_text.size());
  Insert(text, position > 0 && position <= length ? position : m_nCaret);
}

// Puts bytes in at `at`; the caret moves on by their length from where it was.
void CODEdit::Insert(const std::string& bytes, int at) {
  m_text.insert(static_cast<size_t>(at), bytes);
  MoveCaret(m_nCaret + static_cast<int>(bytes.size()), false);
}

void CODEdit::ClearSel() {
  m_nSelStart = m_nSelAnchor = -1;
  m_nSelLen = 0;
}

// The selection from `anchor` to `caret` (towards the start when caret < anchor).
void CODEdit::Select(int anchor, int caret) {
  if (anchor == caret) {
    ClearSel();
    return;
  }
  m_nSelAnchor = anchor;
  m_nSelLen = caret - anchor;
  m_nSelStart = std::min(anchor, caret);
}

void CODEdit::SetSel(int start, int end) {
  const int length = static_cast<int>(m_text.size());
  // A start at or past the end selects nothing: the old selection must not stay behind.
  if (start < 0 || start >= length) {
    ClearSel();
    if (GetSafeHwnd()) Invalidate(FALSE);
    return;
  }
  int count = end == -1 ? length - start : (end >= start ? std::min(end - start + 1, length - start) : 0);
  Select(start, start + count);
  if (HasSel()) MoveCaret(start + count, true);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CODEdit::GetSel(int* start, int* end) const {
  if (start) *start = m_nSelStart;
  if (end) *end = m_nSelStart + std::abs(m_nSelLen) - 1;
}

void CODEdit::GetSelText(std::string* out) const {
  if (!out) return;
  *out = HasSel() ? m_text.substr(static_cast<size_t>(m_nSelStart), static_cast<size_t>(std::abs(m_nSelLen))) : "";
}

void CODEdit::DeleteSel() {
  if (!HasSel()) return;
  const int start = m_nSelStart;
  m_text.erase(static_cast<size_t>(start), static_cast<size_t>(std::abs(m_nSelLen)));
  ClearSel();
  m_nCaret = start;
}

void CODEdit::Clear() {
  // A read-only edit keeps its text, also when the menu or a message asks to delete.
  if (IsReadOnly() || !HasSel()) return;
  DeleteSel();
  MoveCaret(m_nCaret, false);
}

void CODEdit::Copy() {
  if (!HasSel() || IsPassword()) return;
  std::string bytes;
  GetSelText(&bytes);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  if (!block) return;
  std::memcpy(GlobalLock(block), bytes.c_str(), bytes.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(m_hWnd)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

void CODEdit::Cut() {
  if (IsReadOnly()) return;
  Copy();
  Clear();
  if (m_bNotify) NotifyChange();
}

void CODEdit::Paste() {
  if (IsPassword() || IsReadOnly()) return;
  const std::string bytes = ClipboardText();
  if (bytes.empty()) return;
  const std::string before = m_text;
  DeleteSel();
  if (m_nLimit < 0) {
    Insert(bytes, m_nCaret);
  } else {
    std::string fits;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const int length = static_cast<int>(m_text.size() + fits.size());
      const auto byte = static_cast<BYTE>(bytes[i]);
      if (byte >= 0x80 && i + 1 < bytes.size()) {
        if (length + 2 > m_nLimit) break;
        fits += bytes.substr(i, 2);
        ++i;
        continue;
      }
      if (length >= m_nLimit) break;
      fits += bytes[i];
    }
    Insert(fits, m_nCaret);
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
  if (m_text != before && m_bNotify) NotifyChange();
}

// ---- the standard text messages ----

LRESULT CODEdit::OnGetText(WPARAM size, LPARAM buffer) {
  if (IsPassword() || !buffer || size == 0) return 0;
  // Room is kept for the terminator: at most size - 1 bytes are copied.
  const size_t count = std::min(static_cast<size_t>(size) - 1, m_text.size());
  auto* out = reinterpret_cast<char*>(buffer);
  std::memcpy(out, m_text.data(), count);
  out[count] = '\0';
  return static_cast<LRESULT>(count);
}

LRESULT CODEdit::OnGetTextLength(WPARAM, LPARAM) {
  return IsPassword() ? 0 : static_cast<LRESULT>(m_text.size());
}

LRESULT CODEdit::OnSetText(WPARAM, LPARAM text) {
  if (IsPassword()) return 0;
  SetText(text ? reinterpret_cast<LPCSTR>(text) : "");
  return 1;
}

LRESULT CODEdit::OnClearMessage(WPARAM, LPARAM) {
  Clear();
  return 0;
}
LRESULT CODEdit::OnCopyMessage(WPARAM, LPARAM) {
  Copy();
  return 0;
}
LRESULT CODEdit::OnCutMessage(WPARAM, LPARAM) {
  Cut();
  return 0;
}
LRESULT CODEdit::OnPasteMessage(WPARAM, LPARAM) {
  Paste();
  return 0;
}

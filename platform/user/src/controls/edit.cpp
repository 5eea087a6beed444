// The Edit control: single and multi-line text, password, number-only, read-only and case
// styles, typing (double-byte characters whole), selection by keys and mouse, the clipboard,
// undo, the limit, and the EM_ messages and EN_ notifications.
#include <algorithm>
#include <cstring>

#include "edit_internal.h"
#include "win_memory.h"

namespace tarvo::user {
namespace {

// Messages enter through EditProc, which ties an EditState to the window's lifetime and hands the
// rest to WindowMessage, from where they spread to the key, mouse, clipboard and EM_ handlers.
// Typing, pasting, erasing and EM_REPLACESEL all meet in Replace, which applies the case style and
// the limit, keeps the undo copy, moves the caret and notifies the parent. Undo and SetText change
// the text by themselves. Positions are byte offsets, and the anchor may lie on either side of the
// caret, so code that needs a range takes it from SelFrom and SelTo.
constexpr size_t kMaxLimit = 0x7FFFFFFE;

size_t SelFrom(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t SelTo(const EditState& s) { return std::max(s.anchor, s.caret); }

// Both offsets are clamped to the text, so callers may pass positions that a change has left
// beyond its end. Scrolling follows from here, as ShowCaretAt runs even when the caret has not
// moved.
void Select(HWND e, EditState& s, size_t anchor, size_t caret) {
  s.anchor = std::min(anchor, s.text.size());
  s.caret = std::min(caret, s.text.size());
  ShowCaretAt(e, s);
}

std::string Cased(DWORD style, std::string text) {
  for (char& c : text) {
    if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Cuts a text to at most `room` bytes without splitting a double-byte character.
std::string Fit(const std::string& text, size_t room) {
  // The end advances by whole characters. With two double-byte characters and room for 3 bytes it
  // stops at 2, because the next boundary, 4, is too far.
  size_t end = 0;
  while (end < text.size()) {
    size_t next = NextBoundary(text, end);
    if (next > room) break;
    end = next;
  }
  return text.substr(0, end);
}

// Replaces the selection; the limit cuts what is inserted (EN_MAXTEXT when it cuts anything).
bool Replace(HWND e, EditState& s, const std::string& insert, bool undoable) {
  size_t from = SelFrom(s), to = SelTo(s);
  // The selected bytes count as free because they are about to go: with a limit of 10, 8 bytes of
  // text and 3 selected, 5 remain and 5 may come in. The inner min keeps the unsigned subtraction
  // from wrapping when the text is already over the limit, which SetText allows.
  size_t room = s.limit - std::min(s.limit, s.text.size() - (to - from));
  std::string piece = Fit(Cased(ControlStyle(e), insert), room);
  if (piece.size() < insert.size()) NotifyParent(e, EN_MAXTEXT);
  // With nothing to insert and nothing selected the text stays as it is, so the undo copy is kept
  // and no change is reported.
  if (piece.empty() && from == to) return false;
  if (undoable) {
    // Undo has one level: the whole text and caret from before this change, overwriting the
    // previous copy.
    s.undoText = s.text;
    s.undoCaret = s.caret;
    s.canUndo = true;
  }
  s.text.replace(from, to - from, piece);
  s.modified = true;
  Select(e, s, from + piece.size(), from + piece.size());
  NotifyParent(e, EN_UPDATE);
  NotifyParent(e, EN_CHANGE);
  return true;
}

bool Writable(HWND e) { return !(ControlStyle(e) & ES_READONLY); }

std::string Clipboard() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (auto* p = static_cast<const char*>(GlobalLock(data))) {
      // The block's size bounds the search for the terminator, so data without one is not read
      // past its end.
      text.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void Copy(HWND e, const EditState& s) {
  // Text behind a password character is not copied, and an empty selection leaves the clipboard's
  // present contents alone.
  if (s.passwordChar || SelFrom(s) == SelTo(s)) return;
  std::string piece = s.text.substr(SelFrom(s), SelTo(s) - SelFrom(s));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, piece.size() + 1);
  if (!block) return;
  std::memcpy(GlobalLock(block), piece.c_str(), piece.size() + 1);
  GlobalUnlock(block);
  if (OpenClipboard(e)) {
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the block; it is freed here only when the
    // handover fails.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
  } else {
    GlobalFree(block);
  }
}

void Paste(HWND e, EditState& s) {
  if (!Writable(e)) return;
  std::string text = Clipboard();
  // A single-line control takes the text up to the first break, so "ab\r\ncd" pastes as "ab".
  // Without a break the search gives npos and the whole text stays.
  if (!(ControlStyle(e) & ES_MULTILINE)) text = text.substr(0, text.find_first_of("\r\n"));
  Replace(e, s, text, true);
}

void Undo(HWND e, EditState& s) {
  if (!s.canUndo) return;
  // Swapping instead of copying keeps the undone text, and canUndo stays set, so a second undo
  // brings the change back.
  std::swap(s.text, s.undoText);
  size_t caret = std::min(s.undoCaret, s.text.size());
  s.undoCaret = s.caret;
  s.modified = true;
  Select(e, s, caret, caret);
  NotifyParent(e, EN_CHANGE);
}

void Erase(HWND e, EditState& s, bool backwards) {
  if (!Writable(e)) {
    MessageBeep(0);
    return;
  }
  // Without a selection the neighbouring character becomes one, and Replace then removes it. In
  // "a\r\nb" with the caret at 3, backspace sets the anchor to 1 and takes CR and LF together. At
  // the end of the text in that direction nothing happens.
  if (s.anchor == s.caret) {
    size_t other = backwards ? PrevBoundary(s.text, s.caret) : NextBoundary(s.text, s.caret);
    if (other == s.caret) return;
    s.anchor = other;
  }
  Replace(e, s, "", true);
}

void Type(HWND e, EditState& s, unsigned char ch) {
  DWORD style = ControlStyle(e);
  if (!Writable(e)) {
    MessageBeep(0);
    return;
  }
  std::string piece;
  // A double-byte character arrives as two WM_CHAR messages. The first byte waits in `lead` and
  // both go to Replace as one piece, so the limit cannot split them and one undo removes both.
  if (s.lead) {
    piece = {static_cast<char>(s.lead), static_cast<char>(ch)};
    s.lead = 0;
  } else if (ch >= 0x81 && ch <= 0xFE) {
    s.lead = ch;  // the trail byte follows in the next WM_CHAR
    return;
  } else {
    piece = std::string(1, static_cast<char>(ch));
  }
  // A double-byte character is refused as a whole, once its second byte has come. This test covers
  // typing only; pasted text does not pass through here.
  if ((style & ES_NUMBER) && !(piece.size() == 1 && ch >= '0' && ch <= '9')) {
    MessageBeep(0);
    return;
  }
  Replace(e, s, piece, true);
}

void Char(HWND e, EditState& s, WPARAM wParam) {
  auto ch = static_cast<unsigned char>(wParam & 0xFF);
  bool multi = ControlStyle(e) & ES_MULTILINE;
  switch (ch) {
    case 8: Erase(e, s, true); return;
    case 1: Select(e, s, 0, s.text.size()); return;  // Ctrl+A
    case 3: Copy(e, s); return;                      // Ctrl+C
    case 22: Paste(e, s); return;                    // Ctrl+V
    case 24:                                         // Ctrl+X
      Copy(e, s);
      if (!s.passwordChar) Erase(e, s, false);
      return;
    case 26: Undo(e, s); return;  // Ctrl+Z
    case '\r':
      if (multi && Writable(e)) Replace(e, s, "\r\n", true);
      return;
    case '\t':
      if (multi && Writable(e)) Replace(e, s, "\t", true);
      return;
    default:
      // Control codes not handled above are dropped, unless a lead byte is waiting and this one
      // completes the pair.
      if (ch >= 0x20 || s.lead) Type(e, s, ch);
      return;
  }
}

// Caret movement; Shift keeps the anchor.
void Key(HWND e, EditState& s, WPARAM key) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  auto lines = SplitLines(s.text);
  const EditLine& line = lines[LineOf(lines, s.caret)];
  size_t to = s.caret;
  switch (key) {
    case VK_LEFT:
      // Without Shift, an arrow key first collapses a selection to its edge instead of moving on:
      // with anchor 2 and caret 5, Left goes to 2 and Right to 5.
      to = (!shift && s.anchor != s.caret) ? SelFrom(s) : PrevBoundary(s.text, s.caret);
      break;
    case VK_RIGHT:
      to = (!shift && s.anchor != s.caret) ? SelTo(s) : NextBoundary(s.text, s.caret);
      break;
    case VK_HOME: to = ctrl ? 0 : line.start; break;
    case VK_END: to = ctrl ? s.text.size() : line.end; break;
    case VK_UP:
    case VK_DOWN: {
      if (!(ControlStyle(e) & ES_MULTILINE)) {
        to = key == VK_UP ? PrevBoundary(s.text, s.caret) : NextBoundary(s.text, s.caret);
        break;
      }
      // Vertical movement goes through pixels: the caret's point is shifted by one line height and
      // turned back into the nearest text position, so lines of different lengths need no column
      // arithmetic.
      POINT p = PositionOf(e, s, s.caret);
      p.y += (key == VK_UP ? -1 : 1) * LineHeight(e, s);
      to = PositionAt(e, s, p);
      break;
    }
    case VK_DELETE:
      if (shift) {
        Copy(e, s);
        if (!s.passwordChar) Erase(e, s, false);
      } else {
        Erase(e, s, false);
      }
      // This returns instead of breaking, because `to` still holds the caret from before the
      // deletion and the Select below would move it back there.
      return;
    case VK_INSERT:
      if (ctrl) Copy(e, s);
      else if (shift) Paste(e, s);
      return;
    default: return;
  }
  Select(e, s, shift ? s.anchor : to, to);
}

LRESULT SetSel(HWND e, EditState& s, WPARAM wParam, LPARAM lParam) {
  // Going through int makes a 32-bit -1 read as negative even where WPARAM is 64 bits wide. A
  // negative offset then clamps to the end of the text, so 0 and -1 select everything.
  auto start = static_cast<long long>(static_cast<int>(wParam));
  auto end = static_cast<long long>(static_cast<int>(lParam));
  if (start == -1) {
    Select(e, s, s.caret, s.caret);  // no selection; the caret stays
    return 0;
  }
  auto clamp = [&](long long v) { return v < 0 ? s.text.size() : std::min<size_t>(static_cast<size_t>(v), s.text.size()); };
  Select(e, s, clamp(start), clamp(end));
  return 0;
}

// Setting the text starts afresh: the modified flag, undo and scrolling are reset, null counts as
// empty, and the limit is not applied. The scroll position is cleared before Select, which scrolls
// from it to show the caret.
LRESULT SetText(HWND e, EditState& s, LPCSTR text) {
  s.text = Cased(ControlStyle(e), text ? text : "");
  if (!(ControlStyle(e) & ES_MULTILINE)) s.text = s.text.substr(0, s.text.find_first_of("\r\n"));
  s.modified = false;
  s.canUndo = false;
  s.scrollX = 0;
  s.firstLine = 0;
  Select(e, s, 0, 0);
  NotifyParent(e, EN_UPDATE);
  NotifyParent(e, EN_CHANGE);
  return TRUE;
}

LRESULT CopyText(const std::string& text, WPARAM size, LPSTR out) {
  if (!out || size == 0) return 0;
  // The size includes the terminator: "hello" into 4 bytes gives "hel" and a return value of 3.
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

void Focus(HWND e, EditState& s, bool gained) {
  s.focused = gained;
  // A lead byte left from before the focus change must not pair with whatever is typed afterwards.
  s.lead = 0;
  if (gained) {
    // The system caret is shared by the windows of a thread's message queue, so it exists here
    // only while the control has the focus. It is placed before it is shown.
    CreateCaret(e, nullptr, 1, LineHeight(e, s));
    ShowCaretAt(e, s);
    ShowCaret(e);
    NotifyParent(e, EN_SETFOCUS);
  } else {
    DestroyCaret();
    if (s.tracking && GetCapture() == e) ReleaseCapture();
    NotifyParent(e, EN_KILLFOCUS);
  }
  InvalidateRect(e, nullptr, FALSE);
}

LRESULT Mouse(HWND e, EditState& s, UINT message, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    // Taking the focus first creates the caret that Select moves further down.
    if (GetFocus() != e) SetFocus(e);
    size_t at = PositionAt(e, s, p);
    s.tracking = true;
    // Capture keeps the mouse messages coming when the drag leaves the window.
    SetCapture(e);
    if (message == WM_LBUTTONDBLCLK) Select(e, s, 0, s.text.size());
    else Select(e, s, GetKeyState(VK_SHIFT) < 0 ? s.anchor : at, at);
  } else if (message == WM_MOUSEMOVE && s.tracking) {
    Select(e, s, s.anchor, PositionAt(e, s, p));
  } else if (message == WM_LBUTTONUP && s.tracking) {
    s.tracking = false;
    if (GetCapture() == e) ReleaseCapture();
  }
  return 0;
}

// The line queries of EM_ messages.
LRESULT LineMessage(const EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  auto lines = SplitLines(s.text);
  auto index = static_cast<int>(wParam);
  switch (message) {
    case EM_GETLINECOUNT: return static_cast<LRESULT>(lines.size());
    case EM_LINEINDEX:
      // An index of -1 asks for the line with the caret; other indexes outside the text's lines
      // answer -1.
      if (index == -1) return static_cast<LRESULT>(lines[LineOf(lines, s.caret)].start);
      return index >= 0 && static_cast<size_t>(index) < lines.size() ? static_cast<LRESULT>(lines[index].start) : -1;
    case EM_LINEFROMCHAR:
      return static_cast<LRESULT>(LineOf(lines, index < 0 ? s.caret : std::min<size_t>(index, s.text.size())));
    case EM_LINELENGTH: {
      // The argument is a character offset, not a line number. In "ab\r\ncde" offset 5 lies in the
      // second line, which runs from 4 to 7, so the answer is 3.
      size_t line = LineOf(lines, index < 0 ? s.caret : std::min<size_t>(index, s.text.size()));
      return static_cast<LRESULT>(lines[line].end - lines[line].start);
    }
    case EM_GETLINE: {
      auto* out = reinterpret_cast<char*>(lParam);
      if (!out || index < 0 || static_cast<size_t>(index) >= lines.size()) return 0;
      WORD room;
      // The caller passes the buffer's size in its first WORD, which has to be read before the
      // text overwrites it. The memcpy also works for a buffer that is not aligned for a WORD.
      std::memcpy(&room, out, sizeof room);
      size_t n = std::min<size_t>(room, lines[index].end - lines[index].start);
      std::memcpy(out, s.text.data() + lines[index].start, n);  // no terminator, as the platform
      return static_cast<LRESULT>(n);
    }
    default: return 0;
  }
}

LRESULT EditMessage(HWND e, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelFrom(s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelTo(s));
      // The return value has 16 bits for each end, so larger offsets are held at 0xFFFF; the
      // pointers receive them in 32 bits.
      return MAKELRESULT(std::min<size_t>(SelFrom(s), 0xFFFF), std::min<size_t>(SelTo(s), 0xFFFF));
    case EM_SETSEL: return SetSel(e, s, wParam, lParam);
    case EM_REPLACESEL: Replace(e, s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", wParam != 0); return 0;
    case EM_GETMODIFY: return s.modified;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    // Zero asks for the largest limit. Text that is already longer is not cut; the limit counts at
    // the next Replace.
    case EM_LIMITTEXT: s.limit = wParam ? std::min<size_t>(wParam, kMaxLimit) : kMaxLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s.limit);
    case EM_CANUNDO: return s.canUndo;
    case EM_UNDO: Undo(e, s); return TRUE;
    case EM_EMPTYUNDOBUFFER: s.canUndo = false; return 0;
    case EM_SETPASSWORDCHAR: s.passwordChar = static_cast<char>(wParam); InvalidateRect(e, nullptr, TRUE); return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(s.passwordChar);
    case EM_SETREADONLY: {
      DWORD style = ControlStyle(e);
      // Read-only lives in the window style, where Writable looks it up for each edit.
      // EM_REPLACESEL does not ask Writable, so a program can still change the text.
      SetWindowLongA(e, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(e, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(s.firstLine);
    case EM_SCROLLCARET: ShowCaretAt(e, s); return TRUE;
    case EM_GETRECT: if (lParam) GetClientRect(e, reinterpret_cast<RECT*>(lParam)); return 0;
    default: return LineMessage(s, message, wParam, lParam);
  }
}

UINT DialogCode(HWND e) {
  DWORD style = ControlStyle(e);
  UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // Taking all keys keeps Enter from pressing the dialog's default button, so it is asked for only
  // when a multi-line control wants returns.
  if ((style & ES_MULTILINE) && (style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

LRESULT WindowMessage(HWND e, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      if (ControlStyle(e) & ES_PASSWORD) s.passwordChar = '*';
      // The window name can be a resource ordinal instead of a pointer, and must not be read as a
      // string then. The first text goes straight into the state, without notifying the parent.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        s.text = Cased(ControlStyle(e), cs->lpszName);
      }
      return 0;
    }
    case WM_SETTEXT: return SetText(e, s, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return CopyText(s.text, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s.text.size());
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(e, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: return DialogCode(e);
    // Claiming the erase as done leaves the background to WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintEdit(e, s); return 0;
    case WM_ENABLE: InvalidateRect(e, nullptr, TRUE); return 0;
    case WM_SETFOCUS: Focus(e, s, true); return 0;
    case WM_KILLFOCUS: Focus(e, s, false); return 0;
    // When another window takes the capture the drag ends here, or later mouse moves would go on
    // selecting.
    case WM_CAPTURECHANGED: s.tracking = false; return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return Mouse(e, s, message, lParam);
    case WM_KEYDOWN: Key(e, s, wParam); return 0;
    case WM_CHAR: Char(e, s, wParam); return 0;
    case WM_CUT:
      Copy(e, s);
      if (!s.passwordChar) Erase(e, s, false);
      return 0;
    case WM_COPY: Copy(e, s); return 0;
    case WM_PASTE: Paste(e, s); return 0;
    case WM_CLEAR:
      // Without a selection Erase would take the character after the caret, so clearing requires
      // one.
      if (s.anchor != s.caret) Erase(e, s, false);
      return 0;
    case WM_UNDO: Undo(e, s); return TRUE;
    default: break;
  }
  // Messages in this range do not reach DefWindowProcA; those that no case handles answer 0 from
  // LineMessage.
  if (message >= EM_GETSEL && message <= EM_GETLIMITTEXT) return EditMessage(e, s, message, wParam, lParam);
  return DefWindowProcA(e, message, wParam, lParam);
}

LRESULT CALLBACK EditProc(HWND e, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE still goes on to the default procedure, whose result lets the creation continue.
  // Messages that come before it, or after the state is dropped, find a null slot and get default
  // handling.
  if (message == WM_NCCREATE) MakeControlState<EditState>(e);
  auto* s = ControlState<EditState>(e);
  if (!s) return DefWindowProcA(e, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    DropControlState<EditState>(e);
    return DefWindowProcA(e, message, wParam, lParam);
  }
  return WindowMessage(e, *s, message, wParam, lParam);
}

}  // namespace

void RegisterEditClass() {
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, which Mouse uses to select all
  // the text.
  RegisterControlClass("Edit", EditProc, CS_DBLCLKS | CS_PARENTDC, LoadCursorA(nullptr, IDC_IBEAM));
}

}  // namespace tarvo::user

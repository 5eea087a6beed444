// The replayer's window and the program's run: one history, stepped through by keys and buttons.
#include "replay_wnd.h"

#include <cstdio>
#include <cstring>

#include "history_file.h"

namespace {

constexpr char kClassName[] = "TarvoReplayer";
constexpr char kResourceLibrary[] = "Tarvo_Res.dll";
// The strip below the board: the two buttons and the status line.
constexpr int kStripHeight = 36, kButtonWidth = 72, kButtonHeight = 26, kMargin = 6;
// A board of 20-pixel half-spacings, the middle pieces.
constexpr int kBoardPixels = 680;

// Accepts both kinds of slash and cuts after the last one: "a/b\c.kxh" gives "c.kxh". A path that
// ends in a slash gives an empty name.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A class that is already registered counts as success, so a further window can be opened in the
// same process. No background brush is set, since Paint fills the whole client.
bool RegisterReplayerClass(WNDPROC proc) {
  WNDCLASSA wc{};
  if (GetClassInfoA(GetModuleHandleA(nullptr), kClassName, &wc)) return true;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

// Returns the exit code 1, so that a caller can report and leave in one statement.
int Refuse(const std::string& text) {
  MessageBoxA(nullptr, text.c_str(), "棋谱回放", MB_OK | MB_ICONERROR);
  return 1;
}

}  // namespace

// WM_DESTROY clears m_hWnd, so a window the user has closed is not destroyed a second time here.
CReplayWnd::~CReplayWnd() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

// The history is loaded before the window is made, because layout and painting read the replay.
// Returns false when the history cannot be played back, or the class or the window cannot be made.
bool CReplayWnd::Open(const HistoryBlock& block, const std::string& fileName, HMODULE resources,
                      bool quitOnClose) {
  if (!m_replay.Load(block) || !RegisterReplayerClass(WindowProc)) return false;
  m_quitOnClose = quitOnClose;
  for (int s = 0; s < kSeatCount; ++s) m_names[s] = block.names[s];
  m_paint.LoadBitmaps(resources);
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT frame = {0, 0, kBoardPixels, kBoardPixels + kStripHeight};
  // Grows the wanted client size, 680 x 716, by the frame and title. The left and top edges become
  // negative, hence the subtractions in the call below.
  AdjustWindowRect(&frame, style, FALSE);
  const std::string title = "棋谱回放 - " + fileName;
  m_hWnd = CreateWindowExA(0, kClassName, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                           frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                           GetModuleHandleA(nullptr), this);
  if (!m_hWnd) return false;
  // The children are made before the window shows, so that the layout has something to place.
  CreateChildren();
  ShowWindow(m_hWnd, SW_SHOWNORMAL);
  UpdateWindow(m_hWnd);
  // Key messages go to the window with the focus, and OnKey is reached only through this one.
  SetFocus(m_hWnd);
  return true;
}

// The children start with no size; Layout at the end gives them their places.
void CReplayWnd::CreateChildren() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  auto child = [&](LPCSTR cls, LPCSTR text, DWORD style, int id) {
    HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  };
  child("BUTTON", "上一步", BS_PUSHBUTTON, kReplayPrevId);
  child("BUTTON", "下一步", BS_PUSHBUTTON, kReplayNextId);
  // Made last: WM_SIZE takes the presence of this control as the sign that the children can be
  // laid out.
  child("STATIC", StatusText().c_str(), SS_LEFT, kReplayStatusId);
  RECT client;
  GetClientRect(m_hWnd, &client);
  Layout(client.right, client.bottom);
}

// Builds a line such as "3/120  3. P5-N5 交战    " followed by the summary. At step 0 the move and
// its leading blanks are left out.
std::string CReplayWnd::StatusText() const {
  char step[32];
  std::snprintf(step, sizeof step, "%d/%d", m_replay.Step(), m_replay.Count());
  std::string text = step;
  if (m_replay.Step() > 0) text += "  " + m_replay.StepText();
  if (m_replay.LastWasFight()) text += " 交战";
  const HistoryBlock& b = m_replay.Block();
  // The length is bounded by the field, as a summary that fills it might have no closing zero.
  return text + "    " + std::string(b.summary, strnlen(b.summary, sizeof b.summary));
}

RECT CReplayWnd::BoardArea() const {
  RECT r{};
  GetClientRect(m_hWnd, &r);
  // A client lower than the strip gives an empty board area instead of a negative height.
  r.bottom = r.bottom > kStripHeight ? r.bottom - kStripHeight : 0;
  return r;
}

// For a 680 x 716 client the buttons stand at y = 685, at x = 6 and x = 84, and the status line
// starts at x = 168 with a width of 506. In a narrow window that width stops at 0.
void CReplayWnd::Layout(int cx, int cy) {
  const int top = cy - kStripHeight + (kStripHeight - kButtonHeight) / 2;
  MoveWindow(GetDlgItem(m_hWnd, kReplayPrevId), kMargin, top, kButtonWidth, kButtonHeight, TRUE);
  MoveWindow(GetDlgItem(m_hWnd, kReplayNextId), 2 * kMargin + kButtonWidth, top, kButtonWidth,
             kButtonHeight, TRUE);
  const int left = 4 * kMargin + 2 * kButtonWidth;
  MoveWindow(GetDlgItem(m_hWnd, kReplayStatusId), left, top + 6, cx > left + kMargin ? cx - left - kMargin : 0,
             kButtonHeight - 6, TRUE);
  // The back buffer follows the new board size before the repaint is asked for.
  m_paint.RebuildBackBuffer(BoardArea(), Facts());
  InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Collected anew for each use, so the facts match the current step. They point at the board inside
// m_replay and must not outlive this object.
BoardPaintFacts CReplayWnd::Facts() const {
  BoardPaintFacts f;
  f.board = &m_replay.Board();
  f.playerCount = static_cast<int>(m_replay.Block().playerCount);
  f.names = m_names;
  f.secondNames = m_secondNames;
  f.lastFrom = m_replay.LastFrom();
  f.lastTo = m_replay.LastTo();
  f.selectionShown = true;
  f.stepNumber = m_replay.Step();
  return f;
}

void CReplayWnd::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  const BoardPaintFacts facts = Facts();
  m_paint.EraseCopy(dc, {}, facts);
  m_paint.DrawBoard(dc, facts, {});
  RECT strip;
  GetClientRect(m_hWnd, &strip);
  strip.top = BoardArea().bottom;
  // The window clips its children, so this fill does not paint over the buttons and the status
  // line.
  FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
  EndPaint(m_hWnd, &ps);
}

// Callers may pass a step one too low or too high, as the replay clamps it. Only the board is
// invalidated; the status control repaints itself when its text is set.
void CReplayWnd::GoTo(int step) {
  m_replay.GoTo(step);
  SetDlgItemTextA(m_hWnd, kReplayStatusId, StatusText().c_str());
  const RECT board = BoardArea();
  InvalidateRect(m_hWnd, &board, FALSE);
}

// False hands the key on to the default handling.
bool CReplayWnd::OnKey(WPARAM key) {
  switch (key) {
    case VK_LEFT: GoTo(m_replay.Step() - 1); return true;
    case VK_RIGHT: GoTo(m_replay.Step() + 1); return true;
    case VK_HOME: GoTo(0); return true;
    case VK_END: GoTo(m_replay.Count()); return true;
    default: return false;
  }
}

LRESULT CALLBACK CReplayWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* self = static_cast<CReplayWnd*>(create->lpCreateParams);
    // Set here because messages arrive before CreateWindowExA returns, and OnMessage passes m_hWnd
    // to DefWindowProcA.
    self->m_hWnd = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<CReplayWnd*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE or after WM_DESTROY find no object and get the default
  // handling.
  return self ? self->OnMessage(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CReplayWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the board and the strip cover the whole client
    case WM_SIZE:
      // A size message may come before the children exist; CreateChildren then does the first
      // layout itself.
      if (GetDlgItem(m_hWnd, kReplayStatusId)) Layout(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_KEYDOWN:
      if (OnKey(wParam)) return 0;
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == kReplayPrevId || LOWORD(wParam) == kReplayNextId)) {
        GoTo(m_replay.Step() + (LOWORD(wParam) == kReplayNextId ? 1 : -1));
        // The keys keep working after a click.
        SetFocus(m_hWnd);
        return 0;
      }
      break;
    case WM_DESTROY: {
      // The handle is copied because the member is cleared first. Clearing both it and the stored
      // pointer keeps later messages and the destructor from using a window that is going away.
      const HWND window = m_hWnd;
      m_hWnd = nullptr;
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      // Ends the message loop in RunReplayer; with quitOnClose false, the caller's loop runs on.
      if (m_quitOnClose) PostQuitMessage(0);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Returns 2 when no path is given, 1 when the file, the library or the window fails, and 0 once
// the window has been closed.
int RunReplayer(LPCSTR path) {
  if (!path || !*path) {
    MessageBoxA(nullptr, "用法：Tarvo_Local \"棋谱文件.kxh\"", "棋谱回放", MB_OK | MB_ICONERROR);
    return 2;
  }
  // Asked first, so that a missing file and an unreadable one get different messages.
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
    return Refuse(std::string("找不到棋谱文件：") + path);
  HistoryBlock block;
  if (!ReadHistoryFile(path, &block))
    return Refuse(std::string("不是完整的棋谱文件：") + path);
  HMODULE resources = LoadLibraryA(kResourceLibrary);
  if (!resources) return Refuse(std::string("找不到资源库 ") + kResourceLibrary);
  int code = 0;
  {
    // The inner block ends the window's life, and that of the pictures it loaded, before the
    // library they came from is freed.
    CReplayWnd window;
    if (!window.Open(block, FileNameOf(path), resources, true)) {
      code = Refuse(std::string("棋谱无法回放：") + path);
    } else {
      MSG msg;
      // Zero means WM_QUIT and -1 an error; both end the loop.
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  FreeLibrary(resources);
  return code;
}

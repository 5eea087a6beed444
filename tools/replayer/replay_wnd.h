// The replayer's window: the board drawn by the game's board painter, two buttons and the keys
// Left, Right, Home and End to step through a history; and the program's run.
#pragma once

#include <string>

#include "board_paint.h"
#include "replay.h"
#include "windows.h"

/// The window's children.
enum : int { kReplayPrevId = 101, kReplayNextId = 102, kReplayStatusId = 103 };

class CReplayWnd {
 public:
  CReplayWnd() = default;
  ~CReplayWnd();
  CReplayWnd(const CReplayWnd&) = delete;
  CReplayWnd& operator=(const CReplayWnd&) = delete;

  /// Shows a history in a new top-level window titled after `fileName`, the pieces drawn with the
  /// pictures of `resources` (the game's resource library). False when the history cannot be
  /// played back (CReplay::Load) or the window cannot be made. With quitOnClose the window's end
  /// ends the thread's message loop.
  bool Open(const HistoryBlock& block, const std::string& fileName, HMODULE resources, bool quitOnClose);
  HWND Handle() const { return m_hWnd; }
  const CReplay& Replay() const { return m_replay; }
  const CBoardPaint& Paint() const { return m_paint; }
  /// The status line below the board: "step/count", the entry as the move list names it, "交战"
  /// after a move onto another seat's piece, and the history's summary.
  std::string StatusText() const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateChildren();
  void Layout(int cx, int cy);
  void Paint();
  void GoTo(int step);
  bool OnKey(WPARAM key);
  BoardPaintFacts Facts() const;
  RECT BoardArea() const;

  HWND m_hWnd = nullptr;
  CReplay m_replay;
  CBoardPaint m_paint;
  std::string m_names[kSeatCount];
  std::string m_secondNames[kSeatCount];
  bool m_quitOnClose = false;
};

/// The program: reads the history at `path` with the game's reader and shows it until its window
/// closes (0). A missing path (2), a file that is missing, short, long, tampered with or not a
/// history, or a missing resource library (1) is told in a message box first.
int RunReplayer(LPCSTR path);

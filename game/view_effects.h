// What the game's state asks of the board view (its visible effects) and of the game connection.
#pragma once

#include <string>
#include <vector>

#include "board.h"
#include "resource_ids.h"
#include "windows.h"

// The game's Yes/No questions: the question icon, No the default.
inline constexpr UINT kAskYesNo = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

// The marks drawn on points from the mark strip.
enum class Mark { kLastFrom, kLastTo, kHover };

/// The board view's visible side: sounds, message boxes, buttons, redraws and animation steps.
/// The game's state calls these; the view carries them out (a recording double in tests).
class CViewEffects {
 public:
  virtual ~CViewEffects() = default;
  virtual void PlaySound(UINT id) = 0;
  /// A resource string formatted with args, closing by itself after closeSeconds (0 never);
  /// returns the button pressed.
  virtual int ShowMessage(UINT id, const std::vector<std::string>& args, UINT style,
                          int closeSeconds) = 0;
  /// A ready text in the same message box.
  virtual int ShowText(const std::string& text, UINT style, int closeSeconds) = 0;
  /// The save dialog for a history, proposing a file name; the chosen path, empty when cancelled.
  virtual std::string ChooseHistoryPath(const std::string& proposedName) = 0;
  /// The wait popup (IDS_GAME_WAIT), and closing it when it is open.
  virtual void ShowWaitPopup() = 0;
  virtual void CloseWaitPopup() = 0;
  /// A form button shown and enabled, or hidden and disabled.
  virtual void ShowButton(int id, bool shown) = 0;
  virtual void ShowTurnIndicator(bool shown) = 0;
  virtual void HideMoveClock() = 0;
  virtual void ShowClock(int seconds) = 0;
  virtual void PlaceSeatLabels() = 0;
  virtual void BringToFront() = 0;
  virtual void RefreshLowerPane() = 0;
  virtual void RefreshLowerClock() = 0;
  /// Draws a board point again: its background and its cell's piece (removing any mark there).
  virtual void RedrawPoint(BoardPoint point) = 0;
  /// Copies a board point from the back buffer: its background alone, no piece (a moving
  /// piece's previous point, the selected piece's blink).
  virtual void ClearPoint(BoardPoint point) = 0;
  /// Draws a piece value at a point (an animation step or a placed piece).
  virtual void DrawPiece(BoardPoint point, LONG value) = 0;
  virtual void DrawMark(BoardPoint point, Mark mark) = 0;
  virtual void RedrawBoard() = 0;
  /// The caption area: the step caption and the draw countdown.
  virtual void RedrawCaption() = 0;
  /// Pauses between animation steps; the view pumps its messages meanwhile.
  virtual void Wait(DWORD ms) = 0;
  /// The loss animation at a seat's arm (its centre point).
  virtual void AnimateSeatOut(BoardPoint centre) = 0;
  virtual void StopVideo() = 0;
  /// Stops drawing and timers and closes the game (the document's closing flag, WM_CLOSE).
  virtual void CloseGame() = 0;
  /// A fault the game cannot go on from as intended, through the application's fault report.
  virtual void ReportFault(const std::string& text) = 0;
  /// The look permission went out with this flag: it is the document's AgreeLook now.
  virtual void AgreeLookSent(bool flag) = 0;
};

/// The game connection as the game's state uses it (the callback socket; a recording double in
/// tests). Records are whole, header included.
class CGameLink {
 public:
  virtual ~CGameLink() = default;
  /// Sends and runs the wait pump until replyId (0: the record's id with bit 31) arrives; false
  /// when the send failed, the connection closed or the user gave up.
  virtual bool SendAndWait(const std::vector<BYTE>& record, DWORD replyId) = 0;
  /// Writes the bytes without waiting.
  virtual bool Send(const std::vector<BYTE>& record) = 0;
  /// Frames and sends a record without waiting.
  virtual bool SendMsg(const std::vector<BYTE>& record) = 0;
  virtual void SuspendNotify() = 0;
  virtual void ResumeNotify() = 0;
  /// Send-and-wait loops in progress.
  virtual int GetWaitDepth() = 0;
  /// A received message is being handled.
  virtual bool IsDispatching() = 0;
  virtual bool IsOpen() = 0;
  /// One round of the modal message pump; false when the program is ending (the quit came).
  virtual bool PumpOneMessage() = 0;
  /// Leaves the table at once (message 515, then the socket closes).
  virtual void SendMessage515() = 0;
};

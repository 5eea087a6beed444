// The lobby double: hands a launch record to the client, owns the room record and the lobby
// window that receives the client's notices, and shows or hides the client's game window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "launch_record.h"
#include "room_record.h"
#include "windows.h"

namespace tarvo::lobby {

// How the launch record reaches the client.
enum class Handover {
  CommandLine,          // its 13 fields as arguments
  CommandLineWithMode,  // the 13 fields and the launch mode
  SharedMemory,         // one argument naming a shared memory block that holds the record
};

// What the lobby window received.
struct Event {
  UINT message;      // WM_COPYDATA for a notice, else the message posted or sent
  WPARAM wParam;
  LPARAM lParam;
  std::string text;  // a notice's text
  DWORD value;       // a notice's value
};

// The lobby of one table: its window and the room record "TW_ROOM_REC" naming it exist as long
// as the object. One at a time per TARVO_HOME, as the record's name is fixed.
class Lobby {
 public:
  Lobby();
  ~Lobby();
  Lobby(const Lobby&) = delete;
  Lobby& operator=(const Lobby&) = delete;

  /// True when the window and the room record were made.
  bool IsOpen() const { return view_ != nullptr; }
  HWND Window() const { return window_; }
  /// Publishes the user's fields in the room record (the web pages' values and the register
  /// server), as the lobby does once the user has logged in.
  void PublishRoom(const TW_ROOM_FIELDS& fields);

  /// Starts the client program with the launch record (as the client is to read it: Seat
  /// 0-based) handed over the given way. False when the program cannot start.
  bool StartClient(const std::string& program, const TW_LAUNCH_REC& record, Handover how);
  HANDLE ClientProcess() const { return process_; }
  DWORD ClientProcessId() const { return processId_; }
  /// Serves the lobby window until the client ends; the client's exit code.
  DWORD WaitForClient();

  /// What the lobby window received so far, in order.
  const std::vector<Event>& Events() const { return events_; }
  /// Called with each event as it arrives (optional).
  std::function<void(const Event&)> onEvent;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void CloseClient();
  void Received(const Event& event);

  HWND window_ = nullptr;
  HANDLE room_ = nullptr;
  BYTE* view_ = nullptr;
  HANDLE launchBlock_ = nullptr;
  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
  std::vector<Event> events_;
};

/// The command line that hands the record over (program first), naming the shared memory block
/// for SharedMemory.
std::string LaunchCommandLine(const std::string& program, const TW_LAUNCH_REC& record,
                              Handover how, const std::string& blockName);

/// The game window of the process (any process for 0): a top-level window whose user data is
/// kLobbyGameWindowData. Null when there is none.
HWND FindGameWindow(DWORD processId);
/// Waits, serving this thread's messages, until the process shows its game window; null when
/// the process ends first or after about timeoutMs of real time.
HWND WaitForGameWindow(HANDLE process, DWORD processId, int timeoutMs);
/// Sends the lobby's message "TW_LOBBYFINDGAME_MESSAGE_ID" to a game window: lParam 0 hides it,
/// 1 shows it. The window's answer.
LRESULT SendShowGame(HWND game, LPARAM show);

}  // namespace tarvo::lobby

// The launch record from the command line and from shared memory another process wrote; the room record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launch_record.h"
#include "test_env.h"
#include "windows.h"

namespace {

using Args = std::vector<std::string>;

// The lobby's 13 fields after the program name.
const Args kFields = {"1",           "PlayerOne", "Nick",         "10.0.0.1", "8001",
                      "enterkey",    "game.example", "9100",      "extra text", "chat.example",
                      "9200",        "Room",      "17"};

class LaunchRecord : public testing::Test {
 protected:
  // The record is a global that outlives a test, so each one starts from zeros.
  void SetUp() override { g_LaunchRecord = TW_LAUNCH_REC{}; }
  // Also runs after a failed ASSERT, so a room record left open does not reach the next test.
  void TearDown() override { CloseRoomRecord(); }

  // Starts "the program" with the arguments after its name.
  static void CommandLine(const Args& args) {
    // The program name is argv[0], so the argument counts the tests speak of are one less than
    // argc.
    std::vector<const char*> argv{"Tarvo"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    tarvo::process::SetCommandLine(static_cast<int>(argv.size()), argv.data());
  }

  static bool RecordIsEmpty() {
    static const TW_LAUNCH_REC empty{};
    // Compares all bytes of the record, so a refused launch that had already filled one field
    // would show.
    return std::memcmp(&g_LaunchRecord, &empty, sizeof empty) == 0;
  }
};

std::string Hex(const void* data, size_t size) {
  std::string hex;
  // Two digits and the terminator.
  char byte[3];
  for (size_t i = 0; i < size; ++i) {
    // Read as unsigned, as a negative char would be widened and print as ffffff80 instead of 80.
    std::snprintf(byte, sizeof byte, "%02x", static_cast<const unsigned char*>(data)[i]);
    hex += byte;
  }
  return hex;
}

// Runs the test's child program: another process writing the bytes into the named mapping.
DWORD WriteFromAnotherProcess(const std::string& name, size_t offset, const void* data, size_t size) {
  // The bytes travel as hex because a command line cannot carry zeros. The arguments are parted by
  // spaces, so the name must not contain one. The result is the child's exit code, 0 when the
  // write worked.
  return tarvo::test::RunProgram("\"" + tarvo::test::BinaryDir() + "/tests/tarvo_child\" write-mapping " +
                                 name + " " + std::to_string(offset) + " " + Hex(data, size));
}

}  // namespace

TEST_F(LaunchRecord, ThirteenArgumentsFillEveryFieldAndFourteenAddTheMode) {
  for (bool withMode : {false, true}) {
    Args args = kFields;
    if (withMode) args.push_back("1");
    // Both passes run in one test; without this the second could pass on the values of the first.
    g_LaunchRecord = TW_LAUNCH_REC{};
    CommandLine(args);
    ASSERT_EQ(ReadLaunchParameters(), 1) << withMode;
    const TW_LAUNCH_REC& r = g_LaunchRecord;
    EXPECT_EQ(r.Seat, 0u);  // "1" is the first seat
    EXPECT_STREQ(r.UserName, "PlayerOne");
    EXPECT_STREQ(r.NickName, "Nick");
    EXPECT_STREQ(r.EnterAddress, "10.0.0.1");
    EXPECT_EQ(r.EnterPort, 8001);
    EXPECT_STREQ(r.EnterKey, "enterkey");
    EXPECT_STREQ(r.GameServerAddress, "game.example");
    EXPECT_EQ(r.GameServerPort, 9100);
    EXPECT_STREQ(r.ExtraText, "extra text");
    EXPECT_STREQ(r.ChatServerAddress, "chat.example");
    EXPECT_EQ(r.ChatServerPort, 9200);
    EXPECT_STREQ(r.RoomTag, "Room");
    EXPECT_EQ(r.RoomNumber, 17u);
    // Without the fourteenth argument the mode stays at the 0 of the empty record.
    EXPECT_EQ(r.LaunchMode, withMode ? 1u : 0u);
  }
}

TEST_F(LaunchRecord, OtherArgumentCountsLeaveTheRecordEmpty) {
  // Leaves out 1, 13 and 14, the counts that have a meaning. "7" would do as a text and as a
  // number, so only the count can be the reason for the refusal.
  for (size_t count : {0u, 2u, 12u, 15u, 16u}) {
    Args args(count, "7");
    CommandLine(args);
    EXPECT_EQ(ReadLaunchParameters(), 0) << count;
    EXPECT_TRUE(RecordIsEmpty()) << count;
  }
  CommandLine({"NoSuchLobbyBlock"});  // one argument names shared memory that is not there
  EXPECT_EQ(ReadLaunchParameters(), 0);
  EXPECT_TRUE(RecordIsEmpty());
}

TEST_F(LaunchRecord, TextsAreCutToTheirFieldsAndNumbersReadAsFarAsTheyGo) {
  Args args = kFields;
  args[1] = std::string(25, 'u');
  args[7] = "9100abc";
  args[8] = std::string(300, 'x');
  args[10] = "port";
  args[11] = "RoomTagLongerThan16";
  args[12] = "  42";
  CommandLine(args);
  // Neither a text that is too long nor a bad number refuses the launch.
  ASSERT_EQ(ReadLaunchParameters(), 1);
  // 25 characters become 19 and 300 become 255: each field keeps its last byte for the terminator.
  EXPECT_EQ(std::string(g_LaunchRecord.UserName), std::string(19, 'u'));
  EXPECT_EQ(std::string(g_LaunchRecord.ExtraText), std::string(255, 'x'));
  EXPECT_STREQ(g_LaunchRecord.RoomTag, "RoomTagLongerTh");
  // Digits count up to the first other character, so "9100abc" gives 9100 and "port" gives 0,
  // while leading blanks, as in "  42", are skipped.
  EXPECT_EQ(g_LaunchRecord.GameServerPort, 9100);
  EXPECT_EQ(g_LaunchRecord.ChatServerPort, 0);
  EXPECT_EQ(g_LaunchRecord.RoomNumber, 42u);
  EXPECT_STREQ(g_LaunchRecord.NickName, "Nick");  // the neighbour of the cut field is intact
}

TEST_F(LaunchRecord, ReReadingKeepsTheSeatAsHandedOver) {
  Args args = kFields;
  args[0] = "3";
  CommandLine(args);
  ASSERT_EQ(ReReadLaunchRecord(), 1);
  // ReadLaunchParameters would have made this 2; re-reading does not take off the one.
  EXPECT_EQ(g_LaunchRecord.Seat, 3u);
  CommandLine({});
  g_LaunchRecord.Seat = 5;
  // A failed re-read leaves the record alone: the seat is neither cleared nor counted down.
  EXPECT_EQ(ReReadLaunchRecord(), 0);
  EXPECT_EQ(g_LaunchRecord.Seat, 5u);
}

TEST_F(LaunchRecord, RecordFromSharedMemoryAnotherProcessWrote) {
  TW_LAUNCH_REC lobby{};
  lobby.Seat = 1;
  // These three fields are filled to their last byte, so the reader has to put in the terminators
  // itself.
  std::memset(lobby.UserName, 'A', sizeof lobby.UserName);  // unterminated texts from the lobby
  std::memcpy(lobby.NickName, "Nick", 4);
  std::memset(lobby.ExtraText, 'E', sizeof lobby.ExtraText);
  std::memset(lobby.RoomTag, 'R', sizeof lobby.RoomTag);
  lobby.GameServerPort = 9100;
  lobby.RoomNumber = 123456;
  lobby.LaunchMode = 1;
  std::memcpy(lobby.Unused2, "\x01\x02\x03\x04", 4);

  // The process id keeps test runs side by side from sharing one block.
  std::string name = "TarvoLobby_" + std::to_string(GetCurrentProcessId());
  // The handle stays open until the record has been read, as a named mapping goes away with its
  // last handle.
  HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    sizeof(TW_LAUNCH_REC), name.c_str());
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(WriteFromAnotherProcess(name, 0, &lobby, sizeof lobby), 0u);

  CommandLine({name});
  ASSERT_EQ(ReadLaunchParameters(), 1);
  const TW_LAUNCH_REC& r = g_LaunchRecord;
  // Seats from shared memory are counted down just as those from the command line are.
  EXPECT_EQ(r.Seat, 0u);
  // The last byte of a full field gives way to the terminator, so one character of the lobby's
  // text is lost.
  EXPECT_EQ(std::string(r.UserName), std::string(19, 'A'));
  EXPECT_STREQ(r.NickName, "Nick");
  EXPECT_EQ(std::string(r.ExtraText), std::string(255, 'E'));
  EXPECT_EQ(std::string(r.RoomTag), std::string(15, 'R'));
  EXPECT_EQ(r.GameServerPort, 9100);
  EXPECT_EQ(r.RoomNumber, 123456u);
  EXPECT_EQ(r.LaunchMode, 1u);
  EXPECT_EQ(std::memcmp(r.Unused2, "\x01\x02\x03\x04", 4), 0);  // copied as they are
  CloseHandle(block);
}

TEST_F(LaunchRecord, SharedMemoryShorterThanTheRecordIsRefused) {
  std::string name = "TarvoShortLobby_" + std::to_string(GetCurrentProcessId());
  // 100 bytes are less than the extra text alone, so reading a whole record would run past the
  // block.
  HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100,
                                    name.c_str());
  ASSERT_NE(block, nullptr);
  CommandLine({name});
  EXPECT_EQ(ReadLaunchParameters(), 0);
  EXPECT_TRUE(RecordIsEmpty());
  CloseHandle(block);
}

TEST_F(LaunchRecord, RoomRecordGivesTheLobbyWindow) {
  EXPECT_EQ(OpenRoomRecord(), 0);  // no lobby
  EXPECT_EQ(RoomRecordView(), nullptr);
  EXPECT_EQ(RoomRecordLobbyWindow(), nullptr);

  HANDLE small = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1000,
                                    "TW_ROOM_REC");
  EXPECT_EQ(OpenRoomRecord(), 0);  // the view of 42,536 bytes does not fit
  EXPECT_EQ(RoomRecordView(), nullptr);
  // Must be closed before the next creation: while the name exists, CreateFileMappingA returns the
  // existing block with its old size.
  CloseHandle(small);

  HANDLE room = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                   kRoomRecordSize, "TW_ROOM_REC");
  ASSERT_NE(room, nullptr);
  DWORD window = 0x00A0B0C4;
  ASSERT_EQ(WriteFromAnotherProcess("TW_ROOM_REC", kRoomRecordLobbyWindowOffset, &window, 4), 0u);
  // A second view that stands for the lobby's, to check that both sides share the same bytes.
  auto* lobbyView = static_cast<BYTE*>(MapViewOfFile(room, FILE_MAP_ALL_ACCESS, 0, 0, 0));

  ASSERT_EQ(OpenRoomRecord(), 1);
  // The record holds the window as 4 bytes, widened here to the size of a pointer; the value need
  // not be a real window, as nothing is sent to it.
  EXPECT_EQ(RoomRecordLobbyWindow(), reinterpret_cast<HWND>(static_cast<uintptr_t>(window)));
  // The last byte also shows that the view reaches to the end of the record.
  RoomRecordView()[kRoomRecordSize - 1] = 0x5A;  // opened for writing: the lobby sees it
  EXPECT_EQ(lobbyView[kRoomRecordSize - 1], 0x5A);
  CloseRoomRecord();
  EXPECT_EQ(RoomRecordView(), nullptr);
  EXPECT_EQ(RoomRecordLobbyWindow(), nullptr);
  UnmapViewOfFile(lobbyView);
  CloseHandle(room);
}

// The lobby's window in this process: it keeps what WM_COPYDATA and message 1166 bring.
struct LobbyWindow {
  // Static because a window procedure has no object to write to. Each entry reads
  // "number/wParam/content".
  static inline std::vector<std::string> seen;
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      // Copied at once, as the sender's data is valid only while the message is being handled. The
      // length is given because the block contains zeros.
      seen.push_back(std::to_string(cds->dwData) + "/" + std::to_string(wp) + "/" +
                     std::string(static_cast<const char*>(cds->lpData), cds->cbData));
      return 1;
    }
    if (m == kLobbyPostMessage) seen.push_back("1166/" + std::to_string(wp) + "/" + std::to_string(lp));
    return DefWindowProcA(w, m, wp, lp);
  }
};

TEST_F(LaunchRecord, NoticeReachesTheLobbyWindowOfTheRoomRecordCutTo31Characters) {
  EXPECT_EQ(SendTextToLobby("no lobby", 1, 0), 0);
  HANDLE room = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                   kRoomRecordSize, "TW_ROOM_REC");
  ASSERT_NE(room, nullptr);
  auto* view = static_cast<BYTE*>(MapViewOfFile(room, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  // A new mapping is filled with zeros, so the window field is empty.
  EXPECT_EQ(SendTextToLobby("no window yet", 1, 0), 0);  // the record names no window

  WNDCLASSA wc{};
  wc.lpfnWndProc = LobbyWindow::Proc;
  wc.lpszClassName = "LobbyWindowDouble";
  RegisterClassA(&wc);
  // The window belongs to this thread, so a sent message runs Proc directly and is in the list
  // when SendTextToLobby returns, without a message loop.
  HWND lobby = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  auto handle = static_cast<DWORD>(reinterpret_cast<uintptr_t>(lobby));
  std::memcpy(view + kRoomRecordLobbyWindowOffset, &handle, 4);

  std::string forty = "0123456789012345678901234567890123456789";
  EXPECT_EQ(SendTextToLobby(forty.c_str(), 0x01020304, 77), 1);
  EXPECT_EQ(RoomRecordView(), nullptr);  // opened for the call only
  ASSERT_EQ(LobbyWindow::seen.size(), 1u);
  // The block has 40 bytes: 31 characters and a zero, then 0x01020304 with its low byte first,
  // then four zeros. The third argument, 77, arrives as wParam.
  std::string expected = std::to_string(kLobbyNoticeId) + "/77/" + forty.substr(0, 31) +
                         std::string(1, '\0') + std::string("\x04\x03\x02\x01\0\0\0\0", 8);
  EXPECT_EQ(LobbyWindow::seen[0], expected);

  // Posting needs the record open; the post arrives through the queue.
  PostToLobbyWindow();
  // The call just before ran with the record closed and must have posted nothing; otherwise the
  // list would hold three entries after the loop, not two.
  ASSERT_EQ(OpenRoomRecord(), 1);
  PostToLobbyWindow();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  ASSERT_EQ(LobbyWindow::seen.size(), 2u);
  EXPECT_EQ(LobbyWindow::seen[1], "1166/4/0");
  // An empty text is still sent, unlike a text for which no window can be found.
  EXPECT_EQ(SendTextToLobby("", 0, 0), 1);
  EXPECT_NE(RoomRecordView(), nullptr);  // left open: it was open before the call

  DestroyWindow(lobby);
  // The record still holds the old handle, so the failure comes from the window that is gone, not
  // from an empty field.
  EXPECT_EQ(SendTextToLobby("window gone", 1, 0), 0);
  UnmapViewOfFile(view);
  CloseHandle(room);
}

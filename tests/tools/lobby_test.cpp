// The lobby double as a program: it hands the launch record over each way, publishes the room
// record's fields from its options, and its window receives the notices and the message of the
// client it started, across processes.
#include "lobby.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_env.h"
#include "windows.h"

namespace {

using tarvo::test::MakeTempDir;
using tarvo::test::Lines;
using tarvo::test::ReadFile;


TEST(LobbyDouble, TheClientsNoticesReachTheLobbyWindowForEveryHandover) {
  // Over 31 characters, with quotes and backslashes that both command lines must carry unchanged.
  const std::string extra = "A \"quoted\" \\ text, \\\"forty\" and more";
  const std::string quoted = "A \\\"quoted\\\" \\ text, \\\\\\\"forty\\\" and more";
  struct Case {
    const char* options;
    const char* mode;  // the client's LaunchMode as the second notice's wParam
    const char* register_, *user;  // the room record's fields as the client's notices carry them
  } cases[] = {
      {"", "0", "notice 0 0 ", "notice 0 0 "},
      {"--mode 1 --register 127.0.0.1:4567 --coin 12", "1", "notice 4567 12 127.0.0.1", "notice 0 0 "},
      {"--mode 1 --shared-memory --password \"p w\" --money 99 --member 2", "1", "notice 0 0 ",
       "notice 99 2 p w"},
  };
  const std::string folder = MakeTempDir("lobby");
  for (const Case& c : cases) {
    const std::string log = folder + "/events.txt";
    std::string line = "\"" + tarvo::test::BinaryDir() + "/tools/tarvo-lobby\" --seat 2 --user Zhang --server 127.0.0.1:9123 "
                       "--room Hall 17 --extra \"" + quoted + "\" " + c.options + " --log \"" + log +
                       "\" \"" + tarvo::test::BinaryDir() + "/tests/tarvo_lobby_client\"";
    ASSERT_EQ(tarvo::test::RunProgram(line), 0u) << c.options;
    std::vector<std::string> events = Lines(ReadFile(log));
    ASSERT_EQ(events.size(), 7u) << c.options << "\n" << ReadFile(log);
    EXPECT_EQ(events[0].rfind("started ", 0), 0u) << c.options;
    // The text cut to 31 characters, the room number, the seat 0-based as the client holds it.
    EXPECT_EQ(events[1], "notice 17 1 " + extra.substr(0, 31)) << c.options;
    EXPECT_EQ(events[2], std::string("notice 9123 ") + c.mode + " Zhang") << c.options;
    EXPECT_EQ(events[3], c.register_) << c.options;
    EXPECT_EQ(events[4], c.user) << c.options;
    EXPECT_EQ(events[5], "message 1166 4 0") << c.options;
    EXPECT_EQ(events[6], "ended 0") << c.options;
  }
}

// The platform's controls in the client's folder are registered by the lobby program before the
// client starts, so that the client can make them.
TEST(LobbyDouble, TheProgramRegistersTheControlsInTheClientsFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = MakeTempDir("lobby-controls");
  const fs::path client = fs::path(tarvo::test::BinaryDir()) / "tests" / "tarvo_lobby_client";
  fs::copy_file(client, folder / client.filename());
  const char* controls[] = {"VERaraDo.dll", "VAReZoro.ocx", "Avatar.ocx", "Tool.dll"};
  for (const char* file : controls) fs::copy_file(fs::path(tarvo::test::InstallDir()) / file, folder / file);
  const std::string line = "\"" + tarvo::test::BinaryDir() + "/tools/tarvo-lobby\" --seat 1 --user Li " +
                           "--server 127.0.0.1:9123 \"" + (folder / client.filename()).string() + "\"";
  ASSERT_EQ(tarvo::test::RunProgram(line), 0u);

  // Each control's class names its module in the client's folder.
  HKEY classes;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes), ERROR_SUCCESS);
  std::vector<std::string> servers;
  char name[128];
  for (DWORD i = 0, size = sizeof name; RegEnumKeyExA(classes, i, name, &size, nullptr, nullptr, nullptr,
                                                       nullptr) == ERROR_SUCCESS;
       ++i, size = sizeof name) {
    char path[MAX_PATH] = "";
    LONG length = sizeof path;
    if (RegQueryValueA(classes, (std::string(name) + "\\InprocServer32").c_str(), path, &length) == ERROR_SUCCESS)
      servers.push_back(std::string(path).substr(std::string(path).find_last_of("/\\") + 1));
  }
  RegCloseKey(classes);
  for (const char* file : controls)
    EXPECT_NE(std::find(servers.begin(), servers.end(), file), servers.end()) << file;
}

}  // namespace

// Processes: the command line, starting programs without a shell, exit codes, the shell's open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_env.h"
#include "test_programs.h"
#include "windows.h"

namespace {

using Words = std::vector<std::string>;

using tarvo::test::ChildPath;

// Checks how a command line is split into a program and its arguments, how processes are waited
// for and ended, and how shell launches, environment references and debug text behave. Start gives
// CreateProcessA a writable copy of the line, and Close then releases both handles it filled in.
// Tests on Recorded start nothing and inspect the list of launches instead. The ones that run the
// program at ChildPath judge it by its exit code or by the file it leaves behind.
BOOL Start(std::string line, PROCESS_INFORMATION* pi, LPCSTR application = nullptr) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  return CreateProcessA(application, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, pi);
}

// The caller owns both handles. Closing them does not end the process, so a child that is still
// running has to be terminated first.
void Close(const PROCESS_INFORMATION& pi) {
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

// Records launches without starting anything while a test runs.
struct Recorded : testing::Test {
  // Some tests assert the exact number of launches or take the first one, so a recording has to
  // begin with an empty list.
  void SetUp() override { tarvo::process::StartRecording(); }
  // The Process tests need real launches, so recording must not outlast the test that asked for
  // it.
  void TearDown() override { tarvo::process::StopRecording(); }
};

}  // namespace

// Between quotes, a doubled quote stands for one literal quote, a missing closing quote lets the
// word run to the end of the line, and an empty pair still makes an argument. Characters special
// to a shell are plain text: a;rm stays one word.
TEST_F(Recorded, CommandLinesSplitByThePlatformsRules) {
  struct Case {
    const char* line;
    const char* program;
    Words arguments;
  } cases[] = {
      {"prog a b", "prog", {"a", "b"}},
      {"  prog\t a \t b  ", "prog", {"a", "b"}},
      {R"("C:\Program Files\x.exe" "a b" c)", R"(C:\Program Files\x.exe)", {"a b", "c"}},
      {R"("C:\dir\" arg)", R"(C:\dir\)", {"arg"}},  // no escapes in the program word
      {R"(p a\b\\c)", "p", {R"(a\b\\c)"}},           // backslashes alone are literal
      {R"(p "a\"b")", "p", {R"(a"b)"}},
      {R"(p a\\"b c")", "p", {R"(a\b c)"}},          // 2n backslashes: n, and the quote opens
      {R"(p a\\\"b)", "p", {R"(a\"b)"}},             // 2n+1: n and a literal quote
      {R"(p "" x)", "p", {"", "x"}},
      {R"(p "a""b")", "p", {R"(a"b)"}},
      {R"(p "unterminated arg)", "p", {"unterminated arg"}},
      {"p a;rm -rf x $(id) `id` |&>", "p", {"a;rm", "-rf", "x", "$(id)", "`id`", "|&>"}},
      {"p", "p", {}},
  };
  for (const Case& c : cases) {
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(Start(c.line, &pi)) << c.line;
    Close(pi);
    auto launches = tarvo::process::RecordedLaunches();
    ASSERT_FALSE(launches.empty());
    // The list grows with each pass of the loop, so the last entry is the one belonging to this
    // case.
    EXPECT_EQ(launches.back().program, c.program) << c.line;
    EXPECT_EQ(launches.back().arguments, c.arguments) << c.line;
    // A launch through CreateProcessA carries no verb; ShellExecuteA records "open" even when it
    // is given none.
    EXPECT_EQ(launches.back().verb, "");
  }
}

TEST_F(Recorded, ApplicationNameIsTheProgramAndNothingStarts) {
  PROCESS_INFORMATION pi{};
  // With an application name given, the first word of the line is dropped and only the words after
  // it are arguments.
  ASSERT_TRUE(Start("x.exe --seat 2", &pi, R"(C:\tools\x.exe)"));
  // A recorded launch still hands out usable handles, already signalled, so code that waits for
  // its child carries on at once.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_OBJECT_0);  // never ran
  // Starts at 1 so that a call which leaves it unwritten cannot pass for exit code 0.
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0u);
  Close(pi);
  auto launches = tarvo::process::RecordedLaunches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, R"(C:\tools\x.exe)");
  EXPECT_EQ(launches[0].arguments, (Words{"--seat", "2"}));
}

TEST_F(Recorded, ShellExecuteIsRecordedWithItsVerb) {
  // The HINSTANCE returned is really a status number: values above 32 mean success.
  auto result = [](HINSTANCE h) { return reinterpret_cast<intptr_t>(h); };
  EXPECT_GT(result(ShellExecuteA(nullptr, "open", "https://example.org/?a=1&b=$(id)", nullptr,
                                 nullptr, 1)),
            32);
  EXPECT_GT(result(ShellExecuteA(nullptr, nullptr, "mailto:someone@example.org", "", nullptr, 1)),
            32);
  // The parameter string is split by the same quoting rules as a command line, so "to x" arrives
  // as one argument without its quotes.
  EXPECT_GT(result(ShellExecuteA(nullptr, "open", R"(C:\mail\client.exe)", R"(-compose "to x")",
                                 nullptr, 1)),
            32);
  auto launches = tarvo::process::RecordedLaunches();
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(launches[0].program, "https://example.org/?a=1&b=$(id)");
  EXPECT_TRUE(launches[0].arguments.empty());
  EXPECT_EQ(launches[1].verb, "open");  // no verb means open
  EXPECT_EQ(launches[2].arguments, (Words{"-compose", "to x"}));
}

TEST_F(Recorded, ShellExecuteExTakesItsRecordAndReportsTheResult) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = "https://example.org/page";
  info.nShow = SW_MAXIMIZE;
  EXPECT_TRUE(ShellExecuteExA(&info));
  EXPECT_GT(reinterpret_cast<intptr_t>(info.hInstApp), 32);
  auto launches = tarvo::process::RecordedLaunches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, "https://example.org/page");
  EXPECT_EQ(launches[0].verb, "open");
  // An empty file name fails like a missing file, and the failure shows in three places: the
  // return value, hInstApp and the last error.
  info.lpFile = "";
  EXPECT_FALSE(ShellExecuteExA(&info));
  EXPECT_EQ(reinterpret_cast<intptr_t>(info.hInstApp), SE_ERR_FNF);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  info.cbSize = 0;
  EXPECT_FALSE(ShellExecuteExA(&info));
}

TEST(Process, ArgumentsArriveLiterallyWithoutAShell) {
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Start("\"" + ChildPath() + R"x(" echo-args ";touch x" "$(echo hi)" * "a b" 棋 "")x",
                    &pi));
  // The child writes its output file while it runs, so the file is complete only once this wait
  // has returned.
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  Close(pi);
  // Each argument is followed by a NUL, so the empty last one appears as a second NUL at the end.
  // The NULs are added as characters because a literal would be cut at its first one.
  std::string expected = std::string(";touch x") + '\0' + "$(echo hi)" + '\0' + "*" + '\0' +
                         "a b" + '\0' + "\xE6\xA3\x8B" + '\0' + '\0';  // UTF-8 on this side
  EXPECT_EQ(tarvo::test::ReadFile(tarvo::test::Home() + "/echo-args.out"), expected);
}

TEST(Process, ExitCodesWaitsAndTermination) {
  PROCESS_INFORMATION pi{};
  // The platform's ".exe" may be named: the program is found without it.
  ASSERT_TRUE(Start("\"" + ChildPath() + ".exe\" exit 7", &pi));
  EXPECT_NE(pi.dwProcessId, 0u);
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  // The thread handle is signalled along with the process, so waiting on either one works.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 7u);
  Close(pi);

  ASSERT_TRUE(Start("\"" + ChildPath() + "\" hang", &pi));
  // STILL_ACTIVE is an ordinary number that a program could also exit with; the timed wait below
  // is what shows the child is running.
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 200), WAIT_TIMEOUT);
  EXPECT_TRUE(TerminateProcess(pi.hProcess, 9));
  // Termination may still be under way when TerminateProcess returns, so the exit code is read
  // only after this wait.
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 9u);
  EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));  // already ended
  Close(pi);
}

TEST(Process, MissingProgramsAndFilesFail) {
  PROCESS_INFORMATION pi{};
  // Cleared so that the code checked below must come from the failed start.
  SetLastError(0);
  EXPECT_FALSE(Start(R"("C:\no\such\program.exe" a)", &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(Start("", &pi));
  EXPECT_EQ(reinterpret_cast<intptr_t>(
                ShellExecuteA(nullptr, "open", R"(C:\no\such\page.html)", nullptr, nullptr, 1)),
            SE_ERR_FNF);
}

TEST_F(Recorded, CommandLineComesFromTheTerminalInCodePage936) {
  // These are UTF-8 bytes, as the host's terminal passes them, and the text after them checks the
  // conversion to code page 936.
  const char* argv[] = {"/opt/tarvo/Tarvo", "1", "\xE7\x8E\xA9\xE5\xAE\xB6 one", R"(a"b\)", ""};
  tarvo::process::SetCommandLine(5, argv);
  ASSERT_EQ(__argc, 5);
  EXPECT_STREQ(__argv[2], "玩家 one");  // the source's literal is code page 936
  // The list ends with a null pointer after the last argument, as argv does in C.
  EXPECT_EQ(__argv[5], nullptr);
  // The command line splits back into the same words.
  PROCESS_INFORMATION pi{};
  // Building the line has to quote what splitting would otherwise lose: the blank in the third
  // word, the quote and trailing backslash in a"b\, and the empty last word.
  ASSERT_TRUE(Start(GetCommandLineA(), &pi));
  Close(pi);
  auto launch = tarvo::process::RecordedLaunches().at(0);
  EXPECT_EQ(launch.program, "/opt/tarvo/Tarvo");
  EXPECT_EQ(launch.arguments, (Words{"1", "玩家 one", R"(a"b\)", ""}));
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

TEST(Environment, ReferencesExpandOrStayAsWritten) {
  // The environment is shared by the whole process, so the variable is removed again at the end.
  setenv("TARVO_EXPAND", "value", 1);
  char out[64];
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {{"a%TARVO_EXPAND%b", "avalueb"}, {"%tarvo_expand%", "value"}, {"%NOPE_NOT_SET%x", "%NOPE_NOT_SET%x"},
               {"50%", "50%"}, {"%%", "%%"}};
  for (const Case& c : cases) {
    // The count includes the NUL: avalueb has 7 characters, so the call returns 8.
    EXPECT_EQ(ExpandEnvironmentStringsA(c.in, out, sizeof out), std::strlen(c.want) + 1) << c.in;
    EXPECT_STREQ(out, c.want);
  }
  char small[3] = "xy";
  // "value" needs 5 characters and a NUL, 6 in all, which is more than the 3 available.
  EXPECT_EQ(ExpandEnvironmentStringsA("%TARVO_EXPAND%", small, sizeof small), 6u);
  EXPECT_STREQ(small, "xy");  // too small: untouched
  unsetenv("TARVO_EXPAND");
}

// Without a debugger the text goes to standard error in UTF-8; tests read the last few as given.
TEST(DebugOutput, TextsGoToStandardErrorAndTheLastFewAreKept) {
  tarvo::process::ClearDebugStrings();
  const std::string chinese = "\xB4\xED\xCE\xF3";  // "错误" in code page 936
  ::testing::internal::CaptureStderr();
  OutputDebugStringA(("\r\n" + chinese + "\r\n").c_str());
  // A null text prints nothing and is not kept, which is why the list below holds exactly one
  // entry.
  OutputDebugStringA(nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\r\n\xE9\x94\x99\xE8\xAF\xAF\r\n");
  // The list keeps the code page 936 bytes as they were given; only the copy sent to standard
  // error is converted.
  EXPECT_EQ(tarvo::process::DebugStrings(), Words{"\r\n" + chinese + "\r\n"});

  ::testing::internal::CaptureStderr();
  const size_t kept = tarvo::process::kDebugStringsKept;
  // Three texts too many push out 0, 1 and 2. With room for 10, the texts 0 to 12 would leave 3 to
  // 12.
  for (size_t i = 0; i < kept + 3; ++i) OutputDebugStringA(std::to_string(i).c_str());
  ::testing::internal::GetCapturedStderr();
  const Words texts = tarvo::process::DebugStrings();
  ASSERT_EQ(texts.size(), kept);
  EXPECT_EQ(texts.front(), "3");  // the oldest ones went first
  EXPECT_EQ(texts.back(), std::to_string(kept + 2));
  tarvo::process::ClearDebugStrings();
  EXPECT_TRUE(tarvo::process::DebugStrings().empty());
}

// What every test process shares: its own TARVO_HOME, the folders of its build, and child programs.
#pragma once

#include <string>
#include <vector>

#include "win_process.h"
#include "win_types.h"
#include "test_env.h"

namespace tarvo::test {

// Every test process runs in this zone (POSIX TZ form of UTC+8, no daylight saving) ...
inline constexpr char kZone[] = "CST-8";
// ... on the virtual clock, started at this local time (a Saturday).
inline constexpr SYSTEMTIME kStartTime{2026, 3, 6, 14, 10, 0, 0, 0};

// The fresh folder this test process uses as TARVO_HOME (removed at exit).
const std::string& Home();
// A new empty folder below Home().
std::string MakeTempDir(const std::string& name);
// Writes bytes to a file (creating folders); returns the path.
std::string WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when missing.
std::string ReadFile(const std::string& path);
// The lines of a text, each without its "\n"; a last line without one is marked
// "<no end of line>", so a test sees it.
std::vector<std::string> Lines(const std::string& text);

// Where the build this test program belongs to lies, found at run time (from the program's own
// location) so that no compiled object names the checkout's folder.
// The build folder: test programs lie in its tests/ folder.
const std::string& BinaryDir();
// The folder the program runs from: its modules and data files.
const std::string& InstallDir();
// tests/<area>/data in the source tree, for the area of this test program (test_<area>).
const std::string& TestData();

// Starts another program (a command line, program first, as CreateProcessA takes it); it shares
// this process's TARVO_HOME. hProcess is null when it cannot start; the caller closes both handles.
PROCESS_INFORMATION StartProgram(std::string commandLine);
// Runs another program to its end: its exit code, or 0xDEAD when it cannot start.
DWORD RunProgram(std::string commandLine);
// Waits for a started program and closes its handles: its exit code.
DWORD WaitForProgram(PROCESS_INFORMATION& program);

}  // namespace tarvo::test

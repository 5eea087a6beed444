// The process: its id and command line, starting other programs, the shell's open, exit.
#pragma once

#include <string>
#include <vector>

#include "win_threads.h"
#include "win_types.h"

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
typedef STARTUPINFOA* LPSTARTUPINFOA;
// STARTUPINFOA::dwFlags: wShowWindow holds the new program's first show command.
#define STARTF_USESHOWWINDOW 0x00000001

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

DWORD WINAPI GetCurrentProcessId();
// The id of a process that CreateProcessA started (0 with ERROR_INVALID_HANDLE for another handle).
DWORD WINAPI GetProcessId(HANDLE process);
// The name of the user the process runs for, with its terminator; *size is the buffer's size in
// and the characters written (terminator included) out. FALSE with ERROR_INSUFFICIENT_BUFFER and
// the size needed when the buffer is short.
BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size);
// The process's command line in code page 936, as SetCommandLine made it.
LPSTR WINAPI GetCommandLineA();
// The arguments in code page 936, program first, as the C runtime of the platform offers them.
extern int __argc;
extern char** __argv;

// Starts a program with posix_spawn: the program is applicationName or else the first word of
// commandLine; the words after it are split by the platform's rules for quotes and backslashes and
// reach the program as they are (no shell). Windows paths are mapped; a missing ".exe" is allowed.
// hProcess and hThread both wait for the program's end (hThread stands for its main thread).
BOOL WINAPI CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                           LPSECURITY_ATTRIBUTES processAttributes,
                           LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                           DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory,
                           LPSTARTUPINFOA startupInfo, LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE while the program runs; the code it exited with (or TerminateProcess gave) after.
BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
BOOL WINAPI TerminateProcess(HANDLE process, UINT exitCode);
// Ends this process with the code.
[[noreturn]] void WINAPI ExitProcess(UINT exitCode);

// Opens an address (http, https, mailto) or a document with xdg-open when it is installed, or runs
// an executable file with parameters. Returns a value above 32 on success; SE_ERR_FNF when the file
// is missing, SE_ERR_NOASSOC when nothing can open it.
HINSTANCE WINAPI ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                               LPCSTR directory, INT showCommand);

// ShellExecuteExA: ShellExecuteA with the record's verb, file, parameters, folder and show
// command; hInstApp gets its result. TRUE when it is above 32 (else the error is set).
#define SEE_MASK_DEFAULT 0x00000000u
#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_FLAG_NO_UI 0x00000400u
struct SHELLEXECUTEINFOA {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIconOrMonitor;
  HANDLE hProcess;
};
typedef SHELLEXECUTEINFOA* LPSHELLEXECUTEINFOA;
BOOL WINAPI ShellExecuteExA(LPSHELLEXECUTEINFOA info);

// Copies `source` with each %NAME% of a set variable replaced by its value (others kept) into
// `target` when `size` holds it; returns the characters the result needs with its terminator.
DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR source, LPSTR target, DWORD size);

// Writes a debugger's text; without a debugger the text goes to standard error (in UTF-8).
void WINAPI OutputDebugStringA(LPCSTR text);

namespace tarvo::process {

// Takes the program's arguments (the terminal's UTF-8) as __argc, __argv and GetCommandLineA
// in code page 936. The program's main and the tests call it first.
void SetCommandLine(int argc, const char* const* argv);
// The command line that the platform's rules split back into the words (program first).
std::string JoinCommandLine(const std::vector<std::string>& words);

// One start of another program, for tests.
struct Launch {
  std::string program;                 // as given: the application name or the first word
  std::vector<std::string> arguments;  // the words after the program, split as the program sees them
  std::string verb;                    // the shell verb ("open" when none); empty for CreateProcessA
};

// Records every CreateProcessA and ShellExecuteA from now on. With run false nothing is started:
// the calls succeed and a process handle is already ended with exit code 0.
void StartRecording(bool run = false);
// Stops recording (and starts programs again); forgets what was recorded.
void StopRecording();
std::vector<Launch> RecordedLaunches();

// The last kDebugStringsKept texts given to OutputDebugStringA (code page 936), oldest first,
// for tests; and forgetting them.
constexpr size_t kDebugStringsKept = 16;
std::vector<std::string> DebugStrings();
void ClearDebugStrings();

}  // namespace tarvo::process

// Starting other programs (posix_spawn, never a shell), the shell's open, and launch recording.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <thread>

#include "command_line.h"
#include "kobject.h"
#include "win_files.h"
#include "win_process.h"
#include "win_text.h"

extern char** environ;

namespace tarvo::process {
namespace {

// The object behind a process handle. Reap fills it in when the child ends, and NotStarted makes
// one that has already ended.
class ProcessObject : public kernel::KObject {
 public:
  explicit ProcessObject(pid_t pid) : pid(pid) {}
  bool IsWaitable() const override { return true; }
  bool IsSignalled(DWORD) const override { return ended; }
  const pid_t pid;
  bool ended = false;  // under WaitLock(), as are the three below
  DWORD exitCode = STILL_ACTIVE;
  bool terminated = false;
  // Held here until Reap sees the child end, so that exitCode stays STILL_ACTIVE while the process
  // is still dying.
  DWORD terminateCode = 0;
};

// While on is set, launches are collected; run then decides whether they also really start. The
// lock guards the other three fields.
struct Recording {
  std::mutex lock;
  bool on = false;
  bool run = false;
  std::vector<Launch> launches;
};

Recording& TheRecording() {
  // Never deleted, so it remains usable while static objects are destroyed at exit.
  static auto* recording = new Recording;
  return *recording;
}

// Records a launch; false when the launch must not really happen.
bool Record(Launch launch) {
  Recording& r = TheRecording();
  std::lock_guard<std::mutex> g(r.lock);
  // Without recording, each launch goes ahead and nothing is stored.
  if (!r.on) return true;
  r.launches.push_back(std::move(launch));
  return r.run;
}

// Collects the child's exit status and signals its handle.
void Reap(std::shared_ptr<ProcessObject> process) {
  // Each child gets its own thread, which blocks in waitpid. The captured pointer keeps the object
  // alive even if the caller closes its handles first.
  std::thread([process] {
    int status = 0;
    while (waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Taken only after waitpid returns; holding it during the wait would block everyone else who
    // needs WaitLock until the child ends.
    std::lock_guard<std::mutex> g(kernel::WaitLock());
    process->ended = true;
    // A child ended by TerminateProcess dies of SIGKILL and would report 128 + 9 = 137, so the
    // code the caller asked for takes precedence.
    if (process->terminated) process->exitCode = process->terminateCode;
    else if (WIFEXITED(status)) process->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
    else process->exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));  // as a shell reports it
    // Called with the lock still held and the exit code already set, so a woken waiter finds the
    // final values.
    kernel::NotifyWaiters();
  }).detach();
}

// A Windows path of the system (code page 936) as a path on this machine.
std::string HostPath(const std::string& path) { return tarvo::path::ToHost(path.c_str()); }

bool IsExecutable(const std::string& path) {
  struct stat st{};
  // Folders usually carry the execute bit as well, so the test for a regular file is what keeps
  // them out.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool EndsWithExe(const std::string& path) {
  // The length must exceed 4, so a name that is just ".exe" does not count; FindProgram would cut
  // it down to nothing.
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0;
}

// The program to start (host path), ".exe" optional: a name without a folder is looked for in the
// current folder, then on PATH.
std::string FindProgram(const std::string& program) {
  bool bare = program.find_first_of("\\/") == std::string::npos;
  std::vector<std::string> names{program};
  // The name as given is tried in all places before the shorter one: "tool.exe" is looked for in
  // the current folder and on PATH, and only then "tool".
  if (EndsWithExe(program)) names.push_back(program.substr(0, program.size() - 4));
  for (const std::string& name : names) {
    std::string host = HostPath(name);
    if (IsExecutable(host)) return host;
    if (!bare) continue;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // For "/usr/bin:/bin" the entries are 0 to 8 and 9 to 13; start then becomes 14, past the size
    // of 13, and the loop ends. Empty entries are skipped by the end > start test.
    for (size_t start = 0; start <= dirs.size();) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      // PATH is already in the host's encoding, so only the name is converted.
      std::string candidate = dirs.substr(start, end - start) + "/" + Cp936ToUtf8(name);
      if (end > start && IsExecutable(candidate)) return candidate;
      start = end + 1;
    }
  }
  return "";
}

DWORD ErrorOf(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES: case EPERM: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    default: return ERROR_NOT_ENOUGH_MEMORY;
  }
}

// Starts program with the words (UTF-8, program word first); null and *error on failure.
std::shared_ptr<ProcessObject> Spawn(const std::string& program, std::vector<std::string> words,
                                     const char* directory, char** environment, DWORD* error) {
  // The pointers lead into the strings of words, which must not change until posix_spawn has
  // returned.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder changes in the child only; this process keeps its own.
  if (directory) posix_spawn_file_actions_addchdir_np(&actions, directory);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                       environment ? environment : environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so rc is translated here rather than errno.
  if (rc != 0) {
    *error = ErrorOf(rc);
    return nullptr;
  }
  auto process = std::make_shared<ProcessObject>(pid);
  // Every started child must be handed to Reap: without it the child would remain a zombie and its
  // handle would never become signalled.
  Reap(process);
  return process;
}

// The environment block "name=value\0...\0\0" as an array for exec.
std::vector<std::string> EnvironmentOf(const char* block) {
  std::vector<std::string> entries;
  // Each step skips one string and its NUL, and the empty string stops the loop: "A=1\0B=2\0\0"
  // gives "A=1" and "B=2".
  for (const char* p = block; *p; p += std::strlen(p) + 1) entries.push_back(Cp936ToUtf8(p));
  return entries;
}

std::atomic<DWORD> g_nextRecordedId{0x2000};

// A process that never ran: ended with code 0, as a recorded launch reports.
std::shared_ptr<ProcessObject> NotStarted() {
  // The += yields the new value, so the first made-up id is 0x2004 and each later one is 4 higher.
  auto process = std::make_shared<ProcessObject>(static_cast<pid_t>(g_nextRecordedId += 4));
  // Being ended from the start, it satisfies a wait at once, and TerminateProcess refuses it, so
  // no signal goes to the made-up pid. No lock is needed, as nobody else has the object yet.
  process->ended = true;
  process->exitCode = 0;
  return process;
}

}  // namespace

void StartRecording(bool run) {
  Recording& r = TheRecording();
  std::lock_guard<std::mutex> g(r.lock);
  r.on = true;
  r.run = run;
  r.launches.clear();
}

void StopRecording() {
  Recording& r = TheRecording();
  std::lock_guard<std::mutex> g(r.lock);
  r.on = false;
  // The list is emptied here, so RecordedLaunches must be called before recording stops.
  r.launches.clear();
}

std::vector<Launch> RecordedLaunches() {
  Recording& r = TheRecording();
  std::lock_guard<std::mutex> g(r.lock);
  // The copy is made under the lock, so the caller can read it while other threads go on
  // launching.
  return r.launches;
}

}  // namespace tarvo::process

using namespace tarvo::process;

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD WINAPI GetProcessId(HANDLE process) {
  auto object = tarvo::kernel::LookupHandleAs<tarvo::process::ProcessObject>(process);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(object->pid);
}

BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const passwd* user = getpwuid(geteuid());
  // A user without a password entry gives an empty name, which is reported below as
  // ERROR_NONE_MAPPED.
  std::string name = user ? tarvo::text::Utf8ToCp936(user->pw_name) : std::string();
  if (name.empty()) {
    SetLastError(ERROR_NONE_MAPPED);
    return FALSE;
  }
  // The count includes the NUL: "ann" needs 4. It is stored in *size on success as well as when
  // the buffer is too short.
  DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), needed);
  *size = needed;
  return TRUE;
}

BOOL WINAPI CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID environment,
                           LPCSTR currentDirectory, LPSTARTUPINFOA,
                           LPPROCESS_INFORMATION info) {
  std::vector<std::string> words = SplitCommandLine(commandLine ? commandLine : "");
  // words[0] is read without a test, so SplitCommandLine has to give at least one word even for
  // empty text.
  std::string program = applicationName ? applicationName : words[0];
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // With only an application name there is no program word, so the program's name becomes argv[0].
  if (words[0].empty()) words[0] = program;
  std::shared_ptr<ProcessObject> process;
  // Recording comes before the search, so a program that does not exist is recorded too, and
  // succeeds when launches are not really run. The program word is left out of the arguments.
  if (!Record({program, {words.begin() + 1, words.end()}, ""})) {
    process = NotStarted();
  } else {
    std::string host = FindProgram(program);
    std::vector<std::string> hostWords;
    for (const std::string& w : words) hostWords.push_back(Cp936ToUtf8(w));
    std::vector<std::string> env = environment ? EnvironmentOf(static_cast<const char*>(environment))
                                               : std::vector<std::string>{};
    std::vector<char*> envp;
    // envp points into env, so both have to live until Spawn returns.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string dir = currentDirectory ? HostPath(currentDirectory) : "";
    // This stands when FindProgram finds nothing; Spawn replaces it with its own error.
    DWORD error = ERROR_FILE_NOT_FOUND;
    if (!host.empty())
      process = Spawn(host, std::move(hostWords), currentDirectory ? dir.c_str() : nullptr,
                      environment ? envp.data() : nullptr, &error);
    if (!process) {
      SetLastError(error);
      return FALSE;
    }
  }
  info->dwProcessId = info->dwThreadId = static_cast<DWORD>(process->pid);
  info->hProcess = tarvo::kernel::AddHandle(process);
  // The first thread has no object of its own, so a second handle to the process stands in for it.
  // The caller closes the two separately.
  info->hThread = tarvo::kernel::AddHandle(process);
  return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  auto process = tarvo::kernel::LookupHandleAs<ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Reap writes exitCode from its own thread under this lock; until then the value is
  // STILL_ACTIVE.
  std::lock_guard<std::mutex> g(tarvo::kernel::WaitLock());
  *exitCode = process->exitCode;
  return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE handle, UINT exitCode) {
  auto process = tarvo::kernel::LookupHandleAs<ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(tarvo::kernel::WaitLock());
  // Once the child has been reaped, the system may give its pid to another process, so no signal
  // is sent after ended is set.
  if (process->ended) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Both fields are set before the signal and under the lock that Reap needs, so Reap cannot miss
  // them. The call returns without waiting for the child to end.
  process->terminated = true;
  process->terminateCode = exitCode;
  kill(process->pid, SIGKILL);
  return TRUE;
}

void WINAPI ExitProcess(UINT exitCode) { std::exit(static_cast<int>(exitCode)); }

namespace {

bool IsAddress(const char* file) {
  for (const char* scheme : {"http://", "https://", "mailto:"})
    if (strncasecmp(file, scheme, std::strlen(scheme)) == 0) return true;
  return false;
}

// The handle only carries a number: values above 32 mean success, for which 42 is used here, and
// smaller ones are SE_ERR codes.
HINSTANCE ShellResult(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

// Hands a document or an address to the desktop's opener.
HINSTANCE OpenWithDesktop(const std::string& target) {
  std::string opener = FindProgram("xdg-open");
  DWORD error = 0;
  // The target travels as one word and no shell sees it, so blanks and special characters in it
  // need no quoting.
  if (opener.empty() || !Spawn(opener, {"xdg-open", target}, nullptr, nullptr, &error))
    return ShellResult(SE_ERR_NOASSOC);
  return ShellResult(42);
}

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                               LPCSTR directory, INT) {
  if (!file || !*file) return ShellResult(SE_ERR_FNF);
  // The leading x takes the place of the program word, so that the parameters are split as
  // arguments; file then replaces it. Parameters "a b" become file, a, b.
  std::vector<std::string> words = SplitCommandLine(std::string("x ") + (parameters ? parameters : ""));
  words[0] = file;
  if (!Record({file, {words.begin() + 1, words.end()}, verb ? verb : "open"})) return ShellResult(42);
  // Addresses must be caught before HostPath, which would treat them as relative paths and drop
  // the empty part in "//".
  if (IsAddress(file)) return OpenWithDesktop(tarvo::process::Cp936ToUtf8(file));
  std::string host = HostPath(file);
  struct stat st{};
  if (stat(host.c_str(), &st) != 0) return ShellResult(SE_ERR_FNF);
  // A file that exists but cannot be executed is taken for a document and goes to the opener,
  // without the parameters.
  if (!IsExecutable(host)) return OpenWithDesktop(host);
  for (std::string& w : words) w = tarvo::process::Cp936ToUtf8(w);
  std::string dir = directory ? HostPath(directory) : "";
  DWORD error = 0;
  if (!Spawn(host, std::move(words), directory ? dir.c_str() : nullptr, nullptr, &error))
    return ShellResult(error == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : SE_ERR_NOASSOC);
  return ShellResult(42);
}

BOOL WINAPI ShellExecuteExA(LPSHELLEXECUTEINFOA info) {
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->hProcess = nullptr;
  info->hInstApp = ShellExecuteA(info->hwnd, info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory,
                                 info->nShow);
  const intptr_t code = reinterpret_cast<intptr_t>(info->hInstApp);
  // ShellExecuteA reports its outcome only through this number, so the last error has to be
  // derived from it; codes not named below become ERROR_NO_ASSOCIATION.
  if (code > 32) return TRUE;
  SetLastError(code == SE_ERR_FNF ? ERROR_FILE_NOT_FOUND : code == SE_ERR_ACCESSDENIED ? ERROR_ACCESS_DENIED
                                                                                        : ERROR_NO_ASSOCIATION);
  return FALSE;
}

// A private TARVO_HOME per test process, and small file helpers for fixtures.
#include "test_env.h"

#include "windows.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace tarvo::test {

// The first call creates the folder and sets TARVO_HOME for this process and the programs it
// starts later; further calls return the same path.
const std::string& Home() {
  // Never destroyed: the removal at exit runs after static destructors.
  static const std::string& home = *new std::string([] {
    std::string tmpl = (fs::temp_directory_path() / "tarvo-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `tmpl` must be a writable string.
    char* made = mkdtemp(tmpl.data());
    std::string dir = made ? made : tmpl;
    setenv("TARVO_HOME", dir.c_str(), 1);
    // The error_code overload keeps a failed removal from throwing during exit.
    std::atexit([] { std::error_code ec; fs::remove_all(Home(), ec); });
    return dir;
  }());
  return home;
}

// Asking for the same name again empties the folder, so two fixtures alive at once in a process
// need different names.
std::string MakeTempDir(const std::string& name) {
  fs::path p = fs::path(Home()) / name;
  std::error_code ec;
  fs::remove_all(p, ec);
  fs::create_directories(p);
  return p.string();
}

std::string WriteFile(const std::string& path, const std::string& bytes) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A file that can't be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Marks a last line that lacks its newline: "a\nb" gives "a" and "b<no end of line>", while "a\n"
// gives just "a". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start) + "<no end of line>");
  return lines;
}

namespace {

// The program's own file: a test program, or a fixture program started by one.
fs::path OwnProgram() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // An empty path makes the search in FindBinaryDir end at once with an empty result.
  return ec ? fs::path() : self;
}

// The nearest folder above the program that holds CMakeCache.txt.
std::string FindBinaryDir() {
  for (fs::path dir = OwnProgram().parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / "CMakeCache.txt")) return dir.string();
    // The root is its own parent, so without this stop the loop would never end.
    if (dir == dir.root_path()) break;
  }
  return {};
}

// The source tree the build was configured from, as its cache records it.
std::string FindSourceDir() {
  std::ifstream cache(fs::path(BinaryDir()) / "CMakeCache.txt");
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  for (std::string line; std::getline(cache, line);)
    if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
  return {};
}

}  // namespace

const std::string& BinaryDir() {
  static const std::string& dir = *new std::string(FindBinaryDir());
  return dir;
}

const std::string& InstallDir() {
  static const std::string& dir = *new std::string(BinaryDir() + "/Tarvo");
  return dir;
}

const std::string& TestData() {
  static const std::string& dir = *new std::string([] {
    // The program's name picks the data folder: test_recorder reads tests/recorder/data, and a
    // name without the prefix is used whole.
    std::string area = OwnProgram().filename().string();
    if (area.rfind("test_", 0) == 0) area.erase(0, 5);
    return FindSourceDir() + "/tests/" + area + "/data";
  }());
  return dir;
}

// Takes the command line by value because CreateProcessA is given a writable buffer. On failure
// the result is all zero, which WaitForProgram recognises by its null process handle.
PROCESS_INFORMATION StartProgram(std::string commandLine) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi))
    return PROCESS_INFORMATION{};
  return pi;
}

DWORD WaitForProgram(PROCESS_INFORMATION& program) {
  if (!program.hProcess) return 0xDEAD;
  WaitForSingleObject(program.hProcess, INFINITE);
  DWORD code = 0xDEAD;
  GetExitCodeProcess(program.hProcess, &code);
  CloseHandle(program.hProcess);
  CloseHandle(program.hThread);
  // Clears the closed handles, so a second wait returns 0xDEAD instead of using them again.
  program = PROCESS_INFORMATION{};
  return code;
}

DWORD RunProgram(std::string commandLine) {
  PROCESS_INFORMATION program = StartProgram(std::move(commandLine));
  return WaitForProgram(program);
}

}  // namespace tarvo::test

// Fuzz targets' helper for the platform messages: what their handlers touch outside the socket
// kept inside the run. The registry lives in a folder of the run's own, nothing is started by the
// shell, and the message boxes answer at once and are forgotten after each input. Call it from
// LLVMFuzzerInitialize too, so that what it sets up once is not counted against an input.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "windows.h"

// The font library keeps a cache entry for each new text it is asked to render, which the leak
// checker cannot see it holding; the boxes render the server's texts. (One file of a target
// includes this header.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace tarvo::fuzz {

inline void KeepPlatformMessagesInside() {
  static const bool once = [] {
    char folder[] = "/tmp/tarvo-fuzz-platform-XXXXXX";
    if (mkdtemp(folder)) {
      static const std::string made = folder;
      setenv("TARVO_HOME", made.c_str(), 1);
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
      });
    }
    tarvo::process::StartRecording(false);
    // The first box loads the fonts, whose library keeps what it loads for the process: not a
    // leak of the input that happens to come first.
    tarvo::user::ScriptMessageBoxAnswer(IDOK);
    MessageBoxA(nullptr, "-", nullptr, MB_OK);
    return true;
  }();
  (void)once;
  // Each input starts with an answer for the question box and nothing remembered.
  tarvo::user::ResetMessageBoxes();
  tarvo::user::ScriptMessageBoxAnswer(IDOK);
  tarvo::process::StopRecording();
  tarvo::process::StartRecording(false);
}

}  // namespace tarvo::fuzz

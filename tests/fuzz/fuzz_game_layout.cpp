// Fuzzes the game window's layout file: the window is made with any bytes as its layout, which
// either fails cleanly or gives an area tree of bounded depth and size whose grids know their
// parents; the tree is loaded again as F4 does, laid out, drawn and given the mouse at two sizes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz_pictures.h"
#include "tw_game_app.h"
#include "tw_game_wnd.h"
#include "tw_splitter_grid.h"
#include "win_files.h"

namespace fs = std::filesystem;
using tarvo::fuzz::WriteBmp;

namespace {

// The packs the inputs may name ("picture" and "keep") with a few pictures and an effect, in a
// folder of the process.
const fs::path& Folder() {
  // Never destroyed: the folder is removed at exit, when other statics may be gone already.
  static const fs::path* dir = [] {
    auto* made = new fs::path(fs::temp_directory_path() / ("tarvo-fuzz-layout-" + std::to_string(getpid())));
    const fs::path& d = *made;
    std::error_code ec;
    std::atexit([] {
      std::error_code left;
      fs::remove_all(Folder(), left);
    });
    fs::create_directories(d / "picture", ec);
    fs::create_directories(d / "keep", ec);
    WriteBmp(d / "picture" / "a.bmp", 16, 16);
    WriteBmp(d / "picture" / "strip.bmp", 64, 16);
    WriteBmp(d / "keep" / "b.bmp", 8, 8);
    WriteBmp(d / "keep" / "a.bmp", 24, 6);
    std::ofstream(d / "keep" / "e.eff", std::ios::binary)
        << "[generic]\neffectcount=1\n[effect1]\nframecount=1\npic1=b.bmp\ndraw1=0,0,40\n";
    return made;
  }();
  return *dir;
}

// An application whose install folder is that folder; it keeps no run log.
class App : public CTWGameApp {
 public:
  App() {
    m_strGameName = "fuzz";
    m_strPath = (tarvo::path::FromHost(Folder().string()) + "\\").c_str();
    m_nScreenWidth = 1024;
    m_nScreenHeight = 768;
  }
};

class Frame : public CTWGameWnd {
 public:
  void WriteLog(LPCSTR) override {}
};

// Depth and size of the tree below a grid; aborts on a child that does not name its parent.
void Walk(const CTWGrid* grid, int depth, int* count) {
  if (depth > 32 || ++*count > 256) std::abort();
  if (grid->m_nType != 1) return;
  const auto* split = static_cast<const CTWSpliteGrid*>(grid);
  for (const CTWGrid* child : {split->m_pLeft, split->m_pRight}) {
    if (!child || child->m_pParent != grid) std::abort();
    Walk(child, depth + 1, count);
  }
}

// Takes the window's messages, as the loop does; a close that a failed load asks for is not taken.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message != WM_CLOSE) DispatchMessageA(&msg);
}

// Writes the input as the layout file.
void WriteLayout(const uint8_t* data, size_t size) {
  std::ofstream(Folder() / "fuzz_bk.bgd", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
}

// The tree below the root must be whole and bounded.
void CheckTree(const Frame& frame) {
  if (!frame.m_pRoot) std::abort();
  int count = 0;
  Walk(frame.m_pRoot, 1, &count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  static App* app = [] {
    setenv("TARVO_HOME", (Folder() / "home").c_str(), 1);
    return new App;
  }();
  (void)app;
  WriteLayout(data, size);
  // Made with the layout as the program makes its window, then loaded again as F4 does.
  auto* frame = new Frame;
  const DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME;
  if (!frame->Create(nullptr, nullptr, style, CRect(0, 0, 10, 10), nullptr, nullptr)) {
    Pump();
    return 0;  // a window that was not made deleted its object
  }
  CheckTree(*frame);
  if (frame->LoadGameInfo()) CheckTree(*frame);
  for (const SIZE s : {SIZE{240, 180}, SIZE{97, 61}}) {
    frame->MoveWindow(0, 0, s.cx, s.cy);  // a new size rebuilds the pictures and lays the tree out
    Pump();
    if (!frame->m_pRoot) continue;
    for (const POINT p : {POINT{5, 5}, POINT{s.cx / 2, s.cy / 2}, POINT{s.cx - 3, s.cy - 3}}) {
      frame->m_pRoot->OnMouseMove(p.x, p.y);
      frame->m_pRoot->OnLButtonDown(p.x, p.y);
      frame->m_pRoot->OnLButtonUp(p.x, p.y, 1);
    }
    Pump();
  }
  frame->DestroyWindow();  // deletes the frame
  Pump();
  return 0;
}

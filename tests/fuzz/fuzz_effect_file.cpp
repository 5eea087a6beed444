// Fuzzes an effect file read by name from its pack, as scene items ask for it: a definition that
// loads has tracks of 1 to 300 frames that all show a picture, and instances that play it keep
// ticking, drawing and hit-testing it while the file is loaded again over it and released.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz_pictures.h"
#include "tw_effect_instance.h"
#include "tw_effect_mgr.h"
#include "win_files.h"

namespace fs = std::filesystem;
using tarvo::fuzz::WriteBmp;

namespace {

// The pictures an effect may name (a sheet, a square and a strip), in a folder of the process.
const fs::path& Folder() {
  // Never destroyed: the folder is removed at exit, when other statics may be gone already.
  static const fs::path* dir = [] {
    auto* made = new fs::path(fs::temp_directory_path() / ("tarvo-fuzz-effect-" + std::to_string(getpid())));
    const fs::path& d = *made;
    std::error_code ec;
    std::atexit([] {
      std::error_code left;
      fs::remove_all(Folder(), left);
    });
    fs::create_directories(d, ec);
    WriteBmp(d / "a.bmp", 64, 32);
    WriteBmp(d / "b.bmp", 8, 8);
    WriteBmp(d / "s.bmp", 40, 6);
    return made;
  }();
  return *dir;
}

void Check(const CTWEffectDef& def) {
  if (def.m_arrTracks.GetCount() < 1) std::abort();
  for (int i = 0; i < def.m_arrTracks.GetCount(); ++i) {
    const CTWEffectTrack* track = def.m_arrTracks.GetAt(i);
    if (track->frameCount < 1 || track->frameCount > CTWEffectMgr::kMaxFrames) std::abort();
    for (int f = 0; f < track->frameCount; ++f)
      if (!track->frames[f].picture) std::abort();
  }
}

void Play(CTWEffectInstance& fx, CTWPicture& canvas, int step) {
  fx.Tick(3 + step, 4);
  fx.Draw(&canvas);
  fx.HitTest(10, 10);
  fx.GetBounds();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  static CTWEffectMgr pack;
  static bool opened = pack.Open(tarvo::path::FromHost(Folder().string()).c_str()) == CTWPicturePack::kOpened;
  if (!opened) std::abort();
  std::ofstream(Folder() / "x.eff", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                            static_cast<std::streamsize>(size));
  CTWPicture canvas;
  canvas.Allocate(100, 80, 24);
  {
    CTWEffectDef* def = pack.GetEffect("x.eff");
    if (!def) return 0;
    Check(*def);
    CTWEffectInstance first(def);
    first.Start();
    Play(first, canvas, 0);
    if (!pack.LoadEffect("x.eff")) std::abort();  // the same file reads the same way
    CTWEffectDef* again = pack.GetEffect("x.eff");
    if (!again || again == def) std::abort();
    Check(*again);
    CTWEffectInstance second(again);
    second.Start();
    Play(first, canvas, 1);
    Play(second, canvas, 1);
    pack.ReleaseEffect("x.eff");
    Play(first, canvas, 2);
    Play(second, canvas, 2);
    first.DrawAt(7, 7, &canvas, 250);
  }
  pack.Clear();  // nothing plays the definitions any more
  return 0;
}

// Fuzzes effect files and scene files: any bytes read as an effect must give tracks whose time
// functions, drawing, sprites and hit tests stay within their pictures; read as a scene they must
// load, lay out, draw, tick and take the mouse without fault.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz_pictures.h"
#include "ini_file.h"
#include "tw_effect_instance.h"
#include "tw_effect_mgr.h"
#include "tw_game_grid.h"
#include "win_files.h"

namespace fs = std::filesystem;
using tarvo::fuzz::WriteBmp;

namespace {

// The pictures the inputs may name (a sheet, a square and a strip) and an effect, in a folder of
// the process.
const std::string& Folder() {
  static const std::string folder = [] {
    const fs::path dir = fs::temp_directory_path() / ("tarvo-fuzz-scene-" + std::to_string(GetCurrentProcessId()));
    std::error_code ec;
    fs::create_directories(dir / "pics", ec);
    WriteBmp(dir / "pics" / "a.bmp", 64, 32);
    WriteBmp(dir / "pics" / "b.bmp", 8, 8);
    WriteBmp(dir / "pics" / "s.bmp", 40, 6);
    std::ofstream(dir / "pics" / "e.ini", std::ios::binary)
        << "[generic]\neffectcount=1\n[effect1]\nframecount=2\nstopframe=1,0\npic1=b.bmp\ndraw1=0,0,40,1\n"
           "pic2=a.bmp,r(0,0,8,8)\ndraw2=2,2,40,3\n";
    return dir.string();
  }();
  return folder;
}

// The host of the scene: nothing is drawn on a window, nothing is logged.
class Host : public CTWGridHost {
 public:
  void RedrawItem(CTWButtonItem*, const RECT*) override {}
  void SetCapture(CTWGrid*) override {}
  void SetToolTip(LPCSTR, const RECT*) override {}
  void InvalidateGridRect(RECT, CTWGrid*) override {}
  CTWGrid* GetCaptureGrid() override { return nullptr; }
  void RedrawRectList(RectList*) override {}
  void RedrawRect(RECT*) override {}
  CString GetPath() override { return (tarvo::path::FromHost(Folder()) + "\\").c_str(); }
  void WriteLog(LPCSTR) override {}
  void OnSceneButtonClick(LPCSTR, CTWSceneButton*) override {}
  void OnItemCommand(int) override {}
  void OnSceneEffectClick(LPCSTR, CTWEffectItem*) override {}
  CTWPlayer* GetPlayer(int) override { return nullptr; }
  CTWPicture* GetAvatarPicture(LPCSTR) override { return nullptr; }
  CDC* GetDC() override { return nullptr; }
  void ReleaseDC(CDC*) override {}
  int GetAvatarWidth() override { return 150; }
  int GetAvatarHeight() override { return 190; }
  CTWPicture* CreateTextPicture(LPCSTR, LOGFONT*, COLORREF, int) override { return nullptr; }
};

void Effect(CIniFile& ini, CTWEffectMgr& pack, CTWPicture& canvas) {
  CTWEffectDef def;
  pack.ParseEffect(ini, def);
  for (int i = 0; i < def.m_arrTracks.GetCount(); ++i) {
    const CTWEffectTrack* track = def.m_arrTracks.GetAt(i);
    if (track->frameCount < 1 || track->frameCount > CTWEffectMgr::kMaxFrames) std::abort();
    for (DWORD t : {0u, 7u, 250u, 100000u, 0xFFFFFFF0u}) {
      const int frame = CTWEffectDef::FrameAt(track, t, nullptr, nullptr);
      if (frame < 0 || frame >= track->frameCount) std::abort();
      POINT p;
      CTWEffectDef::PathAt(&p, track, t, nullptr);
      const int level = CTWEffectDef::LevelAt(track, t, nullptr);
      if (track->levelMode & 3 && track->level && (level < 0 || level > 255)) std::abort();
      def.Draw(5, 5, &canvas, t, -1);
    }
  }
  CTWEffectInstance fx(&def);
  fx.Start();
  for (int step = 0; step < 3; ++step) {
    fx.Tick(3, 4);
    fx.Draw(&canvas);
    fx.HitTest(10, 10);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Host host;
  static CTWEffectMgr pack;
  static bool opened = pack.Open((tarvo::path::FromHost(Folder()) + "\\pics").c_str()) == CTWPicturePack::kOpened;
  if (!opened) std::abort();
  CIniFile ini;
  if (!ini.LoadBuffer(data, static_cast<DWORD>(size))) return 0;
  CTWPicture canvas;
  canvas.Allocate(120, 90, 24);
  Effect(ini, pack, canvas);

  CTWGameGrid grid;
  host.m_pGameGrid = &grid;
  grid.m_bVisible = 1;
  grid.m_strSection = "game";
  grid.SetRect(RECT{10, 10, 110, 80});
  std::string scene = "[pack]\r\nscene=pics\r\n";
  scene.append(reinterpret_cast<const char*>(data), size);
  CIniFile doc;
  if (doc.LoadBuffer(scene.data(), static_cast<DWORD>(scene.size())) && grid.LoadScene(&doc, nullptr)) {
    grid.Draw(&canvas, 1);
    grid.DrawTopLayer(&canvas);
    for (int step = 0; step < 3; ++step) {
      grid.OnMouseMove(20 + step * 30, 40);
      grid.OnLButtonDown(20 + step * 30, 40);
      grid.Tick();
    }
    grid.ShowSeatText("", 0);
  }
  host.m_pGameGrid = nullptr;
  return 0;
}

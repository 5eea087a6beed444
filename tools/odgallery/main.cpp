// tarvo-odgallery: shows the owner-drawn controls under a theme of ours, for a person or a test.
//
//   tarvo-odgallery [--theme blue|green] [--package] [--themes DIR] [--page NAME] [--switch NAME]
//                   [--screenshot FILE]
//     --theme NAME       the theme INI to start with (default blue)
//     --package          start from the package blue.pak instead (no switching then)
//     --themes DIR       where ODCtrlRes.dll, the INIs and the package lie (default: the install
//                        folder's "odctrls" beside this program's folder)
//     --page NAME        the page to show (default: the first, "basics")
//     --switch NAME      once shown, put theme NAME in place
//     --screenshot FILE  once shown (and switched), write the screen as a PPM picture and end
//   Shown for a person, Ctrl+PageDown and Ctrl+PageUp turn the pages, and on the first page the key
//   T puts the other theme in place.
#include <cstdio>
#include <cstring>
#include <string>

#include "afx_res.h"
#include "display.h"
#include "gallery_theme.h"
#include "gallery_wnd.h"
#include "od_theme.h"

using namespace tarvo::odgallery;

namespace {

struct Options {
  std::string theme = "blue", themes, page, switchTo, screenshot;
  bool package = false;
};

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\'));
}

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool more = i + 1 < argc;
    if (arg == "--package") o->package = true;
    else if (arg == "--theme" && more) o->theme = argv[++i];
    else if (arg == "--themes" && more) o->themes = argv[++i];
    else if (arg == "--page" && more) o->page = argv[++i];
    else if (arg == "--switch" && more) o->switchTo = argv[++i];
    else if (arg == "--screenshot" && more) o->screenshot = argv[++i];
    else return false;
  }
  if (o->themes.empty()) o->themes = ProgramFolder() + "\\..\\Tarvo\\odctrls";
  return true;
}

// Handles what is waiting, paints what is invalid.
void Settle(CWnd& window) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  window.UpdateWindow();
}

// Shows the gallery as the options ask: a screenshot, or for a person until closed.
int Show(CGalleryWnd& gallery, GalleryTheme& theme, const Options& options) {
  if (!options.page.empty() && !gallery.ShowPage(options.page)) {
    std::fprintf(stderr, "tarvo-odgallery: no page %s\n", options.page.c_str());
    gallery.DestroyWindow();
    return 1;
  }
  Settle(gallery);
  int code = 0;
  if (!options.switchTo.empty() && !theme.Switch(options.switchTo)) code = 1;
  Settle(gallery);
  if (!options.screenshot.empty()) {
    if (!tarvo::display::WritePpm(tarvo::display::Snapshot(), options.screenshot)) code = 1;
    std::printf("theme %s\n", theme.Current().c_str());
    gallery.DestroyWindow();
    return code;
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (gallery.TurnsPage(msg)) continue;
    // As the program's loop does: the controls' keys (a combo's Enter, Escape, F4) come first.
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return code;
}

std::string WorkFolder() {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "odgallery-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, &options)) {
    std::fprintf(stderr, "usage: tarvo-odgallery [--theme NAME] [--package] [--themes DIR] [--page NAME] "
                         "[--switch NAME] [--screenshot FILE]\n");
    return 2;
  }
  tarvo::process::SetCommandLine(argc, argv);
  tarvo::display::Start(tarvo::display::ChooseKind());
  const std::string work = WorkFolder();
  GalleryTheme theme(options.themes, work);
  int code = 0;
  if (!theme.Start(options.theme, options.package)) {
    std::fprintf(stderr, "tarvo-odgallery: theme %s cannot be loaded from %s\n", options.theme.c_str(),
                 options.themes.c_str());
    code = 1;
  } else {
    // The gallery's menu and its toolbar pictures are resources of the theme library of ours.
    HMODULE resources = LoadLibraryA((options.themes + "\\ODCtrlRes.dll").c_str());
    if (resources) AfxSetResourceHandle(resources);
    CGalleryWnd gallery(&theme);
    gallery.Make();
    code = Show(gallery, theme, options);
  }
  ODExit();
  DeleteFileA((work + "\\theme.ini").c_str());
  RemoveDirectoryA(work.c_str());
  tarvo::display::Stop();
  return code;
}

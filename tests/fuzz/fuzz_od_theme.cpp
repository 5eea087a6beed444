// Fuzzes the owner-drawn theme INI: any text as the INI of a theme package that also holds the
// pictures and cursor of our own themes and the wait and message dialogs' templates. The theme is
// loaded (every class loader reads its section), each value is read through the theme's readers
// and as an image drawn in every mode with its regions, and the wait and message dialogs are built
// from the templates the theme names.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/dialog_template_bytes.h"
#include "font_cache.h"  // the dialogs render the theme's captions
#include "ini_file.h"
#include "od_image.h"
#include "od_msg_dlg.h"
#include "od_theme.h"
#include "od_wait_dlg.h"
#include "pack_file.h"
#include "run_folder.h"
#include "win_user.h"
#include "windows.h"

namespace fs = std::filesystem;

namespace {

using tarvo::test::MessageTemplate;
using tarvo::test::WaitTemplate;

const std::string& Folder() { return tarvo::fuzz::RunFolder("theme"); }

void AddEntry(CPackFile& pack, const std::string& name, const std::string& bytes) {
  pack.AddEntry(name.c_str(), reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0,
                nullptr, 0, FALSE);
}

// The package without its INI, made once: every picture and cursor of our themes by its file
// name, and the two templates as "wait" and "msg".
const std::string& BasePackage() {
  static const std::string& bytes = *new std::string([] {
    const std::string path = Folder() + "/base.pak";
    CPackFile pack;
    if (!pack.Open(tarvo::path::FromHost(path).c_str(), TRUE)) std::abort();
    for (const char* folder : {TARVO_OD_THEME_DIR "/pictures", TARVO_OD_THEME_DIR "/cursors"})
      for (const auto& file : fs::directory_iterator(folder)) {
        std::ifstream in(file.path(), std::ios::binary);
        AddEntry(pack, file.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
      }
    AddEntry(pack, "wait", WaitTemplate());
    AddEntry(pack, "msg", MessageTemplate());
    pack.Close();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  return bytes;
}

// Draws the image in every mode and asks for its regions, for a few states.
void Exercise(CODImage& image, CDC& dc) {
  for (int mode : {CODImage::kAtOrigin, CODImage::kTiled, CODImage::kStretched}) {
    image.SetDrawMode(mode);
    for (int state : {-1, 0, 1, 3}) {
      RECT rect{1, 2, 47, 31};
      image.Draw(&dc, &rect, state);
      if (HRGN region = image.GetRegion(&rect, state)) DeleteObject(region);
      if (HRGN region = image.GetTransparentRegion(&rect, state)) DeleteObject(region);
    }
  }
}

// Every value of the INI through the theme's readers, and as an image.
void ReadEveryValue(const uint8_t* data, size_t size, CDC& dc) {
  CIniFile ini;
  if (!ini.LoadBuffer(data, static_cast<DWORD>(size))) return;
  std::vector<char> sections(1 << 13), keys(1 << 13);
  if (!ini.EnumSections(sections.data(), static_cast<DWORD>(sections.size()))) return;
  for (const char* section = sections.data(); *section; section += std::strlen(section) + 1) {
    if (!ini.EnumKeys(section, keys.data(), static_cast<DWORD>(keys.size()))) continue;
    for (const char* key = keys.data(); *key; key += std::strlen(key) + 1) {
      ODGetColor(section, key, 0);
      ODGetInt(section, key, 0);
      POINT point{};
      ODGetPoint(section, key, &point);
      char value[512];
      ODGetString(section, key, "", value, sizeof value);
      ODGetString(section, key, "", value, 3);
      CODImage image;
      ODLoadImageFromSpec(value, &image);
      if (!image.IsEmpty()) Exercise(image, dc);
    }
  }
}

// A message dialog that ends as soon as it has laid itself out.
class OneLookMsgDlg : public CODMsgDlg {
 public:
  using CODMsgDlg::CODMsgDlg;

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CODMsgDlg::OnInitDialog();
    if (GetSafeHwnd()) EndDialog(IDCANCEL);
    return result;
  }
};

// `look` picks the message dialog's button group (low three bits) and icon (the next three).
void BuildDialogs(uint8_t look) {
  static CWnd* owner = [] {
    auto* made = new CWnd;
    if (!made->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) std::abort();
    return made;
  }();
  CODWaitDlg wait;
  if (BYTE* made = ODLoadDialogTemplate(wait.GetDialogId())) {
    if (wait.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(made), owner)) {
      wait.Show("Loading the table, please wait...", "Stop", 60, "Please wait");
      wait.DestroyWindow();
    }
    delete[] made;
  }
  const UINT style = (look & 7u) | ((look >> 3 & 7u) << 4);
  OneLookMsgDlg message("A message of the theme's look", "Title", style, 0, FALSE, owner);
  message.DoModal();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/theme.pak";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << BasePackage();
  }
  {
    CPackFile pack;
    if (!pack.Open(tarvo::path::FromHost(path).c_str(), TRUE)) std::abort();
    pack.AddEntry("ZEZavur.ini", data, static_cast<DWORD>(size), 0, nullptr, 0, FALSE);
  }
  tarvo::user::ResetMessageBoxes();
  ODExit();
  if (ODInit(tarvo::path::FromHost(path).c_str(), 0) != 1) return 0;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap surface;
  surface.Attach(CreateCompatibleBitmap(dc, 48, 32));
  CBitmap* old = dc.SelectObject(&surface);
  ReadEveryValue(data, size, dc);
  dc.SelectObject(old);
  BuildDialogs(size ? data[size / 2] : 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  return 0;
}

// A theme package for the caption bar and dialog tests: an INI of the test's own and pictures of
// plain colours, so that pixel checks can tell each part, state and frame apart.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../support/dialog_template_bytes.h"
#include "../toolkit/bmp_bytes.h"
#include "od_test_pictures.h"
#include "od_theme.h"
#include "pack_file.h"
#include "test_env.h"
#include "windows_path.h"

namespace tarvo::test {

// Picture ids of the package ("TWImage<id>").
enum DialogPicture {
  kTitlePic = 200, kSysMenuPic, kClosePic, kMaxPic, kMinPic, kRestorePic, kSideEdgePic, kTopEdgePic,
  kCornerPic, kKeyedCornerPic, kBlinkingEdgePic, kKeyedTitlePic
};

// Caption buttons hold normal, hover, pressed and inactive frames side by side.
inline constexpr COLORREF kHoverColour = kBlack, kPressedColour = kMagenta, kInactiveColour = kYellow;
inline constexpr COLORREF kCloseColour = kWhite, kMaxColour = kGreen, kMinColour = kCyan, kRestoreColour = kRed;
inline constexpr COLORREF kTitleColour = kBlue, kFrameColour = kGreen;
inline constexpr int kButtonSize = 10, kTitleHeight = 24, kFrameWidth = 3;

inline std::string Bmp(int width, int height, const std::function<COLORREF(int, int)>& colour) {
  ColorGrid rows(static_cast<size_t>(height), std::vector<COLORREF>(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = colour(x, y);
  return BmpFile(PackedDib24(rows));
}

inline std::string ButtonStrip(COLORREF normal) {
  const COLORREF states[4] = {normal, kHoverColour, kPressedColour, kInactiveColour};
  return Bmp(4 * kButtonSize, kButtonSize, [=](int x, int) { return states[x / kButtonSize]; });
}

// The [ODDialog] section that uses every picture: title pictures, buttons, frame, a cyan client.
inline std::string DialogSection() {
  return "[ODDialog]\nTitleBkMode=1\nTitleStartImg=0,211,16711935\nTitleCenterImg=0,200\nTitleEndImg=0,200\n"
         "TitleSyeMenuImg=0,201,-1,2,2,1,0\nTitleExitBtnImg=0,202,-1,4,4,1,0\nTitleMaxBtnImg=0,203,-1,4,4,1,0\n"
         "TitleMinBtnImg=0,204,-1,4,4,1,0\nTitleZoomBtnImg=0,205,-1,4,4,1,0\nTxtMovNormalColor=#255#255#255\n"
         "TitleSyeMenuPos=(3,65535)\nTitleExitBtnPos=(4,65535)\nTitleMaxBtnPos=(2,65535)\n"
         "TitleMinBtnPos=(2,65535)\nTitleTextPos=(6,65535)\nTitleMove=0\n"
         "ClientStartColor=#0#255#255\nClientEndColor=#0#255#255\nClientBkMode=0\nBorderColor=#0#255#0\n"
         "EdgeLeftImg=0,206\nEdgeRightImg=0,206\nEdgeTopImg=0,207\nEdgeBottomImg=0,207\n"
         "EdgeLeftTopImg=0,208\nEdgeRightTopImg=0,208\nEdgeLeftBottomImg=0,209,16711935\nEdgeRightBottomImg=0,208\n";
}

// Writes the package (INI body after [Resource]) and starts the library on it; Rewrite changes the
// INI in place for a theme change.
class DialogTheme {
 public:
  /// `entries`: further entries of the package by name, which `resources` (lines of the
  /// [Resource] section such as "Dialog<id>=<name>") may name.
  bool Start(const std::string& body, std::vector<std::pair<std::string, std::string>> entries = {},
             const std::string& resources = "") {
    path_ = MakeTempDir("odtheme") + "/theme.pak";
    entries_ = std::move(entries);
    resources_ = resources;
    Write(body);
    return ODInit(WindowsPath().c_str(), 0) == 1;
  }
  void Rewrite(const std::string& body) { Write(body); }
  ~DialogTheme() { ODExit(); }
  std::string WindowsPath() const { return Windows(path_); }

 private:
  void Write(const std::string& body) {
    std::remove(path_.c_str());
    CPackFile pack;
    pack.Open(WindowsPath().c_str(), TRUE);
    std::string ini = "[Resource]\n" + resources_;
    const std::vector<std::pair<int, std::string>> pictures = {
        {kTitlePic, Bmp(4, kTitleHeight, [](int, int) { return kTitleColour; })},
        {kSysMenuPic, Bmp(16, 8, [](int x, int) { return x < 8 ? kRed : kInactiveColour; })},
        {kClosePic, ButtonStrip(kCloseColour)},
        {kMaxPic, ButtonStrip(kMaxColour)},
        {kMinPic, ButtonStrip(kMinColour)},
        {kRestorePic, ButtonStrip(kRestoreColour)},
        {kSideEdgePic, Bmp(kFrameWidth, 1, [](int, int) { return kFrameColour; })},
        {kTopEdgePic, Bmp(1, kFrameWidth, [](int, int) { return kFrameColour; })},
        {kCornerPic, Bmp(kFrameWidth, kFrameWidth, [](int, int) { return kFrameColour; })},
        // Its lower-left pixel is keyed out: the window's corner there is cut away.
        {kKeyedCornerPic,
         Bmp(kFrameWidth, kFrameWidth, [](int x, int y) { return x == 0 && y == kFrameWidth - 1 ? kMagenta : kFrameColour; })},
        // The title's start, its top-left pixel keyed out.
        {kKeyedTitlePic, Bmp(4, kTitleHeight, [](int x, int y) { return x == 0 && y == 0 ? kMagenta : kTitleColour; })},
        // Two frames side by side: the frame's colour, then red.
        {kBlinkingEdgePic, Bmp(2 * kFrameWidth, 1, [](int x, int) { return x < kFrameWidth ? kFrameColour : kRed; })},
    };
    for (const auto& [id, bytes] : pictures) {
      const std::string name = "p" + std::to_string(id);
      ini += "TWImage" + std::to_string(id) + "=" + name + "\n";
      pack.AddEntry(name.c_str(), reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0,
                    nullptr, 0, FALSE);
    }
    for (const auto& [name, bytes] : entries_)
      pack.AddEntry(name.c_str(), reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0,
                    nullptr, 0, FALSE);
    ini += body;
    pack.AddEntry("ZEZavur.ini", reinterpret_cast<const BYTE*>(ini.data()), static_cast<DWORD>(ini.size()), 0,
                  nullptr, 0, FALSE);
  }
  std::string path_;
  std::vector<std::pair<std::string, std::string>> entries_;
  std::string resources_;
};

}  // namespace tarvo::test

// The game window's layout file: the values of its [pack], [title], [border] and area sections, read
// from an INI document, and the geometry those values give (title strip, about area, anchors).
#pragma once

#include <string>
#include <vector>

#include "ini_file.h"
#include "windows.h"

namespace tw_layout {

/// Every text of the layout file is read through a buffer of this many characters.
constexpr DWORD kTextChars = 260;
/// The transparent colour of the window's pictures unless [pack] `transcolor` says otherwise.
constexpr COLORREF kDefaultTransColor = RGB(255, 0, 255);
/// The title strip's height when it is not given and the border has no top piece.
constexpr int kDefaultTitleHeight = 30;

/// A text value of the document (cut to the buffer), or `def` when the key is missing.
std::string ReadText(CIniFile& ini, LPCSTR section, LPCSTR key, LPCSTR def = "");
/// "%d,%d,%d" as a colour; `def` when the value does not hold three numbers.
COLORREF ParseColor(const std::string& value, COLORREF def);
/// "%d,%d,%d,%d" as a rectangle; values that are not there (or not numbers) are 0.
RECT ParseRect(const std::string& value);

/// Section [pack]: the picture packs and the panes made at load.
struct PackInfo {
  std::string neverClose;  // the persistent pack; empty: `bk`
  std::string bk = "picture";
  int createChat = 0;
  int createTool = 0;
  int createAdv = 0;
  std::string advLogo;
  COLORREF transColor = kDefaultTransColor;

  /// The pack that stays open: `neverclose`, else `bk`, else "picture".
  const std::string& PersistentPack() const { return neverClose.empty() ? bk : neverClose; }
};
PackInfo ReadPackInfo(CIniFile& ini);

/// Where a picture or the title text sits in the title strip. The first letter picks the column
/// (L, M, R), the second the row (T, B); M centres and ignores the offsets.
struct Anchor {
  char column = 0;  // 'L', 'M', 'R', or another letter that draws nothing
  char row = 0;     // 'T', 'B', or another letter
  int x = 0;
  int y = 0;
  std::string text;  // a picture name, or "H"/"V" for the title text
};
/// "LT,x,y,text" with leading non-letters skipped and case ignored; false without a comma.
bool ParseAnchor(const std::string& value, Anchor* anchor);
/// Top-left of a w x h picture anchored in the title rectangle; false when the anchor draws
/// nothing.
bool PlaceAnchored(const Anchor& anchor, const RECT& title, int w, int h, POINT* at);

/// One caption button's keys: its declaration (for the button items' own parser) and pictures.
struct ButtonKeys {
  std::string declaration;  // btn%d
  std::string channel;      // btn_chn%d
  std::string tip;          // btn_tip%d
  std::string otherTip;     // btn_othertip%d
  std::string other;        // btn_other%d
};

/// Section [title].
struct TitleInfo {
  bool hasFont = false;
  LOGFONTA font{};
  COLORREF textColor = RGB(255, 255, 255);
  std::vector<ButtonKeys> buttons;
  char posSide = 0;  // 'T', 'B', 'L', 'R' when `pos` gave a strip of 10 or more; 0 otherwise
  int posSize = 0;
  int grip = 0;      // 1 to 9, else 0
  RECT about{};      // as written; empty when missing
  std::vector<Anchor> pictures;
  bool hasTextRect = false;
  Anchor textRect;
  std::string inactive;
};
TitleInfo ReadTitleInfo(CIniFile& ini);
/// "face,height,B,I": the face before the first comma, the height, then flags (B bold, I italic).
bool ParseFont(const std::string& value, LOGFONTA* font);
/// The title strip in a client area of w x h: from `pos`, else the top strip as high as the
/// border's top piece (`borderTop` < 1: the default height).
RECT TitleRect(const TitleInfo& title, int w, int h, int borderTop);
/// The about area made to fit the title's top-left corner of at most 36 x 36 pixels.
RECT FitAboutRect(RECT about, int titleWidth, int titleHeight);

/// Border piece order of the [border] keys, and the order they are drawn in.
enum BorderPiece { kLeftTop, kTop, kRightTop, kRight, kRightBottom, kBottom, kLeftBottom, kLeft };
constexpr int kBorderPieces = 8;
/// Section [border] (or [border_dis] for an inactive window, when that section has `lt` or `top`).
struct BorderInfo {
  std::string pieces[kBorderPieces];
  int round = 0;  // always from [border]
};
BorderInfo ReadBorderInfo(CIniFile& ini, bool inactive);

/// An area section of the tree.
struct AreaInfo {
  bool isWindow = true;  // `frame` empty, "w" or "W"
  std::string name;      // leading spaces skipped
  RECT border{};
  int show = 1;
  std::string left;      // a splitter's children
  std::string right;
};
AreaInfo ReadAreaInfo(CIniFile& ini, LPCSTR section);

/// The section of the tree's root.
constexpr char kRootSection[] = "area";

}  // namespace tw_layout

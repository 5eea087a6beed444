// Reading the game window's layout file and the title geometry its values give.
#include "tw_layout_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tw_layout {

namespace {

// Turns the game window's layout file into plain structs and works out title geometry from such
// values. The readers fetch texts through ReadText and hand them to the parsers, which answer a
// malformed value with false, a default or zeros instead of stopping the load. TitleRect,
// PlaceAnchored and FitAboutRect are pure calculations on values passed in. No state is kept
// between calls.
const char* SkipSpaces(const char* s) {
  while (*s == ' ') ++s;
  return s;
}

// "btn_tip" and 2 give "btn_tip2"; a name over 39 characters would be cut.
std::string Numbered(const char* key, int n) {
  char name[40];
  std::snprintf(name, sizeof name, "%s%d", key, n);
  return name;
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::string ReadText(CIniFile& ini, LPCSTR section, LPCSTR key, LPCSTR def) {
  char buffer[kTextChars] = "";
  ini.GetString(section, key, def, buffer, sizeof buffer);
  return buffer;
}

COLORREF ParseColor(const std::string& value, COLORREF def) {
  int r = 0, g = 0, b = 0;
  // All three numbers are needed; "10,20" gives the default, not a partial colour.
  if (std::sscanf(value.c_str(), "%d,%d,%d", &r, &g, &b) != 3) return def;
  // Only the low byte of each number counts, so 300 becomes 44.
  return RGB(r & 0xFF, g & 0xFF, b & 0xFF);
}

RECT ParseRect(const std::string& value) {
  int l = 0, t = 0, r = 0, b = 0;
  // Numbers that are missing stay 0: "10,20" gives {10, 20, 0, 0}.
  std::sscanf(value.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b);
  return RECT{l, t, r, b};
}

PackInfo ReadPackInfo(CIniFile& ini) {
  PackInfo pack;
  pack.neverClose = ReadText(ini, "pack", "neverclose");
  pack.bk = ReadText(ini, "pack", "bk", "picture");
  pack.createChat = ini.GetInt("pack", "createchatwnd", 0);
  pack.createTool = ini.GetInt("pack", "createtoolwnd", 0);
  pack.createAdv = ini.GetInt("pack", "createadvwnd", 0);
  pack.advLogo = ReadText(ini, "pack", "advlogo");
  const std::string trans = ReadText(ini, "pack", "transcolor");
  // Only a value with a comma is a colour; anything else keeps magenta.
  if (trans.find(',') != std::string::npos) pack.transColor = ParseColor(trans, kDefaultTransColor);
  return pack;
}

// "RT,10,5,abc" gives column R, row T, offsets 10 and 5 and the text abc. Anything before the
// first letter is skipped, and a value without a letter or a following comma is refused before the
// anchor is touched.
bool ParseAnchor(const std::string& value, Anchor* anchor) {
  const char* s = value.c_str();
  while (*s && !std::isalpha(static_cast<unsigned char>(*s))) ++s;
  const char* comma = std::strchr(s, ',');
  if (!*s || !comma) return false;
  anchor->column = Upper(s[0]);
  // A single letter such as "M,0,0" leaves the row 0, which PlaceAnchored accepts only for column
  // M.
  anchor->row = comma - s >= 2 ? Upper(s[1]) : 0;
  char text[kTextChars] = "";
  anchor->x = anchor->y = 0;
  // Missing offsets stay 0, and the text ends at the first white space. The width 259 must stay
  // below kTextChars to leave room for the terminator.
  std::sscanf(comma + 1, "%d,%d,%259s", &anchor->x, &anchor->y, text);
  anchor->text = text;
  return true;
}

bool PlaceAnchored(const Anchor& anchor, const RECT& title, int w, int h, POINT* at) {
  // M centres in both directions and ignores the row and the offsets.
  if (anchor.column == 'M') {
    *at = {title.left + (title.right - title.left - w) / 2, title.top + (title.bottom - title.top - h) / 2};
    return true;
  }
  if (anchor.column != 'L' && anchor.column != 'R') return false;
  if (anchor.row != 'T' && anchor.row != 'B') return false;
  // Offsets count inwards from the named edge: in a title 800 wide, a 20 wide item with column R
  // and offset 10 starts at 770. An unknown letter returned false above with `at` unchanged.
  at->x = anchor.column == 'L' ? title.left + anchor.x : title.right - w - anchor.x;
  at->y = anchor.row == 'T' ? title.top + anchor.y : title.bottom - h - anchor.y;
  return true;
}

bool ParseFont(const std::string& value, LOGFONTA* font) {
  const size_t comma = value.find(',');
  // Leaves before the font is cleared, so the caller's values survive a value without a comma.
  if (comma == std::string::npos) return false;
  *font = LOGFONTA{};
  std::snprintf(font->lfFaceName, sizeof font->lfFaceName, "%s", value.substr(0, comma).c_str());
  const char* rest = value.c_str() + comma + 1;
  font->lfHeight = std::atoi(rest);
  font->lfWeight = FW_NORMAL;
  // Each further comma starts a flag, of which only the first letter after spaces counts, in
  // either case. "Face,-12,b,i" gives height -12, weight 900 and italic.
  for (const char* flag = std::strchr(rest, ','); flag; flag = std::strchr(flag + 1, ',')) {
    const char c = Upper(*SkipSpaces(flag + 1));
    if (c == 'B') font->lfWeight = 900;
    if (c == 'I') font->lfItalic = TRUE;
  }
  return true;
}

namespace {

void ReadButtons(CIniFile& ini, TitleInfo* title) {
  // The count is an upper bound, as an empty declaration ends the list sooner.
  const int count = ini.GetInt("title", "btncount", 0);
  for (int i = 1; i <= count; ++i) {
    ButtonKeys keys;
    keys.declaration = ReadText(ini, "title", Numbered("btn", i).c_str());
    if (keys.declaration.empty()) break;  // the numbering ends at the first gap
    keys.channel = ReadText(ini, "title", Numbered("btn_chn", i).c_str());
    keys.tip = ReadText(ini, "title", Numbered("btn_tip", i).c_str());
    keys.otherTip = ReadText(ini, "title", Numbered("btn_othertip", i).c_str());
    keys.other = ReadText(ini, "title", Numbered("btn_other", i).c_str());
    title->buttons.push_back(std::move(keys));
  }
}

void ReadPictures(CIniFile& ini, TitleInfo* title) {
  const int count = ini.GetInt("title", "piccount", 0);
  for (int i = 1; i <= count; ++i) {
    const std::string value = ReadText(ini, "title", Numbered("pic", i).c_str());
    if (value.empty()) break;
    Anchor anchor;
    // A malformed anchor is left out but the numbering goes on; only an empty value ends it.
    if (ParseAnchor(value, &anchor)) title->pictures.push_back(std::move(anchor));
  }
}

void ReadPos(const std::string& pos, TitleInfo* title) {
  const char* s = SkipSpaces(pos.c_str());
  // The side must be one letter directly followed by the comma, as in "T,40", because the size is
  // read from the third character. The empty check also matters for strchr below, which would find
  // a terminator in "TBLR".
  if (!*s || s[1] != ',') return;
  const char side = Upper(*s);
  const int size = std::atoi(s + 2);
  // An unknown side or a size under 10 leaves both fields as they were.
  if (std::strchr("TBLR", side) && size >= 10) {
    title->posSide = side;
    title->posSize = size;
  }
}

}  // namespace

TitleInfo ReadTitleInfo(CIniFile& ini) {
  TitleInfo title;
  title.hasFont = ParseFont(ReadText(ini, "title", "textfont"), &title.font);
  title.textColor = ParseColor(ReadText(ini, "title", "textcolor"), RGB(255, 255, 255));
  ReadButtons(ini, &title);
  ReadPos(ReadText(ini, "title", "pos"), &title);
  const int grip = ini.GetInt("title", "resize", 0);
  title.grip = grip >= 1 && grip <= 9 ? grip : 0;
  title.about = ParseRect(ReadText(ini, "title", "aboutrect"));
  ReadPictures(ini, &title);
  title.hasTextRect = ParseAnchor(ReadText(ini, "title", "textrect"), &title.textRect);
  title.inactive = ReadText(ini, "title", "inactive");
  return title;
}

RECT TitleRect(const TitleInfo& title, int w, int h, int borderTop) {
  const int n = title.posSize;
  switch (title.posSide) {
    case 'T': return {0, 0, w, n};
    case 'B': return {0, h - n, w, h};
    case 'L': return {0, 0, n, h};
    case 'R': return {w - n, 0, w, h};
    // Without a docked side the title is a strip along the top, as high as the top border when
    // there is one.
    default: return {0, 0, w, borderTop >= 1 ? borderTop : kDefaultTitleHeight};
  }
}

// Fits the rectangle into a box of at most 36 x 36 at the title's corner. The size is cut before
// the move, so moving back cannot make left or top negative. In an 800 x 30 title, {100, 10, 160,
// 30} is first cut to right 136 and then moved to {0, 10, 36, 30}.
RECT FitAboutRect(RECT rc, int titleWidth, int titleHeight) {
  const int cw = std::min(titleWidth, 36), ch = std::min(titleHeight, 36);
  rc.left = std::max<LONG>(rc.left, 0);
  rc.top = std::max<LONG>(rc.top, 0);
  rc.right = std::max(rc.right, rc.left);
  rc.bottom = std::max(rc.bottom, rc.top);
  rc.right = std::min<LONG>(rc.right, rc.left + cw);
  rc.bottom = std::min<LONG>(rc.bottom, rc.top + ch);
  if (rc.right > cw) {
    rc.left -= rc.right - cw;
    rc.right = cw;
  }
  if (rc.bottom > ch) {
    rc.top -= rc.bottom - ch;
    rc.bottom = ch;
  }
  return rc;
}

BorderInfo ReadBorderInfo(CIniFile& ini, bool inactive) {
  static const char* const kKeys[kBorderPieces] = {"lt", "top", "rt", "right", "rb", "bottom", "lb", "left"};
  const char* section = "border";
  // The inactive set is used as a whole once it names a left-top or top piece; its missing pieces
  // are not filled in from "border".
  if (inactive && (!ReadText(ini, "border_dis", "lt").empty() || !ReadText(ini, "border_dis", "top").empty()))
    section = "border_dis";
  BorderInfo border;
  for (int i = 0; i < kBorderPieces; ++i) border.pieces[i] = ReadText(ini, section, kKeys[i]);
  // Read from "border" even when the pieces come from "border_dis".
  border.round = ini.GetInt("border", "round", 0);
  return border;
}

AreaInfo ReadAreaInfo(CIniFile& ini, LPCSTR section) {
  AreaInfo area;
  const std::string frame = ReadText(ini, section, "frame");
  const char* f = SkipSpaces(frame.c_str());
  // A missing frame counts as a window, just as "w" does; any other text does not.
  area.isWindow = !*f || std::strcmp(f, "w") == 0 || std::strcmp(f, "W") == 0;
  area.name = SkipSpaces(ReadText(ini, section, "name").c_str());
  area.border = ParseRect(ReadText(ini, section, "border"));
  area.show = ini.GetInt(section, "show", 1);
  area.left = ReadText(ini, section, "left");
  area.right = ReadText(ini, section, "right");
  return area;
}

}  // namespace tw_layout

// The value grammar of scene files, shared by the scene loader and the scene items.
#include "tw_scene_file.h"

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ini_file.h"
#include "tw_game_grid.h"

namespace tw_scene {

std::string Value(CIniFile& ini, LPCSTR section, LPCSTR key, DWORD size) {
  // The size must be at least 1, so that the zero-filled buffer holds a terminator for the string
  // built from it.
  std::vector<char> buffer(size, '\0');
  ini.GetString(section, key, "", buffer.data(), size);
  return buffer.data();
}

// A format "Seat%d" with 7 gives "Seat7"; results over 47 characters are cut.
std::string Key(LPCSTR format, int i) {
  char key[48];
  std::snprintf(key, sizeof key, format, i);
  return key;
}

Anchor ReadAnchor(LPCSTR text, bool seats, bool names) {
  Anchor anchor;
  if (!text) return anchor;
  while (*text == ' ' || *text == '\t') ++text;
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // The second letter is read only when the first is not the terminator, so an empty text is not
  // read past its end.
  const char second = first ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[1]))) : 0;
  switch (first) {
    // Codes run clockwise from the top left: LT 1, T 2, RT 3, R 4, RB 5, B 6, LB 7, L 8. Other
    // letters leave 0.
    case 'L': anchor.code = second == 'T' ? 1 : second == 'B' ? 7 : 8; break;
    case 'T': anchor.code = 2; break;
    case 'R': anchor.code = second == 'T' ? 3 : second == 'B' ? 5 : 4; break;
    case 'B': anchor.code = 6; break;
    case 'A':
    case 'N':
      if ((first == 'A' && seats) || (first == 'N' && names)) {
        anchor.seat = first;
        // atoi stops at the comma, so "A12,5,5" gives 12. Without digits the number is 0, which
        // ParsePosition rejects.
        anchor.number = std::atoi(text + 1);
      }
      break;
    default: break;
  }
  return anchor;
}

int LayerKind(LPCSTR style) {
  if (!style) return -1;
  while (*style == ' ' || *style == '\t') ++style;
  switch (std::toupper(static_cast<unsigned char>(*style))) {
    case 'B': return kLayerBackground;
    // An n or N anywhere after the A selects the combined layer.
    case 'A': return std::strpbrk(style, "nN") ? kLayerAvatarsNames : kLayerAvatars;
    case 'N': return kLayerNames;
    case 'O': return kLayerObjects;
    case 'E': return kLayerEffects;
    case 'M': return kLayerHidden;
    default: return -1;
  }
}

int ItemKind(LPCSTR value) {
  if (!value) return -1;
  while (*value == ' ' || *value == '\t') ++value;
  // The letters mean other things here than in LayerKind: B is a button, not the background.
  switch (std::toupper(static_cast<unsigned char>(*value))) {
    case 'P': return CTWSceneItem::kPicture;
    case 'E': return CTWSceneItem::kEffect;
    case 'B': return CTWSceneItem::kButton;
    default: return -1;
  }
}

// ItemKind's -1 can be passed straight in: it reaches the default and is refused.
bool LayerTakes(int layerKind, int itemKind) {
  switch (itemKind) {
    case CTWSceneItem::kPicture: return layerKind == kLayerBackground || layerKind == kLayerEffects;
    case CTWSceneItem::kEffect: return layerKind == kLayerObjects || layerKind == kLayerEffects;
    case CTWSceneItem::kButton: return layerKind == kLayerObjects;
    default: return false;
  }
}

}  // namespace tw_scene

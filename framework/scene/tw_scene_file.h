// The value grammar of scene files: anchor letters, positions, seats and layer styles.
#pragma once

#include <string>

#include "windows.h"

class CIniFile;

namespace tw_scene {

/// Counts of a scene or effect file (tracks, seats, layers, items, scene names) are read up to this:
/// a hostile count of billions would keep the window looking for keys that cannot be there.
constexpr int kMaxCount = 1000;
/// A count key's value within 0 .. kMaxCount.
inline int Count(int value) { return value < 0 ? 0 : (value > kMaxCount ? kMaxCount : value); }

/// An anchor letter as a scene value starts with it.
struct Anchor {
  int code = 0;   // 0-8 for the area's points
  char seat = 0;  // 'A' or 'N' followed by a number (when allowed); code is then unset
  int number = 0;
};

/// Reads the anchor at the first non-blank character of `text`. `seats` allows "A<n>" and
/// `names` "N<n>"; otherwise those letters name the centre like any other.
Anchor ReadAnchor(LPCSTR text, bool seats, bool names);
/// The layer kind of a "style" value, or -1 when it makes no layer.
int LayerKind(LPCSTR style);
/// The item kind of an item value's first letter and the layers that allow it: 0 picture, 1
/// effect, 2 button, or -1.
int ItemKind(LPCSTR value);
/// Whether a layer of that kind holds items of that kind.
bool LayerTakes(int layerKind, int itemKind);

/// Most characters a scene or effect value is read with (a key's longer value is cut).
constexpr DWORD kValueSize = 260;
/// The value of a key, cut to `size` - 1 characters; empty when absent.
std::string Value(CIniFile& ini, LPCSTR section, LPCSTR key, DWORD size = kValueSize);
/// A numbered key or section name: `format` with one %d.
std::string Key(LPCSTR format, int i);

}  // namespace tw_scene

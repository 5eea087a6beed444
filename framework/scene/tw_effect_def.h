// CTWEffectDef: the loaded form of one effect file, its tracks and the time functions that play them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tw_picture.h"
#include "tw_ptr_array.h"

class CTWEffectItem;

/// One point of a track's path: an offset and the milliseconds spent at (or moving from) it.
struct TWPathPoint {
  short x;
  short y;
  int duration;
};

/// A track's optional sprite sheet: equal cells cut from each frame's picture.
struct TWCellGrid {
  short width;
  short height;
  int rowMajor;
};

/// One picture of a track's sequence.
struct TWEffectFrame {
  CTWPicture* picture;  // the pack's
  CTWPicture* channel;  // the pack's, or null
  short dx;
  short dy;
  short duration;
  short drawMode;  // 1 keyed, 3 additive, 4 keyed with level, anything else plain
  // 0 the whole picture (or the caller's cell), 1-499 a cell counted from 1, else a stored rect.
  intptr_t source;
};

// Draw modes of a frame, and the limits of a frame's source numbers.
enum : int { kEffectKeyed = 1, kEffectAdd = 3, kEffectKeyedLevel = 4 };
constexpr intptr_t kFirstCell = 1, kLastCell = 499;

class CTWEffectTrack {
 public:
  CTWEffectTrack() = default;
  ~CTWEffectTrack();
  CTWEffectTrack(const CTWEffectTrack&) = delete;
  CTWEffectTrack& operator=(const CTWEffectTrack&) = delete;

  short baseX = 0;
  short baseY = 0;
  BYTE pathMode = 0;   // 0 none; odd interpolated; even jumps from point to point
  BYTE levelMode = 0;  // 0 constant, 1 rising, 2 falling, 3 rising and falling
  BYTE stopMode = 0;   // 1 frames stop, 2 the path stops, 4 the level stops; else all repeat
  BYTE stopExtra = 0;  // the second stop value of the file: kept, read by nothing
  BYTE levelHigh = 0;
  BYTE levelLow = 0;
  WORD level = 0;  // mode 0 the level; modes 1-3 milliseconds per step
  int pathCount = 0;
  int pathTime = 0;
  TWPathPoint* path = nullptr;  // owned
  TWCellGrid* cells = nullptr;  // owned, or null
  TWEffectFrame* frames = nullptr;  // owned
  int frameCount = 0;
  int frameTime = 0;
};

class CTWEffectDef {
 public:
  CTWEffectDef() = default;
  virtual ~CTWEffectDef();
  CTWEffectDef(const CTWEffectDef&) = delete;
  CTWEffectDef& operator=(const CTWEffectDef&) = delete;

  /// The frame a track shows at t ms, or -1 without frames; `rest` is t's part within it.
  static int FrameAt(const CTWEffectTrack* track, DWORD t, int* rest, int* ended);
  /// The track's path offset at t ms.
  static void PathAt(POINT* point, const CTWEffectTrack* track, DWORD t, int* ended);
  /// The track's level at t ms.
  static int LevelAt(const CTWEffectTrack* track, DWORD t, int* ended);
  /// Draws every track at (x, y) as it stands at t ms; `cell` picks the sheet cell of frames
  /// that name none (negative: a random cell).
  void Draw(int x, int y, CTWPicture* canvas, DWORD t, int cell);
  /// Keeps a copy of a source rectangle; the copy is what a frame's source names.
  RECT* AddRect(const RECT& rect);
  void AddPictureName(LPCSTR name) { m_names.emplace_back(name); }

  /// The largest frame's width and height.
  SIZE GetFrameSize() const;
  int MaxFrameCount() const;
  int MaxPathDuration() const;
  int UsesCells() const;
  /// A new effect item that plays `text` as a picture, fading out over `time` ms when not 0.
  static CTWEffectItem* CreateTextEffectItem(LPCSTR text, LOGFONT* font, COLORREF colour, int time);

  /// The rectangle a frame takes from its picture: a sheet cell, a stored rect or the whole
  /// picture (false). `cell` is used for frames whose source is 0.
  static bool SourceRect(const CTWEffectTrack* track, const TWEffectFrame& frame, int cell, RECT* rect);

  CTWPtrArray<CTWEffectTrack> m_arrTracks{10};
  CTWPtrArray<RECT> m_arrRects{10};
  std::vector<std::string> m_names;
  // Pictures the definition owns (a text effect's); a pack's pictures are not listed here.
  std::vector<std::unique_ptr<CTWPicture>> m_pictures;
};

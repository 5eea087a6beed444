// What a grid host's window shares with every game window: avatar pictures cached by player name,
// and text drawn into pictures.
#pragma once

#include <functional>
#include <vector>

#include "tw_grid.h"

/// A new 24-bit picture of the text in `colour` on the transparent colour, in `font` made
/// non-antialiased, running upwards unless `horizontal`; measured and drawn in a memory DC
/// compatible with `windowDC`. Null for an empty text or when a GDI object cannot be made.
CTWPicture* CreateGridTextPicture(HDC windowDC, LPCSTR text, const LOGFONT* font, COLORREF colour,
                                  int horizontal, COLORREF transparent);

// The avatar pictures of players, 150 x 190 at 24 bits, by name without regard to case. Each is
// drawn by an avatar control of its own, which is kept and redrawn on every request for three
// minutes; after that the picture keeps its last image and the control is destroyed.
class CTWAvatarCache {
 public:
  static constexpr int kWidth = 150;
  static constexpr int kHeight = 190;
  static constexpr DWORD kControlLifeMs = 180000;

  /// Makes a hidden avatar control for a player's name, or null.
  using MakeControl = std::function<CWnd*(LPCSTR name)>;
  /// Lets the control draw itself into a DC at a rectangle.
  using DrawControl = std::function<void(CWnd* control, HDC dc, const RECT& rect)>;

  struct Record {
    CString strName;
    CTWPicture picture;
    DWORD dwTick = 0;
    CWnd* pControl = nullptr;  // owned; null once dropped
  };

  CTWAvatarCache(MakeControl make, DrawControl draw);
  ~CTWAvatarCache();
  CTWAvatarCache(const CTWAvatarCache&) = delete;
  CTWAvatarCache& operator=(const CTWAvatarCache&) = delete;

  /// The player's picture, made on the first request and redrawn while its control lives; null
  /// when no control can be made for a new name.
  CTWPicture* GetPicture(LPCSTR name, HDC windowDC, COLORREF transparent);
  /// The record of that name, or null.
  const Record* Find(LPCSTR name) const;
  int GetCount() const { return static_cast<int>(m_records.size()); }
  /// Destroys every control and forgets every picture.
  void RemoveAll();

 private:
  bool Render(Record& record, HDC windowDC, COLORREF transparent);
  static void DropControl(Record& record);

  MakeControl m_fnMake;
  DrawControl m_fnDraw;
  std::vector<Record*> m_records;
};

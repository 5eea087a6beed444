// CTWGifDecoder: the toolkit's own GIF reader (screen, colour tables, extensions, LZW, interlace).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

/// One decoded frame: its place on the logical screen, colour indices top-down and its palette.
struct TWGifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int delay = 0;               // in hundredths of a second; 0 in the data is reported as 50
  int transparentIndex = -1;   // -1 when the frame has none
  COLORREF transparentColour = 0;
  std::vector<COLORREF> palette;  // COLORREF entries
  std::vector<BYTE> indices;      // width x height, rows top-down
};

class CTWGifDecoder {
 public:
  enum : int { kErrorMemory = -10, kErrorCodeSize = -20 };

  /// Opens GIF data (copied). With the header flag the data starts with "GIF87a"/"GIF89a";
  /// without it, with the 7-byte logical-screen descriptor. False when too short or wrong.
  bool Open(const void* data, size_t size, bool withHeader);
  /// Opens a GIF file.
  bool OpenFile(LPCSTR path);
  void Close();
  /// Logical screen size; false when nothing is open.
  bool GetImageSize(int* width, int* height) const;
  /// The next frame: 1 with a frame, 2 when the data ends or no image follows, 0 on a read
  /// error, or a negative decoding error.
  int GetNextImage(TWGifFrame* frame);
  /// Entries of the global colour table (0 without one).
  int GetGlobalColorIndexTotal() const { return static_cast<int>(m_global.size()); }
  /// Copies up to `count` global colours (COLORREF); returns how many were copied.
  int GetGlobalColorIndexData(COLORREF* out, int count) const;
  /// Background colour as a palette-relative colour of the background index.
  COLORREF GetBackgroundColor() const { return m_background; }
  /// An 8-bit top-down DIB section of the frame GetNextImage gave last (the caller owns it);
  /// null before the first frame.
  HBITMAP CreateCurrentBmp() const;
  /// Back to the first frame.
  void Reset() {
    m_pos = m_first;
    m_delay = 0;
    m_transparent = -1;
    m_last = TWGifFrame();
  }

 private:
  bool ReadScreen(size_t at);
  bool SkipSubBlocks();
  int ReadExtension();
  int ReadImage(TWGifFrame* frame);
  bool ReadTable(int packed, std::vector<COLORREF>* table);
  std::vector<BYTE> JoinSubBlocks();

  std::vector<BYTE> m_data;
  size_t m_pos = 0;
  size_t m_first = 0;
  int m_width = 0;
  int m_height = 0;
  std::vector<COLORREF> m_global;
  COLORREF m_background = 0;
  int m_delay = 0;
  int m_transparent = -1;
  bool m_open = false;
  TWGifFrame m_last;
};

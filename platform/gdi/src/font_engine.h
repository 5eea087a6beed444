// Realised fonts: a logical font matched through fontconfig, sized in FreeType, with its metrics
// and a cache of rendered glyphs keyed by code page 936 character.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "win_gdi_text.h"

namespace tarvo::gdi {

// One character: its advance, and once rendered its coverage 0..255, `top` rows above the
// baseline, `left` from the pen.
struct Glyph {
  int advance = 0;
  bool rendered = false;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

// Cell metrics in pixels. The cell is `height` rows: `ascent` above the baseline.
struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveWidth = 0;
  int maxWidth = 0;
  int underlineRow = 0;  // first row of the underline, from the cell top
  int underlineThickness = 1;
  int strikeRow = 0;
  int strikeThickness = 1;
};

class RealFont;

// A font in use: the engine stays locked (FreeType faces are not shared between threads) until
// this goes away.
struct FontUse {
  std::unique_lock<std::mutex> lock;
  RealFont* font = nullptr;
};

// The realised font for a logical one.
FontUse UseFont(const LOGFONTA& log);

class RealFont {
 public:
  // A font of the face (shared between fonts; null when no font file was found).
  RealFont(const LOGFONTA& log, FT_Face face);
  ~RealFont();
  RealFont(const RealFont&) = delete;
  RealFont& operator=(const RealFont&) = delete;

  bool Ok() const { return face_ != nullptr; }
  const FontMetrics& Metrics() const { return metrics_; }
  const LOGFONTA& Log() const { return log_; }
  const std::string& Family() const { return family_; }
  // The glyph of a character (a byte below 0x80, or lead << 8 | trail), its advance known.
  const Glyph& Get(uint16_t code);
  // The same glyph with its coverage rendered.
  const Glyph& Drawn(uint16_t code);
  // The matched face is bold or italic itself: no synthesis.
  void NoteNativeBold() { synthBold_ = false; }
  void NoteNativeItalic() { synthItalic_ = false; }
  // Drops the glyph cache when it has grown past its bound (only while no glyph is in use).
  void TrimCache();

 private:
  void Measure();
  void Load(uint16_t code, Glyph* out, bool render);

  LOGFONTA log_;
  FT_Face face_ = nullptr;  // shared
  FT_Size size_ = nullptr;  // this font's own
  std::string family_;
  FontMetrics metrics_;
  bool synthBold_ = false;
  bool synthItalic_ = false;
  bool mono_ = false;
  std::unordered_map<uint16_t, Glyph> glyphs_;
  size_t bytes_ = 0;  // coverage held by rendered glyphs
};

// The character code of the character starting at text[i] (1 or 2 bytes of `length`).
inline uint16_t CharCode(const char* text, size_t i, size_t length, size_t* bytes) {
  auto b = static_cast<unsigned char>(text[i]);
  if (b >= 0x81 && b <= 0xFE && i + 1 < length && text[i + 1] != '\0') {
    *bytes = 2;
    return static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(text[i + 1]));
  }
  *bytes = 1;
  return b;
}

}  // namespace tarvo::gdi

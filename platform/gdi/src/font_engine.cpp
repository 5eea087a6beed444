// Realised fonts: face names matched by fontconfig to an installed CJK font, sizes and synthetic
// styles in FreeType, metrics, and the per-font glyph cache.
#include "font_engine.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <thread>

#include "win_text.h"

namespace tarvo::gdi {
namespace {

constexpr size_t kMaxFonts = 32;
constexpr size_t kMaxGlyphs = 4096;
constexpr size_t kMaxGlyphBytes = 4u << 20;  // rendered coverage kept per font
constexpr int kDefaultEm = 12;
constexpr int kMaxEm = 512;

struct Match {
  std::string file;
  int index = 0;
  bool nativeBold = false;    // the face itself is bold (fontconfig may only say so and ask
  bool nativeItalic = false;  // for emboldening or a slanting matrix)
};

struct Engine {
  std::mutex lock;
  FT_Library library = nullptr;
  std::unordered_map<std::string, Match> matches;  // by face, weight, italic and pitch
  std::list<std::pair<std::string, std::unique_ptr<RealFont>>> fonts;  // most recent first
  std::map<std::pair<std::string, int>, FT_Face> faces;  // one per font file, sized per font
};

Engine& TheEngine() {
  static Engine* engine = [] {
    auto* e = new Engine;
    FcInit();
    std::atexit([] { FcFini(); });  // fontconfig keeps its configuration until told to let go
    FT_Init_FreeType(&e->library);
    return e;
  }();
  return *engine;
}

// The bytes that identify a logical font (what follows the face name's terminator is noise).
std::string FontKey(const LOGFONTA& log) {
  LOGFONTA clean = log;
  size_t n = strnlen(clean.lfFaceName, LF_FACESIZE - 1);
  std::memset(clean.lfFaceName + n, 0, LF_FACESIZE - n);
  return std::string(reinterpret_cast<const char*>(&clean), sizeof clean);
}

bool WantsFixedPitch(const LOGFONTA& log) {
  if ((log.lfPitchAndFamily & 3) == FIXED_PITCH || (log.lfPitchAndFamily & 0xF0) == FF_MODERN)
    return true;
  for (const char* name : {"Courier", "Courier New", "Fixedsys", "Terminal"})
    if (_stricmp(log.lfFaceName, name) == 0) return true;
  return false;
}

// Every face name leads to a font that holds the CJK ideographs: asking for their coverage ranks
// above the family in fontconfig's matching, so "宋体", "Arial" or "System" all find the installed
// CJK font, its fixed-pitch member for fixed-pitch requests.
Match FindMatch(Engine& e, const LOGFONTA& log) {
  bool bold = log.lfWeight >= FW_SEMIBOLD, italic = log.lfItalic != 0, fixed = WantsFixedPitch(log);
  std::string key = std::string(log.lfFaceName) + '|' + char('0' + bold) + char('0' + italic) +
                    char('0' + fixed);
  if (auto it = e.matches.find(key); it != e.matches.end()) return it->second;

  FcPattern* pattern = FcPatternCreate();
  std::string family = text::Cp936ToUtf8(log.lfFaceName);
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcCharSet* cjk = FcCharSetCreate();
  FcCharSetAddChar(cjk, 0x4E2D);  // 中
  FcCharSetAddChar(cjk, 0x6587);  // 文
  FcPatternAddCharSet(pattern, FC_CHARSET, cjk);
  FcCharSetDestroy(cjk);
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (fixed) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  Match m;
  if (found) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
      m.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcBool embolden = FcFalse;
    FcMatrix* matrix = nullptr;
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
    bool slanted = FcPatternGetMatrix(found, FC_MATRIX, 0, &matrix) == FcResultMatch;
    m.nativeBold = weight >= FC_WEIGHT_DEMIBOLD && !embolden;
    m.nativeItalic = slant != FC_SLANT_ROMAN && !slanted;
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pattern);
  e.matches.emplace(key, m);
  return m;
}

int Scaled(long units, int em, int upem) {
  return static_cast<int>(std::lround(static_cast<double>(units) * em / std::max(upem, 1)));
}

// A face reads its file through a stream of reads, not a mapping of the whole file: of the large
// CJK file the process then holds the tables and glyphs read, not every page they touched (with
// the pages the system maps around each, 2.7 MB of it at start-up). FreeType reads a glyph's
// metrics and outline a few bytes at a time, thousands of reads for a first screen of text, so the
// stream keeps the last blocks it read: a read is a system call only when its block is not kept.
// A first screen of Chinese text reads about 190 blocks; 64 kept make a tenth of the calls.
struct FontFile : FT_StreamRec {
  static constexpr unsigned long kBlock = 4096;
  static constexpr int kBlocks = 64;
  struct Block {
    unsigned long start = ~0ul;  // offset in the file; ~0 while empty
    unsigned long size = 0;      // bytes held, short at the file's end
    unsigned long used = 0;      // when last read, for the choice of the block to replace
    unsigned char bytes[kBlock];
  };
  int fd = -1;
  unsigned long clock = 0;
  Block blocks[kBlocks];  // their bytes left as they are: a block's pages are touched when it is read

  FontFile() : FT_StreamRec{} {}

  // The kept block that starts at `start`, read from the file when it is not kept; null on a failure.
  const Block* BlockAt(unsigned long start) {
    Block* oldest = &blocks[0];
    for (Block& b : blocks) {
      if (b.start == start) return b.used = ++clock, &b;
      if (b.used < oldest->used) oldest = &b;
    }
    const ssize_t got = pread(fd, oldest->bytes, kBlock, static_cast<off_t>(start));
    oldest->start = got > 0 ? start : ~0ul;
    oldest->size = got > 0 ? static_cast<unsigned long>(got) : 0;
    oldest->used = ++clock;
    return got > 0 ? oldest : nullptr;
  }
};

unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: 0 when it lands in the file
  auto* file = static_cast<FontFile*>(stream);
  if (count > FontFile::kBlock) {  // a whole table: read as it stands, keeping no block of it
    const ssize_t got = pread(file->fd, buffer, count, static_cast<off_t>(offset));
    return got > 0 ? static_cast<unsigned long>(got) : 0;
  }
  unsigned long done = 0;
  while (done < count) {
    const unsigned long at = offset + done, start = at - at % FontFile::kBlock;
    const FontFile::Block* block = file->BlockAt(start);
    if (!block || at - start >= block->size) break;
    const unsigned long n = std::min(count - done, block->size - (at - start));
    std::memcpy(buffer + done, block->bytes + (at - start), n);
    done += n;
  }
  return done;
}

void CloseFontFile(FT_Stream stream) {
  auto* file = static_cast<FontFile*>(stream);
  close(file->fd);
  delete file;
}

FT_Error OpenFace(FT_Library library, const std::string& file, int index, FT_Face* face) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) close(fd);
    return FT_Err_Cannot_Open_Resource;
  }
  auto* stream = new FontFile;
  stream->size = static_cast<unsigned long>(st.st_size);
  stream->fd = fd;
  stream->read = ReadFontFile;
  stream->close = CloseFontFile;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  // A face that fails to open has closed its stream already.
  return FT_Open_Face(library, &args, index, face);
}

// Opening a face reads its tables (milliseconds for a large CJK file); sizes are cheap.
FT_Face SharedFace(Engine& e, const std::string& file, int index) {
  if (file.empty()) return nullptr;
  auto [it, added] = e.faces.try_emplace(std::make_pair(file, index), nullptr);
  if (added && OpenFace(e.library, file, index, &it->second) != 0) it->second = nullptr;
  return it->second;
}

}  // namespace

void PrepareFonts() {
  static std::thread* worker = nullptr;
  if (worker) return;
  // Registered before the thread starts, so that it runs after whatever the thread registers.
  std::atexit([] { worker->join(); });
  worker = new std::thread([] {
    LOGFONTA log{};
    if (GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof log, &log) == sizeof log) UseFont(log);
  });
}

std::string MappedFontFile(const LOGFONTA& font) {
  Engine& e = TheEngine();
  std::lock_guard<std::mutex> guard(e.lock);
  return FindMatch(e, font).file;
}

FontUse UseFont(const LOGFONTA& log) {
  Engine& e = TheEngine();
  FontUse use{std::unique_lock<std::mutex>(e.lock), nullptr};
  std::string key = FontKey(log);
  for (auto it = e.fonts.begin(); it != e.fonts.end(); ++it) {
    if (it->first != key) continue;
    e.fonts.splice(e.fonts.begin(), e.fonts, it);
    use.font = e.fonts.front().second.get();
    use.font->TrimCache();
    return use;
  }
  Match m = FindMatch(e, log);
  auto font = std::make_unique<RealFont>(log, SharedFace(e, m.file, m.index));
  if (font->Ok()) {
    // Synthesise only what the matched face lacks.
    if (m.nativeBold) font->NoteNativeBold();
    if (m.nativeItalic) font->NoteNativeItalic();
  }
  e.fonts.emplace_front(std::move(key), std::move(font));
  if (e.fonts.size() > kMaxFonts) e.fonts.pop_back();
  use.font = e.fonts.front().second.get();
  use.font->TrimCache();
  return use;
}

RealFont::RealFont(const LOGFONTA& log, FT_Face face) : log_(log) {
  log_.lfFaceName[LF_FACESIZE - 1] = '\0';
  synthBold_ = log.lfWeight >= FW_SEMIBOLD;
  synthItalic_ = log.lfItalic != 0;
  mono_ = log.lfQuality == NONANTIALIASED_QUALITY;
  if (!face || FT_New_Size(face, &size_) != 0) return;
  face_ = face;
  FT_Activate_Size(size_);
  family_ = text::Utf8ToCp936(face_->family_name ? face_->family_name : "");
  Measure();
}

RealFont::~RealFont() {
  if (size_) FT_Done_Size(size_);
}

void RealFont::TrimCache() {
  if (glyphs_.size() <= kMaxGlyphs && bytes_ <= kMaxGlyphBytes) return;
  glyphs_.clear();
  bytes_ = 0;
}

// Heights map to the em as with the system's CJK fonts, whose cell is their em square: a height
// of either sign is the em, split into ascent and descent by the face's typographic ratio. The
// average width is half the em (a half-width character); a width request scales horizontally.
void RealFont::Measure() {
  const int upem = face_->units_per_EM;
  int em = log_.lfHeight == 0 ? kDefaultEm : std::abs(static_cast<int64_t>(log_.lfHeight)) > kMaxEm
                                                 ? kMaxEm
                                                 : std::abs(static_cast<int>(log_.lfHeight));
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  long above = os2 ? os2->sTypoAscender : face_->ascender;
  long below = os2 ? -os2->sTypoDescender : -face_->descender;
  if (above <= 0 || below < 0) above = 4, below = 1;
  FontMetrics& m = metrics_;
  m.height = em;
  m.ascent = static_cast<int>(std::lround(static_cast<double>(em) * above / (above + below)));
  m.descent = em - m.ascent;
  int natural = std::max(1, (em + 1) / 2);
  int width = log_.lfWidth > 0 ? std::min<int>(log_.lfWidth, kMaxEm) : 0;
  int xppem = width ? std::max(1, em * width / natural) : em;
  m.aveWidth = width ? width : natural;
  m.maxWidth = std::max(Scaled(face_->max_advance_width, xppem, upem), 2 * m.aveWidth);
  m.underlineThickness = std::max(1, Scaled(face_->underline_thickness, em, upem));
  m.underlineRow = std::clamp(m.ascent + std::max(1, Scaled(-face_->underline_position, em, upem)) -
                                  m.underlineThickness / 2,
                              m.ascent, std::max(m.ascent, m.height - m.underlineThickness));
  m.strikeThickness = m.underlineThickness;
  long strike = os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem / 4;
  m.strikeRow = std::clamp(m.ascent - Scaled(strike, em, upem), 0, m.height - 1);
  FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(xppem), static_cast<FT_UInt>(em));
}

const Glyph& RealFont::Get(uint16_t code) {
  auto [it, added] = glyphs_.try_emplace(code);
  if (added && face_) Load(code, &it->second, false);
  return it->second;
}

const Glyph& RealFont::Drawn(uint16_t code) {
  Glyph& g = const_cast<Glyph&>(Get(code));
  if (!g.rendered && face_) {
    Load(code, &g, true);
    bytes_ += g.coverage.size();
  }
  g.rendered = true;
  return g;
}

namespace {

// The Unicode character of a code page 936 character code.
char32_t Decode(uint16_t code) {
  char bytes[2];
  int n = 0;
  if (code > 0xFF) bytes[n++] = static_cast<char>(code >> 8);
  bytes[n++] = static_cast<char>(code & 0xFF);
  WCHAR wide[2];
  int got = MultiByteToWideChar(936, 0, bytes, n, wide, 2);
  return got > 0 ? static_cast<char32_t>(wide[0]) : U'?';
}

void CopyBitmap(const FT_Bitmap& b, Glyph* out) {
  out->width = static_cast<int>(b.width);
  out->height = static_cast<int>(b.rows);
  out->coverage.assign(static_cast<size_t>(out->width) * out->height, 0);
  for (int y = 0; y < out->height; ++y) {
    const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    uint8_t* dst = out->coverage.data() + static_cast<size_t>(y) * out->width;
    for (int x = 0; x < out->width; ++x) {
      if (b.pixel_mode == FT_PIXEL_MODE_MONO)
        dst[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
      else
        dst[x] = row[x];
    }
  }
}

// Synthetic bold as the system draws it: every glyph struck twice, one pixel apart (the advance
// grows by that pixel when the glyph is loaded).
void Overstrike(Glyph* g) {
  if (g->width > 0) {
    std::vector<uint8_t> wider(static_cast<size_t>(g->width + 1) * g->height, 0);
    for (int y = 0; y < g->height; ++y) {
      const uint8_t* src = g->coverage.data() + static_cast<size_t>(y) * g->width;
      uint8_t* dst = wider.data() + static_cast<size_t>(y) * (g->width + 1);
      for (int x = 0; x <= g->width; ++x)
        dst[x] = std::max(x < g->width ? src[x] : uint8_t{0}, x > 0 ? src[x - 1] : uint8_t{0});
    }
    g->coverage = std::move(wider);
    ++g->width;
  }
}

}  // namespace

void RealFont::Load(uint16_t code, Glyph* out, bool render) {
  char32_t c = Decode(code);
  if (c < 0x20 || c == 0x7F) return;  // control characters show nothing
  if (face_->size != size_) FT_Activate_Size(size_);
  FT_UInt index = FT_Get_Char_Index(face_, c);
  FT_Int32 flags = mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
  if (FT_Load_Glyph(face_, index, flags | FT_LOAD_NO_BITMAP) != 0) return;
  FT_GlyphSlot slot = face_->glyph;
  if (synthItalic_) FT_GlyphSlot_Oblique(slot);
  out->advance = static_cast<int>((slot->advance.x + 32) >> 6) + (synthBold_ ? 1 : 0);
  if (!render || FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return;
  out->left = slot->bitmap_left;
  out->top = slot->bitmap_top;
  CopyBitmap(slot->bitmap, out);
  if (synthBold_) Overstrike(out);
}

}  // namespace tarvo::gdi

/*
 * Holds either a bitmap strip of states and frames or the decoded frames of a GIF, and draws the
 * current frame at a point, tiled or stretched. Loading replaces the previous picture through
 * Clear, and Draw then picks the path from the draw mode and the kind of picture. For a strip with
 * a key colour, the opaque pixel runs are kept as region data, from which GetRegion and
 * GetTransparentRegion build window regions that match the drawing. The current frame number is
 * shared between animation and drawing, and is -1 while there is no picture.
 */
#include "od_image.h"

#include <algorithm>
#include <cstring>

#include "gif_decoder.h"

namespace {

// Region data of a set of rectangles, one band per row run, as ExtCreateRegion takes it.
std::vector<BYTE> RegionData(const std::vector<RECT>& rects, int width, int height) {
  std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                       static_cast<DWORD>(rects.size() * sizeof(RECT)), RECT{0, 0, width, height}};
  std::memcpy(data.data(), &header, sizeof header);
  if (!rects.empty()) std::memcpy(data.data() + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  return data;
}

}  // namespace

CODImage::CODImage() = default;

CODImage::CODImage(CWnd* owner, UINT timerId, BOOL repaintClient)
    : m_nTimerId(timerId), m_pOwner(owner), m_bRepaintClient(repaintClient) {}

CODImage::~CODImage() {
  Clear();
  // Clear returns at once for an empty picture, so the worker is stopped here as well.
  m_worker.Stop();
}

// The window is only pointed to, not owned.
void CODImage::SetOwner(CWnd* owner, UINT timerId, BOOL repaintClient) {
  m_pOwner = owner;
  m_nTimerId = timerId;
  m_bRepaintClient = repaintClient;
}

BOOL CODImage::SetUseOwnerTimer(BOOL use) { return std::exchange(m_bUseOwnerTimer, use); }
int CODImage::SetDrawMode(int mode) { return std::exchange(m_nDrawMode, mode); }
int CODImage::SetFrameDelay(int delay) { return std::exchange(m_nFrameDelay, delay); }

// The pointer alone is not enough, as the window behind it may not exist yet or may already be
// destroyed.
bool CODImage::HasOwnerWindow() const { return m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd()); }

BOOL CODImage::SetBitmapStrip(CBitmap* bitmap, int transparency, int framesAcross, int states,
                              int framesPerState, int delay, BOOL grid) {
  return SetBitmapStrip(bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr, transparency, framesAcross,
                        states, framesPerState, delay, grid);
}

BOOL CODImage::SetBitmapStrip(HBITMAP bitmap, int transparency, int framesAcross, int states,
                              int framesPerState, int delay, BOOL grid) {
  // A picture that is playing cannot be replaced; the animation has to be stopped first.
  if (!bitmap || states < 1 || framesPerState < 1 || delay < 0 || m_bPlaying) return FALSE;
  // A strip must be at least one frame across: zero would divide the width by nothing.
  if (!grid && framesAcross < 1) return FALSE;
  auto picture = std::make_unique<CTWMemBitmap>();
  if (!picture->CreateFromBitmap(bitmap)) return FALSE;
  const int width = picture->GetWidth(), height = picture->GetHeight();
  // A grid has one row per state and one column per frame. Otherwise all frames stand in one row:
  // 240 pixels with 12 frames across gives frames 20 wide.
  const int frameWidth = grid ? width / framesPerState : width / framesAcross;
  const int frameHeight = grid ? height / states : height;
  // More frames than pixels leaves frames of no size, which tiling would step over for ever.
  if (frameWidth < 1 || frameHeight < 1) return FALSE;
  // The old picture goes only after all checks have passed, so a refused strip leaves it in place.
  Clear();
  m_bGrid = grid;
  m_bTransparent = transparency != -1;
  m_nFrameWidth = frameWidth;
  m_nFrameHeight = frameHeight;
  m_pPicture = std::move(picture);
  if (m_bTransparent) {
    // Values 0 to 3 take the key from a corner pixel: top left, bottom left, top right, bottom
    // right. Any other value except -1 is the key colour itself.
    switch (transparency) {
      case 0: m_pPicture->SetKeyColorFromPixel(0, 0); break;
      case 1: m_pPicture->SetKeyColorFromPixel(0, height - 1); break;
      case 2: m_pPicture->SetKeyColorFromPixel(width - 1, 0); break;
      case 3: m_pPicture->SetKeyColorFromPixel(width - 1, height - 1); break;
      default: m_pPicture->SetKeyColor(static_cast<COLORREF>(transparency)); break;
    }
    KeepOpaqueRegion();
  }
  m_nStates = states;
  m_nFramesPerState = framesPerState;
  m_nCurrentFrame = 0;
  m_nFrameDelay = delay;
  m_nKind = kStrip;
  m_bEmpty = FALSE;
  return TRUE;
}

// Scans the whole strip, not one frame, and stores each row's unkeyed pixels as runs one pixel
// high. A row of key, key, A, A, key, B gives the runs 2 to 4 and 5 to 6.
void CODImage::KeepOpaqueRegion() {
  uint16_t key = 0;
  // Without a key the region data stays empty, and GetRegion then returns the full rectangle.
  if (!m_pPicture->GetKey565(&key)) return;
  const int width = m_pPicture->GetWidth(), height = m_pPicture->GetHeight();
  std::vector<RECT> runs;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width;) {
      while (x < width && m_pPicture->GetPixel565(x, y) == key) ++x;
      const int start = x;
      while (x < width && m_pPicture->GetPixel565(x, y) != key) ++x;
      if (x > start) runs.push_back(RECT{start, y, x, y + 1});
    }
  }
  m_regionData = RegionData(runs, width, height);
}

BOOL CODImage::LoadGif(LPCSTR fileName) {
  // Unlike SetBitmapStrip, this drops the old picture first, so a failed load leaves the image
  // empty.
  Clear();
  if (!fileName) return FALSE;
  std::string name = fileName;
  // A name of blanks only becomes empty here: erasing up to npos removes everything.
  name.erase(0, name.find_first_not_of(" \t"));
  name.erase(name.find_last_not_of(" \t") + 1);
  CTWGifDecoder reader;
  int width = 0, height = 0;
  if (!reader.OpenFile(name.c_str()) || !reader.GetImageSize(&width, &height)) return FALSE;
  m_crGifBackground = reader.GetBackgroundColor() & 0xFFFFFF;
  TWGifFrame frame;
  while (reader.GetNextImage(&frame) == 1) {
    GifFrame record;
    record.bitmap = reader.CreateCurrentBmp();
    record.x = frame.left;
    record.y = frame.top;
    record.width = frame.width;
    record.height = frame.height;
    record.transparent = frame.transparentIndex >= 0;
    record.transparentIndex = frame.transparentIndex;
    record.transparentColour = frame.transparentColour & 0xFFFFFF;
    record.delay = frame.delay * 10;  // hundredths of a second
    // A frame whose bitmap could not be made is left out, and the frame count below covers only
    // those kept.
    if (record.bitmap) m_gifFrames.push_back(record);
  }
  if (m_gifFrames.empty()) return FALSE;
  // The frame size is the GIF's whole logical screen; each record keeps its own smaller rectangle
  // within it.
  m_nFrameWidth = width;
  m_nFrameHeight = height;
  m_nFramesPerState = static_cast<int>(m_gifFrames.size());
  m_nStates = 1;
  m_nCurrentFrame = 0;
  m_nKind = kGif;
  m_bEmpty = FALSE;
  return TRUE;
}

void CODImage::Clear() {
  if (m_bEmpty) return;
  // Animation and worker are stopped before the frames they step through are freed.
  StopAnimation(FALSE);
  m_worker.Stop();
  m_pPicture.reset();
  for (GifFrame& frame : m_gifFrames) {
    if (frame.bitmap) DeleteObject(frame.bitmap);
    if (frame.mask) DeleteObject(frame.mask);
  }
  m_gifFrames.clear();
  m_tiles.clear();
  m_regionData.clear();
  // Draw rejects a negative frame, so nothing is painted until a new picture is loaded.
  m_nCurrentFrame = -1;
  m_nFramesPerState = m_nStates = m_nFrameWidth = m_nFrameHeight = 0;
  m_nKind = kEmpty;
  m_bEmpty = TRUE;
  m_bTransparent = FALSE;
}

RECT CODImage::FrameRect(int state) const {
  // An unknown state falls back to the first one.
  if (state < 0 || state >= m_nStates) state = 0;
  const int frame = m_nCurrentFrame.load();
  int x = 0, y = 0;
  if (m_bGrid) {
    x = m_nFrameWidth * frame;
    y = m_nFrameHeight * state;
  } else {
    // With 4 frames per state, state 2 and frame 1 is the tenth picture in the row; at 20 pixels
    // each it starts at x = 180.
    x = m_nFrameWidth * (state * m_nFramesPerState + frame);
  }
  return RECT{x, y, x + m_nFrameWidth, y + m_nFrameHeight};
}

void CODImage::Draw(CDC* dc, RECT* rect, int state) {
  const int frame = m_nCurrentFrame.load();
  // The frame check keeps the later lookups, such as the index into the GIF frames, within range.
  if (!dc || !rect || m_nKind == kEmpty || IsRectEmpty(rect) || frame < 0 || frame >= m_nFramesPerState)
    return;
  m_rcLast = *rect;
  if (m_nDrawMode == kTiled)
    DrawTiled(dc, *rect, state);
  else if (m_nDrawMode == kStretched)
    DrawStretched(dc, *rect, state);
  else
    DrawFrameAt(dc, rect->left, rect->top, state);
}

void CODImage::DrawFrameAt(CDC* dc, int x, int y, int state) {
  if (m_nKind == kGif) return DrawGifFrameAt(dc, x, y);
  const RECT source = FrameRect(state);
  if (m_bTransparent)
    m_pPicture->DrawKeyed(*dc, &source, x, y);
  else
    m_pPicture->Draw(*dc, &source, x, y);
}

void CODImage::DrawGifFrameAt(CDC* dc, int x, int y) {
  const GifFrame& frame = m_gifFrames[static_cast<size_t>(m_nCurrentFrame.load())];
  // The logical screen outside the frame shows the GIF's background.
  CRgn outside, covered;
  outside.CreateRectRgn(x, y, x + m_nFrameWidth, y + m_nFrameHeight);
  covered.CreateRectRgn(x + frame.x, y + frame.y, x + frame.x + frame.width, y + frame.y + frame.height);
  // For a frame covering only part of the screen this leaves the surrounding border; a frame that
  // fills the screen leaves nothing to paint.
  outside.CombineRgn(&outside, &covered, RGN_DIFF);
  CBrush background(m_crGifBackground);
  dc->FillRgn(&outside, &background);
  CDC source;
  source.CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, frame.bitmap);
  if (frame.transparent)
    dc->TransparentBlt(x + frame.x, y + frame.y, frame.width, frame.height, &source, 0, 0, frame.width,
                       frame.height, frame.transparentColour);
  else
    dc->BitBlt(x + frame.x, y + frame.y, frame.width, frame.height, &source, 0, 0, SRCCOPY);
  // The frame's bitmap must be out of the device context so that Clear can delete it later.
  SelectObject(source, old);
}

void CODImage::DrawTiled(CDC* dc, const RECT& rect, int state) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // A frame of no size would keep the loops below from advancing.
  if (m_nFrameWidth <= 0 || m_nFrameHeight <= 0) return;
  if (m_nKind == kGif) {
    for (int y = rect.top; y < rect.bottom; y += m_nFrameHeight)
      for (int x = rect.left; x < rect.right; x += m_nFrameWidth) DrawGifFrameAt(dc, x, y);
    return;
  }
  // Each state and frame has its own cached tile, so animating does not rebuild the pattern. State
  // 2 and frame 1 with 4 frames per state gives key 9.
  const int key = (state < 0 || state >= m_nStates ? 0 : state) * m_nFramesPerState + m_nCurrentFrame.load();
  auto tile = std::find_if(m_tiles.begin(), m_tiles.end(), [key](const Tile& t) { return t.key == key; });
  if (tile == m_tiles.end()) tile = m_tiles.insert(m_tiles.end(), Tile{std::make_unique<CTWMemBitmap>(), key});
  CTWMemBitmap& bitmap = *tile->bitmap;
  if (bitmap.GetWidth() < width || bitmap.GetHeight() < height) {
    // The tile only grows: one of 100 x 20 asked for 60 x 40 becomes 100 x 40 and is filled again
    // from its corner.
    if (!bitmap.Create(std::max(width, bitmap.GetWidth()), std::max(height, bitmap.GetHeight()))) return;
    COLORREF colour;
    // The tile needs the same key colour for DrawKeyed to leave out the same pixels.
    if (m_pPicture->GetKeyColor(&colour)) bitmap.SetKeyColor(colour);
    const RECT source = FrameRect(state);
    for (int y = 0; y < bitmap.GetHeight(); y += m_nFrameHeight)
      for (int x = 0; x < bitmap.GetWidth(); x += m_nFrameWidth) bitmap.Copy(m_pPicture.get(), &source, x, y);
  }
  // The pattern starts at the rectangle's top left corner, and only the needed part of a larger
  // tile is drawn.
  const RECT part{0, 0, width, height};
  if (m_bTransparent)
    bitmap.DrawKeyed(*dc, &part, rect.left, rect.top);
  else
    bitmap.Draw(*dc, &part, rect.left, rect.top);
}

void CODImage::DrawStretched(CDC* dc, const RECT& rect, int state) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  CDC memory;
  CBitmap buffer;
  if (!memory.CreateCompatibleDC(dc) ||
      !buffer.CreateCompatibleBitmap(dc, std::max(width, m_nFrameWidth), std::max(height, m_nFrameHeight)))
    return;
  CBitmap* old = memory.SelectObject(&buffer);
  // The target's pixels go in first, so a keyed frame has them behind its transparent parts.
  memory.BitBlt(0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
  DrawFrameAt(&memory, 0, 0, state);
  dc->StretchBlt(rect.left, rect.top, width, height, &memory, 0, 0, m_nFrameWidth, m_nFrameHeight, SRCCOPY);
  memory.SelectObject(old);
}

HRGN CODImage::OpaqueRegionAt(const RECT& frame) const {
  // The opaque part of the frame that is drawn, moved to the picture's origin.
  HRGN whole = ExtCreateRegion(nullptr, static_cast<DWORD>(m_regionData.size()),
                               reinterpret_cast<const RGNDATA*>(m_regionData.data()));
  if (!whole) return nullptr;
  HRGN part = CreateRectRgnIndirect(&frame);
  CombineRgn(part, part, whole, RGN_AND);
  DeleteObject(whole);
  // A run at x = 185 in a frame that starts at 180 ends up at 5, ready to be offset to wherever
  // the frame is drawn.
  OffsetRgn(part, -frame.left, -frame.top);
  return part;
}

// The caller owns the region. Without a key, or when stretched, it is the plain rectangle. In
// kAtOrigin mode it is the single frame's shape, which is not clipped to the rectangle.
HRGN CODImage::GetRegion(RECT* rect, int state) {
  if (!rect) return nullptr;
  const bool keyed = !m_bEmpty && m_bTransparent && m_nDrawMode != kStretched && !m_regionData.empty();
  HRGN opaque = keyed ? OpaqueRegionAt(FrameRect(state)) : nullptr;
  if (!opaque) return CreateRectRgnIndirect(rect);
  if (m_nDrawMode == kAtOrigin) {
    OffsetRgn(opaque, rect->left, rect->top);
    return opaque;
  }
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  for (int y = rect->top; y < rect->bottom; y += m_nFrameHeight) {
    for (int x = rect->left; x < rect->right; x += m_nFrameWidth) {
      // One region is moved to each tile's place and back again, which saves creating a new one
      // for each tile.
      OffsetRgn(opaque, x, y);
      CombineRgn(result, result, opaque, RGN_OR);
      OffsetRgn(opaque, -x, -y);
    }
  }
  DeleteObject(opaque);
  // The last column and row of tiles can reach past the rectangle, so the sum is clipped to it.
  HRGN bounds = CreateRectRgnIndirect(rect);
  CombineRgn(result, result, bounds, RGN_AND);
  DeleteObject(bounds);
  return result;
}

// Null means that nothing is keyed out; otherwise the caller owns the region.
HRGN CODImage::GetTransparentRegion(RECT* rect, int state) {
  if (!rect || IsRectEmpty(rect) || m_bEmpty || !m_bTransparent || m_nDrawMode == kStretched ||
      m_regionData.empty())
    return nullptr;
  RECT area = *rect;
  if (m_nDrawMode == kAtOrigin) {
    // In this mode only one frame is drawn, so the area is the frame's size and not the given
    // rectangle.
    area.right = area.left + m_nFrameWidth;
    area.bottom = area.top + m_nFrameHeight;
  }
  HRGN result = CreateRectRgnIndirect(&area);
  HRGN opaque = GetRegion(rect, state);
  // What remains of the area after taking out the opaque pixels is the keyed-out part.
  CombineRgn(result, result, opaque, RGN_DIFF);
  DeleteObject(opaque);
  return result;
}

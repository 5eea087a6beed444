// Drawing an effect frame through its channel picture, shared by the definition and the instance.
#pragma once

#include "tw_picture.h"

/// Blends `src` (or its `srcRect`) at (x, y) through `channel`: a channel of the whole picture's
/// size lends its matching area; a channel of the area's own size covers the area.
inline void DrawThroughChannel(CTWPicture* canvas, CTWPicture* channel, const CTWPicture* src,
                               const RECT* srcRect, int x, int y) {
  if (!srcRect || (channel->GetWidth() == src->GetWidth() && channel->GetHeight() == src->GetHeight())) {
    canvas->BlitChannel(channel, src, srcRect, x, y);
    return;
  }
  // The channel blit pairs a channel only with a source of its own size, so a cell of a sheet
  // with a cell-sized channel is blended from a copy of the cell.
  const int w = srcRect->right - srcRect->left, h = srcRect->bottom - srcRect->top;
  CTWPicture cell;
  if (w < 1 || h < 1 || !cell.Allocate(w, h, src->GetBpp() == 32 ? 32 : 24)) return;
  cell.Blit(src, srcRect, 0, 0);
  canvas->BlitChannel(channel, &cell, nullptr, x, y);
}

// CTWPicture: the blit family's clipping (plain, clipped, or through a rectangle list) and its rules.
#include <algorithm>

#include "picture_rows.h"
#include "rect_values.h"
#include "tw_picture.h"

namespace {

using tarvo::rects::Empty;
using tarvo::rects::Intersect;

// Clips a blit request to what both pictures can supply and hands the remaining equal rectangles
// to a row worker. Each public blit checks its pictures, packs its rule and operands into a Job
// and calls Run. Run trims source and destination in turn, then either applies the clip rectangle
// or leaves the cutting to RunList, which calls Work for each visible piece. Work picks the worker
// by rule. A request clipped to nothing counts as success.
RECT Bounds(FIBITMAP* b) {
  return RECT{0, 0, static_cast<LONG>(FreeImage_GetWidth(b)), static_cast<LONG>(FreeImage_GetHeight(b))};
}

// `r` with each edge moved by what separates `to` from `from` on that edge.
RECT Follow(const RECT& r, const RECT& from, const RECT& to) {
  return RECT{r.left + to.left - from.left, r.top + to.top - from.top,
              r.right + to.right - from.right, r.bottom + to.bottom - from.bottom};
}

bool HasPixels(const CTWPicture* p) { return p && p->GetBitmap(); }

}  // namespace

// Runs the job's rule on one pair of equal rectangles; false only when a given channel area does
// not fit the clipped source.
bool CTWPicture::Work(const Job& job, const RECT& d, const RECT& s) {
  FIBITMAP* dst = m_pBitmap;
  // The workers' own results are not passed on, so true does not tell whether a rule could run at
  // these depths.
  switch (job.rule) {
    case Rule::kCopy: twpic::CopyRows(dst, job.src, d, s); break;
    case Rule::kKeyed: twpic::CopyRowsKeyed(dst, job.src, d, s); break;
    case Rule::kAlpha: twpic::BlendRows(dst, job.src, d, s, job.level); break;
    case Rule::kKeyedAlpha: twpic::BlendRowsKeyed(dst, job.src, d, s, job.level); break;
    case Rule::kAdd: twpic::AddRows(dst, job.src, d, s, job.level); break;
    case Rule::kMask: twpic::MaskRows(dst, job.src, d, s); break;
    case Rule::kChannel: {
      if (!job.thirdRect) {
        // The source rectangle serves for the channel too, which holds because BlitChannel demands
        // equal picture sizes.
        twpic::BlendRowsChannel(dst, job.src, d, s, job.third, s);
        break;
      }
      // The area is not moved when clipping trims the source: if a 32-pixel-wide source is cut to
      // 20, a 32-wide area no longer matches and the piece is not drawn.
      const RECT& c = *job.thirdRect;
      // The area must have the clipped source's size, with right and bottom strictly inside the channel.
      if (c.right - c.left != s.right - s.left || c.bottom - c.top != s.bottom - s.top || c.left < 0 ||
          c.top < 0 || c.right >= static_cast<LONG>(FreeImage_GetWidth(job.third)) ||
          c.bottom >= static_cast<LONG>(FreeImage_GetHeight(job.third)))
        return false;
      twpic::BlendRowsChannel(dst, job.src, d, s, job.third, c);
      break;
    }
  }
  return true;
}

// Both bitmaps must exist, since their bounds are read at once; the public blits check this.
BOOL CTWPicture::Run(const Job& job, const RECT* srcRect, int x, int y) {
  const RECT sb = Bounds(job.src), db = Bounds(m_pBitmap);
  const RECT s = srcRect ? *srcRect : sb;
  const LONG dx = x + m_nOriginX, dy = y + m_nOriginY;
  const RECT d{dx, dy, dx + (s.right - s.left), dy + (s.bottom - s.top)};
  RECT s1 = Intersect(s, sb);
  if (Empty(s1) || Empty(Intersect(d, db))) return 1;
  // What was cut off the source is cut off the destination as well. A source from -10 to 40 placed
  // at 100 covers 100 to 150; trimmed to 0 to 40, it covers 110 to 150.
  const RECT dm = Follow(d, s, s1);
  RECT d1 = Intersect(dm, db);
  if (Empty(d1)) return 1;
  // A rectangle list takes the place of the clip rectangle, which is not consulted on this path.
  if (m_pRectList) return RunList(job, s1, dm, d1) ? 1 : 0;
  if (!Empty(m_rcClip)) d1 = Intersect(d1, m_rcClip);
  if (Empty(d1)) return 1;
  // The destination's cuts go back to the source: if 110 to 150 is limited to 110 to 130, the
  // source 0 to 40 becomes 0 to 20.
  const RECT s2 = Intersect(Follow(s1, dm, d1), sb);
  if (Empty(s2)) return 1;
  // The size is taken from the final source, because the workers require equal rectangles.
  const RECT dd{d1.left, d1.top, d1.left + (s2.right - s2.left), d1.top + (s2.bottom - s2.top)};
  return Work(job, dd, s2) ? 1 : 0;
}

// `s2` and `d` match edge for edge, while `d2` is the part of `d` inside this picture. Overlapping
// list rectangles are each drawn, so a blending rule acts twice on the pixels they share.
bool CTWPicture::RunList(const Job& job, const RECT& s2, const RECT& d, const RECT& d2) {
  const RECT sb = Bounds(job.src);
  bool ok = true;
  for (const RectBand* band : m_pRectList->bands) {
    if (!band || band->bottom <= d2.top) continue;
    // Stopping here relies on the top-down order of the bands; one out of order after this point
    // would be missed.
    if (d2.bottom <= band->top) break;
    for (const RECT& r : band->rects) {
      RECT c = Empty(r) ? d2 : Intersect(d2, r);
      if (Empty(c)) continue;
      const RECT sc = Intersect(Follow(s2, d, c), sb);
      if (Empty(sc)) continue;
      c.right = c.left + (sc.right - sc.left);
      c.bottom = c.top + (sc.bottom - sc.top);
      // Work stands first so that a failed piece does not keep later ones from being drawn.
      ok = Work(job, c, sc) && ok;
    }
  }
  return ok;
}

BOOL CTWPicture::Blit(const CTWPicture* src, const RECT* srcRect, int x, int y) {
  if (!m_pBitmap || !HasPixels(src)) return 0;
  return Run(Job{Rule::kCopy, src->m_pBitmap, nullptr, nullptr, 0}, srcRect, x, y);
}

BOOL CTWPicture::BlitKeyed(const CTWPicture* src, const RECT* srcRect, int x, int y) {
  if (!m_pBitmap || !HasPixels(src)) return 0;
  return Run(Job{Rule::kKeyed, src->m_pBitmap, nullptr, nullptr, 0}, srcRect, x, y);
}

BOOL CTWPicture::BlitAlpha(const CTWPicture* src, const RECT* srcRect, int x, int y, int level) {
  if (!m_pBitmap || !HasPixels(src)) return 0;
  return Run(Job{Rule::kAlpha, src->m_pBitmap, nullptr, nullptr, level}, srcRect, x, y);
}

BOOL CTWPicture::BlitKeyedAlpha(const CTWPicture* src, const RECT* srcRect, int x, int y, int level) {
  if (!m_pBitmap || !HasPixels(src)) return 0;
  return Run(Job{Rule::kKeyedAlpha, src->m_pBitmap, nullptr, nullptr, level}, srcRect, x, y);
}

BOOL CTWPicture::BlitAdd(const CTWPicture* src, const RECT* srcRect, int x, int y, int level) {
  if (!m_pBitmap || !HasPixels(src)) return 0;
  return Run(Job{Rule::kAdd, src->m_pBitmap, nullptr, nullptr, level}, srcRect, x, y);
}

BOOL CTWPicture::BlitChannel(CTWPicture* channel, const CTWPicture* src, const RECT* srcRect, int x,
                             int y) {
  if (!m_pBitmap || !HasPixels(src) || !HasPixels(channel) || GetBpp() < 24) return 0;
  if (channel->GetWidth() != src->GetWidth() || channel->GetHeight() != src->GetHeight()) return 0;
  // The conversion changes the caller's channel picture for good, so later calls skip it. It must
  // come before the Job is built, because it replaces the channel's bitmap.
  if (channel->GetBpp() != 8 && !channel->ConvertTo(8)) return 0;
  return Run(Job{Rule::kChannel, src->m_pBitmap, channel->m_pBitmap, nullptr, 0}, srcRect, x, y);
}

BOOL CTWPicture::BlitChannelRect(CTWPicture* channel, const RECT* channelRect, const CTWPicture* src,
                                 const RECT* srcRect, int x, int y) {
  if (!channelRect) return BlitChannel(channel, src, srcRect, x, y);
  if (!m_pBitmap || !HasPixels(src) || !HasPixels(channel) || GetBpp() < 24) return 0;
  if (channel->GetBpp() != 8 && !channel->ConvertTo(8)) return 0;
  // Picture sizes need not match here; Work checks the area against each clipped piece instead.
  return Run(Job{Rule::kChannel, src->m_pBitmap, channel->m_pBitmap, channelRect, 0}, srcRect, x, y);
}

BOOL CTWPicture::BlitMask(CTWPicture* mask, const RECT* rect, int x, int y) {
  if (!m_pBitmap || !HasPixels(mask)) return 0;
  if (mask->GetBpp() != 8 && !mask->ConvertTo(8)) return 0;
  // The mask takes the source's place in the Job, so `rect` selects a part of the mask and is
  // clipped to it.
  return Run(Job{Rule::kMask, mask->m_pBitmap, nullptr, nullptr, 0}, rect, x, y);
}

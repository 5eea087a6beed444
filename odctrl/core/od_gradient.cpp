/*
 * Turns colour stops into a list of solid bands and paints them side by side. Each pair of
 * neighbouring stops forms a segment whose share is its percentage of the gradient's length. Fill
 * works out the period from the rectangle and the scale, BuildPhasedBands rotates the pattern by
 * the phase, BuildBands divides it into segments and BuildSegmentBands steps the colours. Bands
 * carry only a width, so they must follow one another without gaps from the requested start.
 */
#include "od_gradient.h"

#include <algorithm>
#include <cstdlib>

void CODGradientFill::SetColors(COLORREF start, COLORREF end) { SetStops({start, end}); }

void CODGradientFill::SetStops(int count, const COLORREF* colours) {
  m_stops.RemoveAll();
  m_shares.clear();
  // No colours means no stops: a count of 0 would otherwise share 100 among -1 segments.
  if (count <= 0 || !colours) return;
  for (int i = 0; i < count; ++i) m_stops.Add(colours[i]);
  if (count > 1) m_shares.assign(static_cast<size_t>(count - 1), 100.0f / static_cast<float>(count - 1));
}

// The first stop has no segment, and the second brings one with a share of 100. With shares 50 and
// 50, a further stop adds 50, and normalising the 150 leaves each at a third.
void CODGradientFill::AddStop(COLORREF colour) {
  m_stops.Add(colour);
  if (m_stops.GetSize() < 2) return;
  // The new segment gets the mean share of those before it.
  m_shares.push_back(m_shares.empty() ? 100.0f : 100.0f / static_cast<float>(m_shares.size()));
  Normalise();
}

void CODGradientFill::SetShares(int count, const float* shares) {
  // Too few shares are refused and the old ones stay; surplus ones are ignored.
  const int segments = std::max(0, static_cast<int>(m_stops.GetSize()) - 1);
  if (!shares || count < segments) return;
  m_shares.assign(shares, shares + segments);
  Normalise();
}

void CODGradientFill::Normalise() {
  float sum = 0;
  for (float share : m_shares) sum += std::max(share, 0.0f);
  // Shares that add up to nothing cannot be scaled: the segments then share equally.
  if (sum <= 0) {
    // The lower limit of 1 avoids a division by zero when there are no shares.
    std::fill(m_shares.begin(), m_shares.end(), 100.0f / static_cast<float>(std::max<size_t>(m_shares.size(), 1)));
    return;
  }
  // Negative shares count as zero here as in the sum, so the result still adds up to 100.
  for (float& share : m_shares) share = std::max(share, 0.0f) * 100.0f / sum;
}

// Gives the first two stops. With one stop both results are that colour, and with none both are
// -1.
void CODGradientFill::GetStartEnd(COLORREF* start, COLORREF* end) const {
  const int count = static_cast<int>(m_stops.GetSize());
  const COLORREF first = count ? m_stops.GetAt(0) : static_cast<COLORREF>(-1);
  const COLORREF second = count > 1 ? m_stops.GetAt(1) : first;
  if (start) *start = first;
  if (end) *end = second;
}

int CODGradientFill::SetDirection(int direction) { return std::exchange(m_nDirection, direction); }

float CODGradientFill::SetScale(float scale) { return std::exchange(m_fScale, std::max(scale, 1.0f)); }

// Stops and shares are stored, each list after its count; direction and scale are not. Reading
// must follow the same order.
void CODGradientFill::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive << static_cast<DWORD>(m_stops.GetSize());
    for (int i = 0; i < m_stops.GetSize(); ++i) archive << static_cast<DWORD>(m_stops.GetAt(i));
    archive << static_cast<DWORD>(m_shares.size());
    for (float share : m_shares) archive.Write(&share, sizeof share);
    return;
  }
  // Counts come from a file: a stop count beyond any gradient's is refused before reading on.
  constexpr DWORD kMaxStops = 4096;
  DWORD count = 0;
  archive >> count;
  m_stops.RemoveAll();
  m_shares.clear();
  // The old stops and shares are already gone, so a refused count leaves an empty gradient.
  if (count > kMaxStops) return;
  for (DWORD i = 0; i < count; ++i) {
    DWORD colour = 0;
    archive >> colour;
    m_stops.Add(colour);
  }
  archive >> count;
  if (count > kMaxStops) return;
  m_shares.resize(count);
  for (float& share : m_shares)
    if (archive.Read(&share, sizeof share) != sizeof share) share = 0;
  // Shares that do not fit the stops are replaced by equal ones.
  if (m_shares.size() + 1 != static_cast<size_t>(m_stops.GetSize()) && m_stops.GetSize() > 1)
    m_shares.assign(static_cast<size_t>(m_stops.GetSize() - 1), 0.0f);
  // The zero shares put in for a mismatch rely on this call to become equal ones.
  Normalise();
}

void CODGradientFill::Fill(CDC* dc, const RECT* rect, int from, int length, int phase) {
  if (!dc || !rect) return;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  const bool across = m_nDirection == kLeftToRight || m_nDirection == kRightToLeft;
  const int extent = across ? width : height;
  // Despite its name, `length` is the position where painting ends, not a distance from `from`.
  const int end = length == -1 ? extent : length;
  // With a scale of 2 a 100-pixel bar has a period of 200, so an unshifted bar shows only the
  // first half of the gradient.
  const int period = static_cast<int>(static_cast<float>(extent) * m_fScale);
  int at = from;
  for (const Band& band : BuildPhasedBands(phase, period, from, end)) {
    switch (m_nDirection) {
      case kLeftToRight: dc->FillSolidRect(rect->left + at, rect->top, band.width, height, band.colour); break;
      case kRightToLeft:
        // Positions are measured from the right edge here: a band 10 wide at 0 in a bar ending at
        // 100 starts at x = 90.
        dc->FillSolidRect(rect->right - at - band.width, rect->top, band.width, height, band.colour);
        break;
      case kBottomToTop:
        dc->FillSolidRect(rect->left, rect->bottom - at - band.width, width, band.width, band.colour);
        break;
      default: dc->FillSolidRect(rect->left, rect->top + at, width, band.width, band.colour); break;
    }
    at += band.width;
  }
}

namespace {

// The part of a band list between from and to.
CODGradientFill::Bands Cut(const CODGradientFill::Bands& bands, int from, int to) {
  CODGradientFill::Bands kept;
  int at = 0;
  for (const auto& band : bands) {
    // Two bands of 10 cut from 5 to 15 leave 5 pixels of each.
    const int start = std::max(at, from), end = std::min(at + band.width, to);
    if (end > start) kept.push_back({band.colour, end - start});
    at += band.width;
  }
  return kept;
}

}  // namespace

CODGradientFill::Bands CODGradientFill::BuildPhasedBands(int phase, int period, int from, int to) const {
  // A phase of whole periods changes nothing, and neither does shifting fewer than two stops, so
  // the plain bands do.
  if (period == 0 || phase % period == 0 || m_stops.GetSize() < 2) return BuildBands(period, from, to);
  while (phase < 0) phase += period;
  phase %= period;
  const Bands whole = BuildBands(period, 0, period);
  // A single band looks the same however far it is rotated.
  if (whole.size() < 2) return Bands{{m_stops.GetAt(0), to - from}};
  // The last `phase` pixels of the period come first.
  Bands rotated = Cut(whole, period - phase, period);
  // With a period of 100 and a phase of 30, pixels 70 to 100 come first and 0 to 70 follow.
  const Bands head = Cut(whole, 0, period - phase);
  rotated.insert(rotated.end(), head.begin(), head.end());
  return Cut(rotated, from, to);
}

CODGradientFill::Bands CODGradientFill::BuildBands(int span, int from, int to) const {
  if (to == -1) to = span;
  Bands bands;
  const int count = static_cast<int>(m_stops.GetSize());
  if (count == 0) return bands;
  // One stop, or stops without shares, paint the whole range in the first colour.
  if (count == 1 || m_shares.empty()) {
    if (to > from) bands.push_back({m_stops.GetAt(0), to - from});
    return bands;
  }
  int start = 0;
  float sum = 0;
  for (int k = 0; k + 1 < count; ++k) {
    sum += k < static_cast<int>(m_shares.size()) ? m_shares[static_cast<size_t>(k)] : 0.0f;
    // The last segment ends at the span itself, so rounding cannot leave a gap. With a span of 200
    // and shares 25 and 75, the segments are 0 to 50 and 50 to 200.
    const int end = k + 2 == count ? span : static_cast<int>(static_cast<float>(span) * sum / 100.0f);
    if (end > from)
      BuildSegmentBands(m_stops.GetAt(k), m_stops.GetAt(k + 1), end - start, std::max(from, start) - start,
                        std::min(to, end) - start, &bands);
    if (end >= to) break;
    // `start` is the segment's true beginning, not the clipped one, so a pixel's colour does not
    // depend on which part is asked for.
    start = end;
  }
  return bands;
}

void CODGradientFill::BuildSegmentBands(COLORREF first, COLORREF second, int length, int clipStart, int clipEnd,
                                        Bands* out) const {
  if (length <= 0) return;
  const int dr = GetRValue(second) - GetRValue(first), dg = GetGValue(second) - GetGValue(first),
            db = GetBValue(second) - GetBValue(first);
  // More bands than pixels or than colour levels would be wasted: 100 pixels whose largest
  // component change is 10 get 10 bands of 10 pixels.
  const int steps = std::max(1, std::min(length, std::max({std::abs(dr), std::abs(dg), std::abs(db)})));
  for (int i = 0; i < steps; ++i) {
    // Both edges come from the same formula, so each band starts where the one before it ended.
    int start = static_cast<int>(static_cast<double>(length) * i / steps);
    int end = i + 1 == steps ? length : static_cast<int>(static_cast<double>(length) * (i + 1) / steps);
    if (end <= clipStart || start >= clipEnd) continue;
    start = std::max(start, clipStart);
    end = std::min(end, clipEnd);
    if (end <= start) continue;
    const COLORREF colour = RGB(GetRValue(first) + dr * i / steps, GetGValue(first) + dg * i / steps,
                                GetBValue(first) + db * i / steps);
    out->push_back({colour, end - start});
  }
}

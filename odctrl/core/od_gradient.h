// CODGradientFill: a gradient of several colour stops painted as solid bands in one of four
// directions, stretched by a scale and shifted by a phase (which lets a bar's colours move).
#pragma once

#include <initializer_list>
#include <vector>

#include "afx_archive.h"
#include "afx_coll.h"
#include "afx_gdi.h"

class CODGradientFill {
 public:
  enum Direction { kLeftToRight = 0, kRightToLeft = 1, kBottomToTop = 2, kTopToBottom = 3 };
  struct Band {
    COLORREF colour;
    int width;
  };
  using Bands = std::vector<Band>;

  CODGradientFill() = default;
  virtual ~CODGradientFill() = default;

  void SetColors(COLORREF start, COLORREF end);
  /// The stops become `colours`, with equal shares; none or one stop leaves no share.
  void SetStops(int count, const COLORREF* colours);
  void SetStops(std::initializer_list<COLORREF> colours) {
    SetStops(static_cast<int>(colours.size()), colours.begin());
  }
  void AddStop(COLORREF colour);
  /// One share per segment (stops - 1 of them, in that order), normalised to a sum of 100.
  void SetShares(int count, const float* shares);
  void SetShares(std::initializer_list<float> shares) { SetShares(static_cast<int>(shares.size()), shares.begin()); }
  void GetStartEnd(COLORREF* start, COLORREF* end) const;
  int SetDirection(int direction);
  int GetDirection() const { return m_nDirection; }
  /// Below 1.0 counts as 1.0.
  float SetScale(float scale);
  float GetScale() const { return m_fScale; }
  const CDWordArray& GetStops() const { return m_stops; }
  const std::vector<float>& GetShares() const { return m_shares; }
  void Serialize(CArchive& archive);

  /// Paints [from, length) of the rectangle's extent (length -1: to its end), shifted by phase.
  virtual void Fill(CDC* dc, const RECT* rect, int from, int length, int phase);
  virtual Bands BuildPhasedBands(int phase, int period, int from, int to) const;
  virtual Bands BuildBands(int span, int from, int to) const;
  virtual void BuildSegmentBands(COLORREF first, COLORREF second, int length, int clipStart, int clipEnd,
                                 Bands* out) const;

 private:
  void Normalise();

  int m_nDirection = kLeftToRight;
  CDWordArray m_stops;
  float m_fScale = 1.0f;
  std::vector<float> m_shares;
};

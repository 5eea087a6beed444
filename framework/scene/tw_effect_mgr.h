// CTWEffectMgr: a picture pack that also reads, caches and frees the effects stored in its source.
#pragma once

#include <memory>
#include <vector>

#include "tw_effect_def.h"
#include "tw_picture_pack.h"

class CTWEffectMgr : public CTWPicturePack {
 public:
  CTWEffectMgr() = default;
  ~CTWEffectMgr() override;

  /// The definition of that name, loaded from the source on first request; null when the
  /// document is missing or yields no track.
  CTWEffectDef* GetEffect(LPCSTR name);
  /// Reads the effect document of that name into the map. 1 or 0. A definition it replaces is
  /// kept, with its pictures, until the pack is cleared: instances may still play it.
  int LoadEffect(LPCSTR name);
  /// Forgets a definition: the next request loads it anew. The definition and its pictures stay
  /// until the pack is cleared, as instances and items may still show them.
  void ReleaseEffect(LPCSTR name);
  /// Every definition (forgotten ones too), then the pictures.
  void Clear() override;
  /// Fills `def` with the tracks of an effect document.
  void ParseEffect(CIniFile& ini, CTWEffectDef& def);

  // At most this many frames are read for one track.
  static constexpr int kMaxFrames = 300;

 private:
  CTWEffectTrack* ParseTrack(CIniFile& ini, LPCSTR section, CTWEffectDef& def);
  void ParsePath(CIniFile& ini, LPCSTR section, CTWEffectTrack& track);
  bool ParseFrame(CIniFile& ini, LPCSTR section, int i, CTWEffectTrack& track, CTWEffectDef& def,
                  TWEffectFrame* frame);
  CTWEffectDef* Find(LPCSTR name) const;

  CMapStringToPtr m_mapEffects{10};
  // Definitions replaced or released while something may still play them; freed by Clear.
  std::vector<std::unique_ptr<CTWEffectDef>> m_retired;
};

// CTWEffectMgr: effect documents of the pack turned into definitions, cached by name.
#include "tw_effect_mgr.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ini_file.h"
#include "tw_scene_file.h"

namespace {

constexpr DWORD kPathSize = 1024;

using tw_scene::Key;
using tw_scene::Value;

// Reads the "(x,y,duration)" points of a path value; at most `most`.
std::vector<TWPathPoint> ReadPoints(const std::string& text, int most) {
  std::vector<TWPathPoint> points;
  const char* p = text.c_str();
  while (static_cast<int>(points.size()) < most && (p = std::strchr(p, '('))) {
    int x, y, duration;
    // A malformed point ends the reading, and the points before it are kept.
    if (std::sscanf(p, "(%d,%d,%d)", &x, &y, &duration) != 3) break;
    points.push_back(TWPathPoint{static_cast<short>(x), static_cast<short>(y), duration});
    // The shortest point takes five characters: the next one starts no earlier.
    p += std::min<size_t>(5, std::strlen(p));
  }
  return points;
}

}  // namespace

CTWEffectMgr::~CTWEffectMgr() { CTWEffectMgr::Clear(); }

// The caller must hold the lock. A name that isn't loaded gives null.
CTWEffectDef* CTWEffectMgr::Find(LPCSTR name) const {
  void* def = nullptr;
  return m_mapEffects.Lookup(name, def) ? static_cast<CTWEffectDef*>(def) : nullptr;
}

// The lock is not held while the file is read, so two threads may load the same name at once;
// LoadEffect settles that, and the second Find returns whichever is in the map. The result stays
// the manager's and is valid until Clear, even after ReleaseEffect. Failures aren't remembered:
// the next call tries again.
CTWEffectDef* CTWEffectMgr::GetEffect(LPCSTR name) {
  if (!name || !*name) return nullptr;
  {
    Guard guard(GetLock());
    if (CTWEffectDef* def = Find(name)) return def;
  }
  if (!LoadEffect(name)) return nullptr;
  Guard guard(GetLock());
  return Find(name);
}

int CTWEffectMgr::LoadEffect(LPCSTR name) {
  CIniFile* ini = LoadIni(name);
  if (!ini) return 0;
  auto* def = new (std::nothrow) CTWEffectDef;
  if (def) ParseEffect(*ini, *def);
  // Freed before the null test, so that both outcomes release the document.
  FreeIni(ini);
  if (!def) return 0;
  // A definition without a single usable track counts as a failed load and is not cached.
  if (def->m_arrTracks.GetCount() == 0) {
    delete def;
    return 0;
  }
  // Names are listed once per use, so a picture shown by three frames is counted three times.
  for (const std::string& picture : def->m_names) AddRef(picture.c_str());
  Guard guard(GetLock());
  // A definition loaded meanwhile under the same name gives way to the new one, but lives on.
  if (CTWEffectDef* old = Find(name)) m_retired.emplace_back(old);
  m_mapEffects.SetAt(name, def);
  return 1;
}

// Only takes the name out of the map, so that the next GetEffect reads the file again. The
// definition itself moves to the retired list and lives until Clear.
void CTWEffectMgr::ReleaseEffect(LPCSTR name) {
  if (!name) return;
  Guard guard(GetLock());
  CTWEffectDef* def = Find(name);
  if (!def) return;
  m_mapEffects.RemoveKey(name);
  // Its pictures keep their counts: releasing them could unload a picture that a running instance,
  // or an item that took it from the pack without a count, still draws.
  m_retired.emplace_back(def);
}

// Deletes retired and cached definitions alike, so no instance may still use one. They go before
// the pack's pictures, to which their frames point.
void CTWEffectMgr::Clear() {
  {
    Guard guard(GetLock());
    m_retired.clear();
    POSITION pos = m_mapEffects.GetStartPosition();
    while (pos) {
      CString name;
      void* def = nullptr;
      m_mapEffects.GetNextAssoc(pos, name, def);
      delete static_cast<CTWEffectDef*>(def);
    }
    m_mapEffects.RemoveAll();
  }
  CTWPicturePack::Clear();
}

// Sections are numbered from 1: effect1, effect2 and so on.
void CTWEffectMgr::ParseEffect(CIniFile& ini, CTWEffectDef& def) {
  const int count = tw_scene::Count(ini.GetInt("generic", "effectcount", 0));
  for (int i = 1; i <= count; ++i) {
    const std::string section = Key("effect%d", i);
    AddOwned(def.m_arrTracks, ParseTrack(ini, section.c_str(), def));
  }
}

// Gives the caller a new track, or null when no frame can be used. The scratch numbers are set to
// 0 before each read, so a missing key or a short list leaves zeros.
CTWEffectTrack* CTWEffectMgr::ParseTrack(CIniFile& ini, LPCSTR section, CTWEffectDef& def) {
  const int frameCount = ini.GetInt(section, "framecount", 0);
  if (frameCount <= 0) return nullptr;
  std::unique_ptr<CTWEffectTrack> track(new (std::nothrow) CTWEffectTrack);
  if (!track) return nullptr;
  int a = 0, b = 0, c = 0;
  // One number is enough: "12" gives x 12 and y 0.
  if (std::sscanf(Value(ini, section, "basept").c_str(), "%d,%d", &a, &b) >= 1)
    track->baseX = static_cast<short>(a), track->baseY = static_cast<short>(b);
  a = b = 0;
  std::sscanf(Value(ini, section, "updateframe").c_str(), "%d,%d", &a, &b);
  track->pathMode = static_cast<BYTE>(a), track->levelMode = static_cast<BYTE>(b);
  a = b = 0;
  std::sscanf(Value(ini, section, "stopframe").c_str(), "%d,%d", &a, &b);
  track->stopMode = static_cast<BYTE>(a), track->stopExtra = static_cast<BYTE>(b);
  unsigned level = 0, low = 0, high = 0;
  // The file's order is level, low, high, unlike the order of the fields.
  std::sscanf(Value(ini, section, "alpha").c_str(), "%u,%u,%u", &level, &low, &high);
  track->level = static_cast<WORD>(level);
  track->levelLow = static_cast<BYTE>(low), track->levelHigh = static_cast<BYTE>(high);
  ParsePath(ini, section, *track);
  a = b = c = 0;
  // The grid is kept only if both sides exceed 1 after the cut to 16 bits, which keeps the
  // instance's divisions by cell size away from 0. It must be read before the frames, as
  // ParseFrame accepts a cell number only on a track with a grid.
  std::sscanf(Value(ini, section, "picinfo").c_str(), "%d,%d,%d", &a, &b, &c);
  if (static_cast<short>(a) > 1 && static_cast<short>(b) > 1)
    track->cells = new (std::nothrow) TWCellGrid{static_cast<short>(a), static_cast<short>(b), c};
  // Effect files stay within the frame buffer; frames beyond it are not read.
  const int most = std::min(frameCount, kMaxFrames);
  // Unusable frames are left out without a gap: if only pic1 and pic3 load, they become frames 0
  // and 1, and frameTime sums just those two.
  std::vector<TWEffectFrame> frames;
  for (int i = 1; i <= most; ++i) {
    TWEffectFrame frame{};
    if (ParseFrame(ini, section, i, *track, def, &frame)) {
      frames.push_back(frame);
      track->frameTime += frame.duration;
    }
  }
  if (frames.empty()) return nullptr;
  track->frames = new (std::nothrow) TWEffectFrame[frames.size()];
  if (!track->frames) return nullptr;
  std::copy(frames.begin(), frames.end(), track->frames);
  track->frameCount = static_cast<int>(frames.size());
  return track.release();
}

// A path needs two points, and `pathlen` caps how many are read. In every other case the track
// keeps a null path with count 0. The total time includes the last point's duration.
void CTWEffectMgr::ParsePath(CIniFile& ini, LPCSTR section, CTWEffectTrack& track) {
  const int length = ini.GetInt(section, "pathlen", 0);
  if (length <= 1) return;
  const std::vector<TWPathPoint> points = ReadPoints(Value(ini, section, "path", kPathSize), length);
  if (points.size() < 2) return;
  track.path = new (std::nothrow) TWPathPoint[points.size()];
  if (!track.path) return;
  std::copy(points.begin(), points.end(), track.path);
  track.pathCount = static_cast<int>(points.size());
  for (const TWPathPoint& p : points) track.pathTime += p.duration;
}

// Expects a zeroed frame. False means that the frame has no entry or its picture can't be had, and
// the caller then drops it.
bool CTWEffectMgr::ParseFrame(CIniFile& ini, LPCSTR section, int i, CTWEffectTrack& track, CTWEffectDef& def,
                              TWEffectFrame* frame) {
  // The picture's name may be followed by a cut: "flame,a3" takes the third cell,
  // "flame,r(0,0,32,32)" a rectangle. A cut that can't be read leaves source at 0.
  const std::string value = Value(ini, section, Key("pic%d", i).c_str());
  if (value.empty()) return false;
  const size_t comma = value.find(',');
  const std::string name = value.substr(0, comma);
  if (comma != std::string::npos) {
    const char* cut = value.c_str() + comma + 1;
    while (*cut == ' ' || *cut == '\t') ++cut;
    int number = 0;
    RECT r{};
    if ((*cut == 'a' || *cut == 'A') && track.cells && std::sscanf(cut + 1, "%d", &number) == 1 &&
        number >= kFirstCell && number <= kLastCell) {
      frame->source = number;
    } else if ((*cut == 'r' || *cut == 'R') &&
               std::sscanf(cut + 1, "(%d,%d,%d,%d)", &r.left, &r.top, &r.right, &r.bottom) == 4 &&
               r.left < r.right && r.top < r.bottom) {
      // The frame stores the address of the definition's copy, so that copy must stay in place as
      // long as the frame is used.
      const RECT* stored = def.AddRect(r);
      frame->source = reinterpret_cast<intptr_t>(stored);
    }
  }
  int dx = 0, dy = 0, duration = 0, mode = 0;
  std::sscanf(Value(ini, section, Key("draw%d", i).c_str()).c_str(), "%d,%d,%d,%d", &dx, &dy, &duration, &mode);
  frame->dx = static_cast<short>(dx), frame->dy = static_cast<short>(dy);
  frame->duration = static_cast<short>(duration), frame->drawMode = static_cast<short>(mode);
  frame->picture = GetPicture(name.c_str());
  if (!frame->picture) return false;
  // Recorded only once the picture was found, since LoadEffect adds a reference for every name
  // listed.
  def.AddPictureName(name.c_str());
  const std::string channel = Value(ini, section, Key("channel%d", i).c_str());
  // A missing channel doesn't cost the frame: it stays null, and the draw mode applies instead.
  if (!channel.empty() && (frame->channel = GetPicture(channel.c_str()))) def.AddPictureName(channel.c_str());
  return true;
}

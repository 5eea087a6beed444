// Standard MIDI files: walking the tracks' events for their end and the tempo map, to know how long
// a piece plays.
#include <algorithm>
#include <map>
#include <string_view>

#include "bounded_reader.h"
#include "media_formats.h"

namespace tarvo::media {
namespace {

// Ticks past this are not counted (a hostile file could sum deltas beyond 64-bit microseconds).
constexpr uint64_t kMaxTicks = uint64_t{1} << 40;
constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note: 120 beats a minute

uint32_t BigEndian(kernel::BoundedReader& r, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    uint8_t b = 0;
    r.Bytes(&b, 1);
    v = (v << 8) | b;
  }
  return v;
}

// A variable-length quantity: at most four bytes of seven bits.
uint32_t Vlq(kernel::BoundedReader& r) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t b = 0;
    if (!r.Bytes(&b, 1)) return 0;
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return v;
  }
  r.Fail();
  return 0;
}

// One track's events within [start, end): adds its tempo changes to the map and returns the tick
// of its last event. A running status without a status before it ends the track.
uint64_t WalkTrack(const uint8_t* bytes, size_t end, size_t start, std::map<uint64_t, uint32_t>* tempi) {
  kernel::BoundedReader r(bytes, end);
  r.Seek(start);
  uint64_t tick = 0;
  uint8_t status = 0;
  while (!r.Failed() && r.Left() > 0) {
    tick = std::min(tick + Vlq(r), kMaxTicks);
    uint8_t b = 0;
    if (!r.Bytes(&b, 1)) break;
    if (b == 0xFF) {
      uint8_t type = 0;
      r.Bytes(&type, 1);
      uint32_t length = Vlq(r);
      size_t dataAt = r.Pos();
      if (type == 0x51 && length == 3) (*tempi)[tick] = BigEndian(r, 3);
      if (r.Failed() || type == 0x2F) break;
      r.Seek(std::min<uint64_t>(uint64_t{dataAt} + length, end));
      continue;
    }
    if (b == 0xF0 || b == 0xF7) {
      uint32_t length = Vlq(r);
      r.Skip(length);
      continue;
    }
    if (b & 0x80) {
      status = b;
    } else {
      if (!status) break;
      r.Seek(r.Pos() - 1);  // the byte read is the first data byte of a running status
    }
    uint8_t kind = status & 0xF0;
    r.Skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2);
  }
  return tick;
}

// Microseconds from tick 0 to `ticks` through the tempo map, for a quarter-note division.
uint64_t QuarterNoteMicros(uint64_t ticks, uint32_t division, const std::map<uint64_t, uint32_t>& tempi) {
  uint64_t micros = 0, at = 0;
  uint32_t tempo = kDefaultTempo;
  for (const auto& [tick, next] : tempi) {
    if (tick >= ticks) break;
    micros += (tick - at) * tempo / division;
    at = tick;
    tempo = next;
  }
  return micros + (ticks - at) * tempo / division;
}

}  // namespace

std::optional<DWORD> MidiLengthMs(const uint8_t* bytes, size_t size) {
  if (!bytes) return std::nullopt;
  kernel::BoundedReader r(bytes, size);
  char id[4] = {};
  r.Bytes(id, 4);
  uint32_t headerSize = BigEndian(r, 4);
  uint16_t format = static_cast<uint16_t>(BigEndian(r, 2));
  uint16_t tracks = static_cast<uint16_t>(BigEndian(r, 2));
  uint16_t division = static_cast<uint16_t>(BigEndian(r, 2));
  if (r.Failed() || std::string_view(id, 4) != "MThd" || headerSize < 6 || format > 2 || !division)
    return std::nullopt;
  r.Seek(std::min<uint64_t>(uint64_t{8} + headerSize, size));
  std::map<uint64_t, uint32_t> tempi;
  uint64_t lastTick = 0;
  for (int found = 0; found < tracks && r.Left() >= 8;) {
    r.Bytes(id, 4);
    uint32_t chunkSize = BigEndian(r, 4);
    size_t start = r.Pos();
    size_t end = static_cast<size_t>(std::min<uint64_t>(uint64_t{start} + chunkSize, size));
    if (std::string_view(id, 4) == "MTrk") {
      lastTick = std::max(lastTick, WalkTrack(bytes, end, start, &tempi));
      ++found;
    }
    r.Seek(end);
  }
  uint64_t micros;
  if (division & 0x8000) {
    // SMPTE: frames a second (29 stands for 29.97) times ticks a frame.
    int fps = -static_cast<int8_t>(division >> 8);
    uint32_t perFrame = division & 0xFF;
    if (fps <= 0 || !perFrame) return std::nullopt;
    uint64_t ticksPerSecond100 = uint64_t(fps == 29 ? 2997 : fps * 100) * perFrame;
    micros = lastTick / ticksPerSecond100 * 100000000 + lastTick % ticksPerSecond100 * 100000000 / ticksPerSecond100;
  } else {
    micros = QuarterNoteMicros(lastTick, division, tempi);
  }
  return static_cast<DWORD>(std::min<uint64_t>((micros + 999) / 1000, 0xFFFFFFFEu));
}

}  // namespace tarvo::media

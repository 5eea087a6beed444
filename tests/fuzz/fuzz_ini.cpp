// Fuzzes the INI reader on arbitrary bytes, plain and in the enciphered form, then its look-ups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ini_file.h"
#include "rc6_cipher.h"

namespace {

// Queries every section and key the document lists, with a full and a cut buffer; returns a
// digest of what the look-ups answered.
std::string Query(CIniFile& ini) {
  std::string digest;
  std::vector<char> sections(1 << 12), keys(1 << 12);
  char value[64], cut[3];
  const DWORD listed = ini.EnumSections(sections.data(), static_cast<DWORD>(sections.size()));
  std::vector<const char*> names{nullptr};
  for (const char* p = sections.data(); listed && *p; p += std::strlen(p) + 1) names.push_back(p);
  for (const char* section : names) {
    const DWORD n = ini.EnumKeys(section, keys.data(), static_cast<DWORD>(keys.size()));
    for (const char* key = keys.data(); n && *key; key += std::strlen(key) + 1) {
      digest.append(value, ini.GetString(section, key, "-", value, sizeof value));
      digest += std::to_string(ini.GetInt(section, key, 0));
      ini.GetString(section, key, nullptr, cut, sizeof cut);
    }
    ini.EnumKeys(section, cut, sizeof cut);
  }
  ini.EnumSections(cut, sizeof cut);
  return digest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const DWORD length = static_cast<DWORD>(size);
  CIniFile plain;
  const BOOL plainLoaded = plain.LoadBuffer(data, length);
  const std::string plainAnswers = Query(plain);

  // The same text in the enciphered form must read the same.
  std::string stored = "\x01\xBE\x02\xED" + std::string(reinterpret_cast<const char*>(data), size);
  CRC6Cipher rc6;
  rc6.SetKey("PRUDAVEK", 64);
  rc6.Encrypt(reinterpret_cast<BYTE*>(stored.data() + 4), length);
  const bool plainForm = size >= 4 && std::memcmp(data, "\x01\xBE\x02\xED", 4) == 0;
  CIniFile enciphered;
  const BOOL encLoaded =
      enciphered.LoadBuffer(stored.data(), static_cast<DWORD>(stored.size()), TRUE);
  if (!plainForm && (encLoaded != plainLoaded || Query(enciphered) != plainAnswers)) std::abort();

  // Arbitrary bytes behind the magic decipher to arbitrary text.
  const std::string raw =
      stored.substr(0, 4) + std::string(reinterpret_cast<const char*>(data), size);
  enciphered.LoadBuffer(raw.data(), static_cast<DWORD>(raw.size()), FALSE, "fuzz");
  Query(enciphered);
  enciphered.SetString("fuzz", "key", "value");
  enciphered.DeleteSection(nullptr);
  return 0;
}

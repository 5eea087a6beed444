// Code-page conversions of outside bytes: sizes agree, strict conversions round-trip, nothing
// reads or writes out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "afx.h"

namespace {

constexpr UINT kPages[] = {936, 950, CP_UTF8};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  const UINT page = kPages[data[0] % 3];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const int length = static_cast<int>(bytes.size());

  const int needed = MultiByteToWideChar(page, 0, bytes.data(), length, nullptr, 0);
  Check(needed > 0 && needed <= length);
  std::u16string wide(static_cast<size_t>(needed), u'\0');
  Check(MultiByteToWideChar(page, 0, bytes.data(), length, wide.data(), needed) == needed);

  const int back = WideCharToMultiByte(page, 0, wide.data(), needed, nullptr, 0,
                                       nullptr, nullptr);
  std::string narrow(static_cast<size_t>(back), '\0');
  Check(WideCharToMultiByte(page, 0, wide.data(), needed, narrow.data(), back, nullptr,
                            nullptr) == back);
  // Input that converts strictly is valid text, and valid text comes back byte for byte (950
  // has characters with two codes, so only one of them can come back).
  if (page != 950 &&
      MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0) > 0) {
    Check(narrow == bytes);
  }

  const std::string utf8 = tarvo::text::Cp936ToUtf8(bytes);
  Check(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), -1, nullptr, 0) > 0);
  tarvo::text::Utf8ToCp936(bytes);

  CString text(bytes.c_str());
  text.Find('A');
  text.ReverseFind('a');
  text.TrimRight("A ");
  text.MakeUpper();
  return 0;
}

// Code-page conversions at the stand-in's edges, over iconv.
#include "edge_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace tarvo::kernel {
namespace {

// Opening a converter costs far more than a short conversion, so each thread keeps its own.
class Converters {
 public:
  ~Converters() {
    for (auto& [names, cd] : open_) iconv_close(cd);
  }
  iconv_t Get(const char* to, const char* from) {
    auto key = std::make_pair(std::string(to), std::string(from));
    auto it = open_.find(key);
    if (it == open_.end()) {
      iconv_t cd = iconv_open(to, from);
      if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
      it = open_.emplace(std::move(key), cd).first;
    }
    iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return it->second;
  }

 private:
  std::map<std::pair<std::string, std::string>, iconv_t> open_;
};

}  // namespace

std::optional<std::string> ConvertEncoding(const char* to, const char* from, std::string_view in) {
  thread_local Converters converters;
  iconv_t cd = converters.Get(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.resize(in.size() * 2 + 8);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  size_t done = 0;
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = out.data() + done;
    size_t dstLeft = out.size() - done;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    done = out.size() - dstLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno != E2BIG) {
      ok = false;
      break;
    }
    out.resize(out.size() * 2);
  }
  if (!ok) return std::nullopt;
  out.resize(done);
  return out;
}

std::optional<std::string> Utf16ToAnsi(std::u16string_view text) {
  return ConvertEncoding("CP936", "UTF-16LE",
                         std::string_view(reinterpret_cast<const char*>(text.data()),
                                          text.size() * sizeof(char16_t)));
}

std::optional<std::u16string> AnsiToUtf16(std::string_view text) {
  auto bytes = ConvertEncoding("UTF-16LE", "CP936", text);
  if (!bytes) return std::nullopt;
  std::u16string out(bytes->size() / 2, u'\0');
  std::memcpy(out.data(), bytes->data(), out.size() * 2);
  return out;
}

// Names that are not valid in the source encoding still name something: keep their bytes.
std::string AnsiToUtf8(std::string_view text) {
  auto out = ConvertEncoding("UTF-8", "CP936", text);
  return out ? *out : std::string(text);
}

std::string Utf8ToAnsi(std::string_view text) {
  auto out = ConvertEncoding("CP936", "UTF-8", text);
  return out ? *out : std::string(text);
}

}  // namespace tarvo::kernel

// The formatter behind wsprintfA, _snprintf and CString::Format, with the platform's size prefixes.
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "text_internal.h"
#include "win_text.h"

namespace tarvo::text {
namespace {

// Appends to a string until a byte limit; remembers whether anything was cut.
class Sink {
 public:
  Sink(std::string& out, size_t limit) : out_(out), limit_(limit) {}
  void Put(const char* bytes, size_t n) {
    const size_t room = limit_ - std::min(limit_, out_.size() - start_);
    if (n > room) {
      cut_ = true;
      n = room;
    }
    out_.append(bytes, n);
  }
  void Put(std::string_view text) { Put(text.data(), text.size()); }
  void Fill(char c, size_t n) {
    for (; n > 0 && !cut_; --n) Put(&c, 1);
  }
  bool cut() const { return cut_; }

 private:
  std::string& out_;
  size_t start_ = out_.size();
  size_t limit_;
  bool cut_ = false;
};

enum class Size { kDefault, kShort, kChar, kLong, kLongLong, kPointer, kLongDouble, kWide };

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  int precision = -1;
  Size size = Size::kDefault;
  char type = '\0';
};

// Reads flags, width, precision and size after a '%'; p ends on the type character.
Spec ParseSpec(const char*& p, FormatRules rules, va_list& args) {
  Spec spec;
  const bool runtime = rules == FormatRules::kRuntime;
  for (;; ++p) {
    if (*p == '-') spec.left = true;
    else if (*p == '#') spec.alt = true;
    else if (*p == '0') spec.zero = true;
    else if (*p == '+' && runtime) spec.plus = true;
    else if (*p == ' ' && runtime) spec.space = true;
    else break;
  }
  auto number = [&](int& value) {
    if (*p == '*' && runtime) {
      value = va_arg(args, int);
      ++p;
      return;
    }
    for (value = 0; *p >= '0' && *p <= '9'; ++p) {
      if (value < 100000) value = value * 10 + (*p - '0');
    }
  };
  number(spec.width);
  if (spec.width < 0) {
    spec.left = true;
    spec.width = -spec.width;
  }
  if (*p == '.') {
    ++p;
    number(spec.precision);
    if (spec.precision < 0) spec.precision = -1;
  }
  // Longest prefixes first.
  static constexpr std::pair<std::string_view, Size> kSizes[] = {
      {"I64", Size::kLongLong}, {"I32", Size::kLong}, {"ll", Size::kLongLong},
      {"hh", Size::kChar},      {"I", Size::kPointer}, {"l", Size::kLong},
      {"w", Size::kWide},       {"h", Size::kShort},   {"L", Size::kLongDouble}};
  for (const auto& [text, size] : kSizes) {
    if (std::strncmp(p, text.data(), text.size()) == 0) {
      spec.size = size;
      p += text.size();
      break;
    }
  }
  spec.type = *p;
  return spec;
}

// Pads body (after its prefix) to the width: zeros between prefix and body, or spaces around.
void PutPadded(Sink& sink, const Spec& spec, std::string_view prefix, std::string_view body,
               bool zeroAllowed) {
  const size_t length = prefix.size() + body.size();
  const size_t pad = static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
  if (spec.left) {
    sink.Put(prefix), sink.Put(body), sink.Fill(' ', pad);
  } else if (spec.zero && zeroAllowed) {
    sink.Put(prefix), sink.Fill('0', pad), sink.Put(body);
  } else {
    sink.Fill(' ', pad), sink.Put(prefix), sink.Put(body);
  }
}

void PutInteger(Sink& sink, const Spec& spec, ULONGLONG magnitude, bool negative) {
  const bool hex = spec.type == 'x' || spec.type == 'X' || spec.type == 'p';
  const unsigned base = hex ? 16 : spec.type == 'o' ? 8 : 10;
  const char* digitSet = spec.type == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
  char digits[72];
  size_t n = sizeof digits;
  for (ULONGLONG v = magnitude; v != 0; v /= base) digits[--n] = digitSet[v % base];
  const size_t minimum = spec.precision < 0 ? 1 : static_cast<size_t>(std::min(spec.precision, 64));
  while (sizeof digits - n < minimum) digits[--n] = '0';
  std::string_view prefix;
  if (negative) prefix = "-";
  else if (spec.plus && (spec.type == 'd' || spec.type == 'i')) prefix = "+";
  else if (spec.space && (spec.type == 'd' || spec.type == 'i')) prefix = " ";
  if (spec.alt && magnitude != 0 && spec.type == 'x') prefix = "0x";
  if (spec.alt && magnitude != 0 && spec.type == 'X') prefix = "0X";
  if (spec.alt && spec.type == 'o' && digits[n] != '0') digits[--n] = '0';
  PutPadded(sink, spec, prefix, {digits + n, sizeof digits - n}, spec.precision < 0);
}

// Reads an integer argument of the spec's size; sizes are those of the 32-bit platform.
void FormatInteger(Sink& sink, const Spec& spec, va_list& args) {
  const bool isSigned = spec.type == 'd' || spec.type == 'i';
  LONGLONG value;
  switch (spec.size) {
    case Size::kLongLong: value = va_arg(args, LONGLONG); break;
    case Size::kPointer: value = static_cast<LONGLONG>(va_arg(args, intptr_t)); break;
    default: value = va_arg(args, int); break;
  }
  if (spec.size == Size::kShort) value = isSigned ? LONGLONG{static_cast<SHORT>(value)}
                                                  : LONGLONG{static_cast<WORD>(value)};
  if (spec.size == Size::kChar) value = isSigned ? LONGLONG{static_cast<signed char>(value)}
                                                 : LONGLONG{static_cast<BYTE>(value)};
  if (!isSigned && (spec.size == Size::kDefault || spec.size == Size::kLong ||
                    spec.size == Size::kWide || spec.size == Size::kLongDouble)) {
    value = static_cast<uint32_t>(value);
  }
  const bool negative = isSigned && value < 0;
  const ULONGLONG magnitude = negative ? 0 - static_cast<ULONGLONG>(value)
                                       : static_cast<ULONGLONG>(value);
  PutInteger(sink, spec, magnitude, negative);
}

std::string WideToAnsi(std::u16string_view wide) {
  if (wide.empty()) return {};
  std::string out(wide.size() * 2, '\0');
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                    out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<size_t>(n));
  return out;
}

void FormatText(Sink& sink, const Spec& spec, va_list& args) {
  const bool upper = spec.type == 'S' || spec.type == 'C';
  const bool wide = upper ? spec.size != Size::kShort
                          : spec.size == Size::kLong || spec.size == Size::kWide;
  std::string converted;
  std::string_view body;
  if (spec.type == 'c' || spec.type == 'C') {
    const int value = va_arg(args, int);
    converted = wide ? WideToAnsi(std::u16string(1, static_cast<char16_t>(value)))
                     : std::string(1, static_cast<char>(value));
    PutPadded(sink, spec, {}, converted, true);
    return;
  }
  const size_t most = spec.precision < 0 ? SIZE_MAX : static_cast<size_t>(spec.precision);
  if (wide) {
    const auto* text = va_arg(args, const char16_t*);
    converted = text == nullptr ? "(null)" : WideToAnsi(text);
    body = std::string_view(converted).substr(0, most);
  } else {
    const char* text = va_arg(args, const char*);
    if (text == nullptr) text = "(null)";
    // A precision lets the text end without a terminator.
    body = std::string_view(text, strnlen(text, most));
  }
  PutPadded(sink, spec, {}, body, true);
}

// Floating point goes to the C library one conversion at a time.
void FormatFloat(Sink& sink, const Spec& spec, va_list& args) {
  std::string format = "%";
  for (auto [on, c] : {std::pair{spec.left, '-'}, {spec.plus, '+'}, {spec.space, ' '},
                       {spec.alt, '#'}, {spec.zero, '0'}}) {
    if (on) format += c;
  }
  format += std::to_string(spec.width) + ".";
  format += std::to_string(spec.precision < 0 ? 6 : spec.precision);
  const bool longDouble = spec.size == Size::kLongDouble;
  if (longDouble) format += 'L';
  format += spec.type;
  const long double value = longDouble ? va_arg(args, long double) : va_arg(args, double);
  auto print = [&](char* target, size_t size) {
    return longDouble ? std::snprintf(target, size, format.c_str(), value)
                      : std::snprintf(target, size, format.c_str(), static_cast<double>(value));
  };
  const int n = print(nullptr, 0);
  if (n <= 0) return;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  print(text.data(), text.size());
  sink.Put(text.data(), static_cast<size_t>(n));
}

}  // namespace

bool AppendFormatV(std::string& out, FormatRules rules, const char* format, va_list args,
                   size_t limit) {
  Sink sink(out, limit);
  if (format == nullptr) return true;
  va_list ap;
  va_copy(ap, args);
  for (const char* p = format; *p != '\0' && !sink.cut(); ++p) {
    if (*p != '%') {
      const char* run = p;
      while (p[1] != '\0' && p[1] != '%') ++p;
      sink.Put(run, static_cast<size_t>(p - run + 1));
      continue;
    }
    ++p;
    const Spec spec = ParseSpec(p, rules, ap);
    switch (spec.type) {
      case '\0':
        --p;  // a lone '%' at the end
        break;
      case 'd': case 'i': case 'u': case 'x': case 'X':
        FormatInteger(sink, spec, ap);
        break;
      case 'o':
        if (rules == FormatRules::kRuntime) FormatInteger(sink, spec, ap);
        else sink.Put("o", 1);
        break;
      case 'p': {
        Spec pointer = spec;
        pointer.precision = static_cast<int>(sizeof(void*) * 2);
        PutInteger(sink, pointer, reinterpret_cast<uintptr_t>(va_arg(ap, void*)), false);
        break;
      }
      case 'c': case 'C': case 's': case 'S':
        FormatText(sink, spec, ap);
        break;
      case 'e': case 'E': case 'f': case 'g': case 'G': case 'a': case 'A':
        if (rules == FormatRules::kRuntime) FormatFloat(sink, spec, ap);
        else sink.Put(&spec.type, 1);
        break;
      default:
        // '%%' and every unknown type put the character itself.
        sink.Put(&spec.type, 1);
        break;
    }
  }
  va_end(ap);
  return !sink.cut();
}

}  // namespace tarvo::text

using tarvo::text::FormatRules;

int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
  if (buffer == nullptr) return -1;
  // The platform writes at most 1024 bytes, the terminator included.
  constexpr size_t kMaxOutput = 1023;
  std::string out;
  tarvo::text::AppendFormatV(out, FormatRules::kPlatform, format, args, kMaxOutput);
  std::memcpy(buffer, out.data(), out.size());
  buffer[out.size()] = '\0';
  return static_cast<int>(out.size());
}

int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int n = wvsprintfA(buffer, format, args);
  va_end(args);
  return n;
}

int __cdecl _vsnprintf(char* buffer, size_t count, const char* format, va_list args) {
  if (buffer == nullptr && count > 0) return -1;
  std::string out;
  // One byte past count is enough to know that the output does not fit.
  const size_t limit = count == SIZE_MAX ? count : count + 1;
  tarvo::text::AppendFormatV(out, FormatRules::kRuntime, format, args, limit);
  if (count == 0) return out.empty() ? 0 : -1;
  if (out.size() > count || out.size() > static_cast<size_t>(INT32_MAX)) {
    std::memcpy(buffer, out.data(), std::min(count, out.size()));
    return -1;
  }
  std::memcpy(buffer, out.data(), out.size());
  if (out.size() < count) buffer[out.size()] = '\0';
  return static_cast<int>(out.size());
}

int __cdecl _snprintf(char* buffer, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = _vsnprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

// The formatter behind wsprintfA, _snprintf and CString::Format, with the platform's size prefixes.
#include <algorithm>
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
  // The limit counts only bytes added through this sink; text already in out does not use it up.
  Sink(std::string& out, size_t limit) : out_(out), limit_(limit) {}
  void Put(const char* bytes, size_t n) { out_.append(bytes, Fit(n)); }
  void Put(std::string_view text) { Put(text.data(), text.size()); }
  void Fill(char c, size_t n) { out_.append(Fit(n), c); }
  bool cut() const { return cut_; }

 private:
  // How many of n bytes still fit.
  size_t Fit(size_t n) {
    // With a limit of 10 and 7 bytes written, room is 3: a Put of 5 bytes appends 3 and sets cut_,
    // while a Put of exactly 3 does not. The min keeps the subtraction from wrapping.
    const size_t room = limit_ - std::min(limit_, out_.size() - start_);
    if (n <= room) return n;
    cut_ = true;
    return room;
  }

  std::string& out_;
  // Initialized from out_, so it must stay declared after it.
  size_t start_ = out_.size();
  size_t limit_;
  bool cut_ = false;
};

enum class Size { kDefault, kShort, kChar, kLong, kLongLong, kPointer, kLongDouble, kWide };

struct Conversion {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  int precision = -1;
  Size size = Size::kDefault;
  char type = '\0';
};

// Reads flags, width, precision and size after a '%'; p ends on the type character.
Conversion ParseConversion(const char*& p, FormatRules rules, va_list& args) {
  // Takes args by reference because a '*' consumes an argument that the following conversion must
  // not read again.
  Conversion conv;
  const bool runtime = rules == FormatRules::kRuntime;
  // Under the platform rules '+' and ' ' are not flags; they end the loop and become the type
  // character, so "%+d" prints "+d".
  for (;; ++p) {
    if (*p == '-') conv.left = true;
    else if (*p == '#') conv.alt = true;
    else if (*p == '0') conv.zero = true;
    else if (*p == '+' && runtime) conv.plus = true;
    else if (*p == ' ' && runtime) conv.space = true;
    else break;
  }
  auto number = [&](int& value) {
    if (*p == '*' && runtime) {
      value = va_arg(args, int);
      ++p;
      return;
    }
    // Starts from 0 even without digits, so "%.d" means precision 0 rather than none. Digits past
    // the cap are read but ignored, which holds the value to 999999 at most and avoids overflow.
    for (value = 0; *p >= '0' && *p <= '9'; ++p) {
      if (value < 100000) value = value * 10 + (*p - '0');
    }
  };
  number(conv.width);
  // A negative width can only come from '*': -5 means left-aligned in 5 columns. PutPadded relies
  // on the width not being negative when it casts it to size_t.
  if (conv.width < 0) {
    conv.left = true;
    conv.width = -conv.width;
  }
  if (*p == '.') {
    ++p;
    number(conv.precision);
    // A negative precision from '*' counts as no precision given.
    if (conv.precision < 0) conv.precision = -1;
  }
  // Longest prefixes first.
  static constexpr std::pair<std::string_view, Size> kSizes[] = {
      {"I64", Size::kLongLong}, {"I32", Size::kLong}, {"ll", Size::kLongLong},
      {"hh", Size::kChar},      {"I", Size::kPointer}, {"l", Size::kLong},
      {"w", Size::kWide},       {"h", Size::kShort},   {"L", Size::kLongDouble}};
  // The first match wins, so "I64" has to come before "I", and "ll" before "l". strncmp stops at
  // the terminator, so a format ending early is not read past its end.
  for (const auto& [text, size] : kSizes) {
    if (std::strncmp(p, text.data(), text.size()) == 0) {
      conv.size = size;
      p += text.size();
      break;
    }
  }
  conv.type = *p;
  return conv;
}

// Pads body (after its prefix) to the width: zeros between prefix and body, or spaces around.
void PutPadded(Sink& sink, const Conversion& conv, std::string_view prefix, std::string_view body,
               bool zeroAllowed) {
  const size_t length = prefix.size() + body.size();
  const size_t pad = static_cast<size_t>(conv.width) > length ? conv.width - length : 0;
  // Left alignment wins over the '0' flag. With "%05d" and -42 the prefix is "-", the body "42"
  // and pad 2, giving "-0042".
  if (conv.left) {
    sink.Put(prefix), sink.Put(body), sink.Fill(' ', pad);
  } else if (conv.zero && zeroAllowed) {
    sink.Put(prefix), sink.Fill('0', pad), sink.Put(body);
  } else {
    sink.Fill(' ', pad), sink.Put(prefix), sink.Put(body);
  }
}

void PutInteger(Sink& sink, const Conversion& conv, ULONGLONG magnitude, bool negative) {
  const bool hex = conv.type == 'x' || conv.type == 'X' || conv.type == 'p';
  const unsigned base = hex ? 16 : conv.type == 'o' ? 8 : 10;
  const char* digitSet = conv.type == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string digits;
  // Collects digits lowest first, to be reversed below. A value of 0 yields no digits here and
  // gets its "0" from the minimum of 1.
  for (ULONGLONG v = magnitude; v != 0; v /= base) digits.push_back(digitSet[v % base]);
  // At least precision digits; a precision of 0 shows the value 0 as nothing.
  const size_t minimum = conv.precision < 0 ? 1 : static_cast<size_t>(conv.precision);
  if (digits.size() < minimum) digits.append(minimum - digits.size(), '0');
  // Adds the leading zero of '#' octal only if there is none yet: 8 becomes "010", while 0 stays
  // "0", even with precision 0.
  if (conv.alt && conv.type == 'o' && (digits.empty() || digits.back() != '0')) {
    digits.push_back('0');
  }
  std::reverse(digits.begin(), digits.end());
  std::string_view prefix;
  if (negative) prefix = "-";
  else if (conv.plus && (conv.type == 'd' || conv.type == 'i')) prefix = "+";
  else if (conv.space && (conv.type == 'd' || conv.type == 'i')) prefix = " ";
  if (conv.alt && magnitude != 0 && conv.type == 'x') prefix = "0x";
  if (conv.alt && magnitude != 0 && conv.type == 'X') prefix = "0X";
  // A given precision turns off zero padding: "%08.3d" with 5 gives five spaces and "005".
  PutPadded(sink, conv, prefix, digits, conv.precision < 0);
}

// Reads an integer argument of the conversion's size; sizes are those of the 32-bit platform.
void FormatInteger(Sink& sink, const Conversion& conv, va_list& args) {
  const bool isSigned = conv.type == 'd' || conv.type == 'i';
  LONGLONG value;
  switch (conv.size) {
    case Size::kLongLong: value = va_arg(args, LONGLONG); break;
    case Size::kPointer: value = static_cast<LONGLONG>(va_arg(args, intptr_t)); break;
    // Short and char arguments arrive promoted to int, so they are read as int and narrowed below:
    // 40000 becomes -25536 with "%hd", and 300 becomes 44 with "%hhu".
    default: value = va_arg(args, int); break;
  }
  if (conv.size == Size::kShort) value = isSigned ? LONGLONG{static_cast<SHORT>(value)}
                                                  : LONGLONG{static_cast<WORD>(value)};
  if (conv.size == Size::kChar) value = isSigned ? LONGLONG{static_cast<signed char>(value)}
                                                 : LONGLONG{static_cast<BYTE>(value)};
  if (!isSigned && (conv.size == Size::kDefault || conv.size == Size::kLong ||
                    conv.size == Size::kWide || conv.size == Size::kLongDouble)) {
    // The int was sign-extended to 64 bits; cutting it back makes "%u" of -1 print 4294967295
    // instead of a 64-bit value.
    value = static_cast<uint32_t>(value);
  }
  const bool negative = isSigned && value < 0;
  // Negating in unsigned arithmetic also works for the lowest LONGLONG, whose positive value does
  // not fit the signed type.
  const ULONGLONG magnitude = negative ? 0 - static_cast<ULONGLONG>(value)
                                       : static_cast<ULONGLONG>(value);
  PutInteger(sink, conv, magnitude, negative);
}

std::string WideToAnsi(std::u16string_view wide) {
  // WideCharToMultiByte rejects a length of 0 as an invalid parameter, so empty text is answered
  // here.
  if (wide.empty()) return {};
  // Two bytes per unit are enough, as CP_ACP resolves to the double-byte page 936.
  std::string out(wide.size() * 2, '\0');
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                    out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<size_t>(n));
  return out;
}

void FormatText(Sink& sink, const Conversion& conv, va_list& args) {
  const bool upper = conv.type == 'S' || conv.type == 'C';
  // Upper-case types take wide text unless prefixed with 'h'; lower-case ones take narrow text
  // unless prefixed with 'l' or 'w'.
  const bool wide = upper ? conv.size != Size::kShort
                          : conv.size == Size::kLong || conv.size == Size::kWide;
  std::string converted;
  std::string_view body;
  if (conv.type == 'c' || conv.type == 'C') {
    const int value = va_arg(args, int);
    converted = wide ? WideToAnsi(std::u16string(1, static_cast<char16_t>(value)))
                     : std::string(1, static_cast<char>(value));
    // The precision is ignored for characters, and a zero character still puts one byte.
    PutPadded(sink, conv, {}, converted, true);
    return;
  }
  // SIZE_MAX stands for no limit. For wide text the precision counts bytes after conversion, not
  // UTF-16 units.
  const size_t most = conv.precision < 0 ? SIZE_MAX : static_cast<size_t>(conv.precision);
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
  // The '0' flag applies to text too: "%05s" with "ab" gives "000ab".
  PutPadded(sink, conv, {}, body, true);
}

// Floating point goes to the C library one conversion at a time.
void FormatFloat(Sink& sink, const Conversion& conv, va_list& args) {
  std::string format = "%";
  for (auto [on, c] : {std::pair{conv.left, '-'}, {conv.plus, '+'}, {conv.space, ' '},
                       {conv.alt, '#'}, {conv.zero, '0'}}) {
    if (on) format += c;
  }
  // A width of 0 is written as "0", which the C library reads as a zero flag without a width, so
  // it changes nothing.
  format += std::to_string(conv.width) + ".";
  format += std::to_string(conv.precision < 0 ? 6 : conv.precision);
  const bool longDouble = conv.size == Size::kLongDouble;
  if (longDouble) format += 'L';
  format += conv.type;
  // The argument is fetched once into value, because print runs twice: first to measure, then to
  // write.
  const long double value = longDouble ? va_arg(args, long double) : va_arg(args, double);
  auto print = [&](char* target, size_t size) {
    return longDouble ? std::snprintf(target, size, format.c_str(), value)
                      : std::snprintf(target, size, format.c_str(), static_cast<double>(value));
  };
  const int n = print(nullptr, 0);
  if (n <= 0) return;
  // snprintf needs room for its terminator; only the n characters before it go to the sink.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  print(text.data(), text.size());
  sink.Put(text.data(), static_cast<size_t>(n));
}

}  // namespace

// Appends to out and returns false if the limit cut the output. A null format appends nothing and
// counts as success.
bool AppendFormatV(std::string& out, FormatRules rules, const char* format, va_list args,
                   size_t limit) {
  Sink sink(out, limit);
  if (format == nullptr) return true;
  va_list ap;
  // The helpers take va_list by reference, and where va_list is an array type a parameter of it
  // has decayed to a pointer; the local copy can be bound.
  va_copy(ap, args);
  for (const char* p = format; *p != '\0' && !sink.cut(); ++p) {
    if (*p != '%') {
      const char* run = p;
      while (p[1] != '\0' && p[1] != '%') ++p;
      // p rests on the last byte of the run, so that the loop's ++p reaches the '%' or the end.
      sink.Put(run, static_cast<size_t>(p - run + 1));
      continue;
    }
    ++p;
    const Conversion conv = ParseConversion(p, rules, ap);
    switch (conv.type) {
      case '\0':
        // Steps back so that the loop's ++p lands on the terminator again instead of passing it.
        --p;  // a lone '%' at the end
        break;
      case 'd': case 'i': case 'u': case 'x': case 'X':
        FormatInteger(sink, conv, ap);
        break;
      case 'o':
        // Under the platform rules 'o' and the floating-point types print their own letter and
        // consume no argument.
        if (rules == FormatRules::kRuntime) FormatInteger(sink, conv, ap);
        else sink.Put("o", 1);
        break;
      case 'p': {
        Conversion pointer = conv;
        // Replaces any given precision, so a pointer shows all its digits with leading zeros: 8
        // with 4-byte pointers, 16 with 8-byte ones.
        pointer.precision = static_cast<int>(sizeof(void*) * 2);
        PutInteger(sink, pointer, reinterpret_cast<uintptr_t>(va_arg(ap, void*)), false);
        break;
      }
      case 'c': case 'C': case 's': case 'S':
        FormatText(sink, conv, ap);
        break;
      case 'e': case 'E': case 'f': case 'g': case 'G': case 'a': case 'A':
        if (rules == FormatRules::kRuntime) FormatFloat(sink, conv, ap);
        else sink.Put(&conv.type, 1);
        break;
      default:
        // '%%' and every unknown type put the character itself.
        sink.Put(&conv.type, 1);
        break;
    }
  }
  va_end(ap);
  return !sink.cut();
}

}  // namespace tarvo::text

using tarvo::text::FormatRules;

// The buffer's size is not passed, so the caller must provide for up to 1024 bytes. Longer output
// is cut, and the return value is then 1023, not an error.
int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
  if (buffer == nullptr) return -1;
  // The platform writes at most 1024 bytes, the terminator included.
  constexpr size_t kMaxOutput = 1023;
  std::string out;
  tarvo::text::AppendFormatV(out, FormatRules::kPlatform, format, args, kMaxOutput);
  // The buffer is written only after formatting is done, so an argument may point into it.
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

// With a count of 4, "abc" is stored with a terminator and returns 3, "abcd" fills the buffer
// without one and returns 4, and "abcde" stores "abcd" unterminated and returns -1.
int __cdecl _vsnprintf(char* buffer, size_t count, const char* format, va_list args) {
  if (buffer == nullptr && count > 0) return -1;
  std::string out;
  // One byte past count is enough to know that the output does not fit.
  const size_t limit = count == SIZE_MAX ? count : count + 1;
  tarvo::text::AppendFormatV(out, FormatRules::kRuntime, format, args, limit);
  // Returns before the buffer is touched, since it may be null when count is 0.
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

// MulDiv: a product over a divisor without overflow, rounded half away from zero.
#include <cstdint>

#include "win_text.h"

int WINAPI MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = int64_t{number} * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const int64_t p = product < 0 ? -product : product;
  const int64_t d = denominator < 0 ? -int64_t{denominator} : denominator;
  const int64_t q = (p + d / 2) / d;
  if (q > INT32_MAX) return -1;  // as the platform answers an overflow
  return static_cast<int>(negative ? -q : q);
}

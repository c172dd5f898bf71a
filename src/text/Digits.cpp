/*
 * Builds number texts digit by digit; the signed and worded forms hand their digits to
 * printUnsigned.
 */
#include "text/Digits.h"

namespace morvane {

std::string printUnsigned(unsigned long value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  // Fills the buffer from its end, lowest digit first; testing afterwards gives 0 its one digit.
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return std::string(p, end);
}

std::string printInteger(long value) {
  if (value >= 0)
    return printUnsigned(static_cast<unsigned long>(value));
  // Unsigned subtraction also negates the lowest long, which -value would overflow.
  return "-" + printUnsigned(0ul - static_cast<unsigned long>(value));
}

std::string countInWords(unsigned long count) {
  static const char* const kWords[] = {"no",    "one",   "two",  "three", "four",   "five",  "six",
                                       "seven", "eight", "nine", "ten",   "eleven", "twelve"};
  // The table covers 0 to 12, so 13 prints as digits.
  return count < sizeof kWords / sizeof kWords[0] ? kWords[count] : printUnsigned(count);
}

std::string printHex8(unsigned long value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

}  // namespace morvane

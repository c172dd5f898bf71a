// The tests write a set of settings' numbers as one list, in the order of the number fields in
// kFields, so that a field added to the table makes every list that lacks it fail, instead of
// going unchecked.
#pragma once

#include <cstdint>
#include <vector>

#include "driver_settings/DriverSettings.h"

namespace morvane {

inline std::vector<int> numbersOf(const DriverSettings& settings) {
  std::vector<int> numbers;
  for (const FieldInfo& info : kFields) {
    if (isNumber(info.field))
      numbers.push_back(settings.number(info.field));
  }
  return numbers;
}

// False when `numbers` does not hold one for each number field, or a field refuses its number.
inline bool setNumbers(DriverSettings& settings, const std::vector<int>& numbers) {
  std::size_t next = 0;
  for (const FieldInfo& info : kFields) {
    if (!isNumber(info.field))
      continue;
    if (next == numbers.size() ||
        !settings.setNumber(info.field, static_cast<std::int16_t>(numbers[next++])))
      return false;
  }
  return next == numbers.size();
}

}  // namespace morvane

// The tests write a set of settings' numbers as the initial values with the fields they change,
// named by field, so that a field added to the table takes its initial value in every list that
// does not name it, and numbersOf compares every number field, the new one with them.
#pragma once

#include <cstdint>
#include <vector>

#include "driver_settings/DriverSettings.h"

namespace morvane {

// The number fields by short names, so that a case's changes fit on its line.
constexpr Field kWait = Field::doNotWaitAfter3DOps;
constexpr Field kFlip = Field::pageFlipping;
constexpr Field kFill = Field::useFastColorFill;
constexpr Field kPersp = Field::texPerspLevel;
constexpr Field kQuad = Field::quad2Linear;
constexpr Field kBoost = Field::subDivideBoost;

// A field and the number a test gives it.
struct FieldNumber {
  Field field;
  int number;
};
using Changes = std::vector<FieldNumber>;

// The number fields' values, in the order of kFields.
inline std::vector<int> numbersOf(const DriverSettings& settings) {
  std::vector<int> numbers;
  for (const FieldInfo& info : kFields) {
    if (isNumber(info.field))
      numbers.push_back(settings.number(info.field));
  }
  return numbers;
}

// The initial values' numbers with `changes` made, as numbersOf gives them. A change names a
// number field: any other fails the test that wrote it, as a list of the wrong length would.
inline std::vector<int> numbersWith(const Changes& changes) {
  std::vector<int> numbers;
  for (const FieldInfo& info : kFields) {
    if (!isNumber(info.field))
      continue;
    int number = info.initialNumber;
    for (const FieldNumber& change : changes) {
      if (change.field == info.field)
        number = change.number;
    }
    numbers.push_back(number);
  }
  for (const FieldNumber& change : changes) {
    if (!isNumber(change.field))
      numbers.push_back(-1);
  }
  return numbers;
}

// Sets every number field as `numbers` (in numbersOf's order) gives it; false when it does not
// hold one for each number field, or a field refuses its number.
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

// Sets the fields `changes` names, the others as they start; false when a field refuses.
inline bool setNumbers(DriverSettings& settings, const Changes& changes) {
  return setNumbers(settings, numbersWith(changes));
}

}  // namespace morvane

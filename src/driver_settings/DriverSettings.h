// The values the user edits, with the rules every writer obeys.
//
// What the program knows of each field as data (its name, the rule that decides which values it
// takes, its initial value, its line in a setting file, the driver's key, value and place in the
// registry patch, and the words the window's messages name it by) is one row of one table,
// kFields, which the patch builder, the setting-file writer and reader, the driver-value commands
// and the tests all walk. Where a field stands on the window is the layout's table
// (window/Layout_win.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace morvane {

// 0 unchecked, 1 checked, 2 grayed (where the field's maximum lets it). Only 1 counts as "on".
using CheckState = std::int16_t;
inline bool isOn(CheckState state) {
  return state == 1;
}

enum class Field : int {
  doNotWaitAfter3DOps,
  pageFlipping,
  useFastColorFill,
  texPerspLevel,
  quad2Linear,
  subDivideBoost,
  settingName,
  applicationPath,
  putBack,  // whether the driver's values go back to what they were once the game has ended
  end,      // not a field: the count of them
};

enum class Rule { checkState, slider, text };

// The driver's registry keys, below HKEY_LOCAL_MACHINE.
enum class DriverKey { none, atid3d, ddhal };
// The key's path: "SOFTWARE\\ATI Technologies\\3D\\ATID3D", say; "" for none.
const char* driverKeyPath(DriverKey key);

// How a driver field is written into the registry patch.
enum class PatchForm {
  none,           // not a driver option
  switchDword,    // dword:<onValue as 8 hex digits> when on, else dword:00000000
  decimalString,  // "<decimal>"
  hexDword,       // dword:<value as 8 hex digits>
};

struct FieldInfo {
  Field field;
  const char* name;
  Rule rule;
  int maximum;  // the highest value it takes: 2 for a check box that may be grayed, 1 for one never
  std::int16_t initialNumber;
  const char* initialText;
  // The field's line among a setting file's lines after its head (0 first). Files already saved
  // hold these places: a new field takes the next line after the last, and none ever moves.
  int fileLine;
  // The driver's value: its key, its name, how it is printed, and its place among the patch's
  // values (0 first); each key's values stand together in the patch.
  DriverKey key;
  const char* registryValue;
  PatchForm patchForm;
  unsigned onValue;  // switchDword only
  int patchPlace;
  // What the window calls a driver value, for messages that name one: the start of its check
  // box's text, or its slider's tab and place there. Never the registry's name.
  const char* label;
};

constexpr int kFieldCount = static_cast<int>(Field::end);
// In field order.
extern const std::array<FieldInfo, kFieldCount> kFields;

// A setting file: its head (the header, the hyphens and an empty line), then one line a field.
constexpr int kSettingFileHeadLines = 3;
constexpr int kSettingFileLines = kSettingFileHeadLines + kFieldCount;

const FieldInfo& fieldInfo(Field field);
// The 1-based line of a setting file that holds `field`.
inline int settingFileLine(Field field) {
  return kSettingFileHeadLines + 1 + fieldInfo(field).fileLine;
}
// The rows in the order of a setting file's lines.
std::array<const FieldInfo*, kFieldCount> fieldsInFileOrder();
inline bool isDriverValue(const FieldInfo& info) {
  return info.key != DriverKey::none;
}
// The rows of the driver's values, in their order in the patch.
std::array<const FieldInfo*, kFieldCount> driverValuesInPatchOrder(int& count);
inline bool isNumber(Field field) {
  return fieldInfo(field).rule != Rule::text;
}

// Whether a number field takes this value: 0 to its maximum.
bool accepts(Field field, int value);

// The values. A write either stores the value or refuses it, leaving the field as it was;
// a refused write returns false. A text ends at its first NUL character, as a window's text does:
// a write stores what comes before it. Nothing here assumes where the values live: the main
// window implements this over its controls, MemorySettings over plain members (a run without the
// window), and both must give the same values.
class DriverSettings {
 public:
  virtual ~DriverSettings() = default;
  virtual std::int16_t number(Field field) const = 0;
  virtual std::string text(Field field) const = 0;
  virtual bool setNumber(Field field, std::int16_t value) = 0;
  virtual bool setText(Field field, const std::string& value) = 0;
};

// Writes text that must first become a 16-bit integer (a setting-file line, the number box):
// fails when the text does not convert or the field refuses the number.
bool setNumberFromText(DriverSettings& settings, Field field, const std::string& text);

class MemorySettings final : public DriverSettings {
 public:
  MemorySettings();
  std::int16_t number(Field field) const override;
  std::string text(Field field) const override;
  bool setNumber(Field field, std::int16_t value) override;
  bool setText(Field field, const std::string& value) override;

 private:
  std::array<std::int16_t, kFieldCount> numbers_{};
  std::array<std::string, kFieldCount> texts_{};
};

}  // namespace morvane

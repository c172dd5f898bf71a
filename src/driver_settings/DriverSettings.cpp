#include "driver_settings/DriverSettings.h"

#include "driver_settings/Number.h"

namespace morvane {

constexpr std::array<FieldInfo, kFieldCount> kFields = {{
    {Field::doNotWaitAfter3DOps, "doNotWaitAfter3DOps", Rule::checkState, 2, 0, "", 0,
     DriverKey::ddhal, "DoNotWaitAfter3DOps", PatchForm::switchDword, 1, 3,
     "Do not wait after doing 3D operations"},
    {Field::pageFlipping, "pageFlipping", Rule::checkState, 2, 0, "", 1, DriverKey::ddhal,
     "PageFlipping", PatchForm::switchDword, 1, 4, "Page Flipping"},
    {Field::useFastColorFill, "useFastColorFill", Rule::checkState, 2, 0, "", 2, DriverKey::ddhal,
     "UseFastColorFill", PatchForm::switchDword, 1, 5, "Use Fast Colour Fills"},
    {Field::texPerspLevel, "texPerspLevel", Rule::slider, 10, 10, "", 3, DriverKey::atid3d,
     "u32TexPerspLevel", PatchForm::decimalString, 0, 1, "Perspective Correction, first slider"},
    {Field::quad2Linear, "quad2Linear", Rule::slider, 256, 0, "", 4, DriverKey::atid3d,
     "u32Quad2Linear", PatchForm::hexDword, 0, 2, "Perspective Correction, second slider"},
    {Field::subDivideBoost, "subDivideBoost", Rule::checkState, 2, 0, "", 5, DriverKey::atid3d,
     "u32SubDivide", PatchForm::switchDword, 15, 0, "Sub Division Speed Boost"},
    {Field::settingName, "settingName", Rule::text, 0, 0, "Your Changed Settings", 6,
     DriverKey::none, "", PatchForm::none, 0, 0, "Setting Name"},
    {Field::applicationPath, "applicationPath", Rule::text, 0, 0, "", 7, DriverKey::none, "",
     PatchForm::none, 0, 0, "Application to run (if any)"},
    // Off or on, never grayed: a file's line holds 1 or 0. Files saved before it stop short of its
    // line, which reads as off, and earlier Morvanes stop reading before it.
    {Field::putBack, "putBack", Rule::checkState, 1, 0, "", 8, DriverKey::none, "", PatchForm::none,
     0, 0, "Put these values back when the game ends"},
}};

namespace {

// The table is indexed by field: each row must stand at its field's place.
constexpr bool rowsInFieldOrder() {
  for (int i = 0; i < kFieldCount; ++i) {
    if (static_cast<int>(kFields[i].field) != i)
      return false;
  }
  return true;
}
static_assert(rowsInFieldOrder(), "kFields must list the fields in their enum's order");

// The lines of every setting file saved so far, in their order. Players' files hold them so, and
// every earlier Morvane reads them so: a new field takes a line after these, never one of them.
constexpr Field kLinesSavedSoFar[] = {
    Field::doNotWaitAfter3DOps, Field::pageFlipping,    Field::useFastColorFill,
    Field::texPerspLevel,       Field::quad2Linear,     Field::subDivideBoost,
    Field::settingName,         Field::applicationPath,
};

// Each field has a line of its own, the lines follow each other from 0, and those of the files
// saved so far keep their places.
constexpr bool fileLinesKeepTheirPlaces() {
  bool taken[kFieldCount] = {};
  for (const FieldInfo& info : kFields) {
    if (info.fileLine < 0 || info.fileLine >= kFieldCount || taken[info.fileLine])
      return false;
    taken[info.fileLine] = true;
  }
  int line = 0;
  for (Field field : kLinesSavedSoFar) {
    if (kFields[static_cast<int>(field)].fileLine != line++)
      return false;
  }
  return true;
}
static_assert(fileLinesKeepTheirPlaces(),
              "each field needs a setting-file line of its own, after those of the files "
              "saved so far, which never move");

// The driver's values take the patch's places 0, 1, 2 and on, one each, and each key's values
// stand together, so that its header is written once before them.
constexpr bool patchPlacesWhole() {
  int count = 0;
  for (const FieldInfo& info : kFields)
    count += info.key != DriverKey::none ? 1 : 0;
  DriverKey keyAt[kFieldCount] = {};
  for (const FieldInfo& info : kFields) {
    if (info.key == DriverKey::none)
      continue;
    if (info.patchPlace < 0 || info.patchPlace >= count ||
        keyAt[info.patchPlace] != DriverKey::none)
      return false;
    keyAt[info.patchPlace] = info.key;
  }
  for (int place = 2; place < count; ++place) {
    for (int earlier = 0; earlier < place - 1; ++earlier) {
      if (keyAt[earlier] == keyAt[place] && keyAt[place - 1] != keyAt[place])
        return false;
    }
  }
  return true;
}
static_assert(patchPlacesWhole(),
              "each driver value needs a place of its own in the patch, "
              "with each key's values together");

}  // namespace

const char* driverKeyPath(DriverKey key) {
  switch (key) {
    case DriverKey::atid3d:
      return "SOFTWARE\\ATI Technologies\\3D\\ATID3D";
    case DriverKey::ddhal:
      return "SOFTWARE\\ATI Technologies\\DDHAL";
    case DriverKey::none:
      break;
  }
  return "";
}

std::array<const FieldInfo*, kFieldCount> driverValuesInPatchOrder(int& count) {
  std::array<const FieldInfo*, kFieldCount> rows{};
  count = 0;
  for (const FieldInfo& info : kFields) {
    if (isDriverValue(info))
      ++count;
  }
  for (const FieldInfo& info : kFields) {
    if (isDriverValue(info) && info.patchPlace >= 0 && info.patchPlace < count)
      rows[info.patchPlace] = &info;
  }
  return rows;
}

std::array<const FieldInfo*, kFieldCount> fieldsInFileOrder() {
  std::array<const FieldInfo*, kFieldCount> rows{};
  for (const FieldInfo& info : kFields)
    rows[info.fileLine] = &info;
  return rows;
}

const FieldInfo& fieldInfo(Field field) {
  return kFields[static_cast<int>(field)];
}

bool accepts(Field field, int value) {
  const FieldInfo& info = fieldInfo(field);
  return info.rule != Rule::text && value >= 0 && value <= info.maximum;
}

bool setNumberFromText(DriverSettings& settings, Field field, const std::string& text) {
  std::int16_t value = 0;
  return toInt16(text, value) && settings.setNumber(field, value);
}

MemorySettings::MemorySettings() {
  for (const FieldInfo& info : kFields) {
    numbers_[static_cast<int>(info.field)] = info.initialNumber;
    texts_[static_cast<int>(info.field)] = info.initialText;
  }
}

std::int16_t MemorySettings::number(Field field) const {
  return numbers_[static_cast<int>(field)];
}

std::string MemorySettings::text(Field field) const {
  return texts_[static_cast<int>(field)];
}

bool MemorySettings::setNumber(Field field, std::int16_t value) {
  if (!accepts(field, value))
    return false;
  numbers_[static_cast<int>(field)] = value;
  return true;
}

bool MemorySettings::setText(Field field, const std::string& value) {
  if (isNumber(field))
    return false;
  texts_[static_cast<int>(field)] = value.substr(0, value.find('\0'));
  return true;
}

}  // namespace morvane

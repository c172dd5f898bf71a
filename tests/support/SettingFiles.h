// Whole setting files and patches as the tests use them. The exact bytes are pinned once, here:
// kGoldenSettingFile is what "Save Setting File" writes for kGoldenValues, and kGoldenPatch what
// Apply writes for them (SettingFileTest and RegistryPatchTest hold the writers to both). Every
// other test that needs a whole file builds it from values, by field, with settingFileOf.
#pragma once

#include <string>

#include "Numbers.h"
#include "driver_settings/DriverSettings.h"

namespace morvane {

// A setting file's head: the header, fifty hyphens and an empty line.
inline std::string settingFileHead() {
  return "Morvane Config File - Halvorsk\r\n" + std::string(50, '-') + "\r\n\r\n";
}

// A setting file for the initial values with `numbers` changed, the setting's name and the
// application's line: the head, then each field's line in the order of the lines in a file.
inline std::string settingFileOf(const Changes& numbers, const std::string& name,
                                 const std::string& application) {
  const std::vector<int> all = numbersWith(numbers);
  std::string lines[kFieldCount];
  std::size_t next = 0;
  for (const FieldInfo& info : kFields) {
    if (isNumber(info.field))
      lines[info.fileLine] = std::to_string(all[next++]);
    else
      lines[info.fileLine] = info.field == Field::settingName ? name : application;
  }
  std::string file = settingFileHead();
  for (const std::string& line : lines)
    file += line + "\r\n";
  return file;
}

// Check1 on, Check2 off, Check3 grayed, HScroll1 3, HScroll2 128, Check4 on.
const Changes kGoldenNumbers = {
    {Field::doNotWaitAfter3DOps, 1}, {Field::pageFlipping, 0},  {Field::useFastColorFill, 2},
    {Field::texPerspLevel, 3},       {Field::quad2Linear, 128}, {Field::subDivideBoost, 1},
};
inline void setGoldenNumbers(DriverSettings& settings) {
  for (const FieldNumber& set : kGoldenNumbers)
    settings.setNumber(set.field, static_cast<std::int16_t>(set.number));
}
const char* const kGoldenName = "Quake, \"the\" game";
const char* const kGoldenApplication = "C:\\Games\\Quake\\quake.exe -game \"my mod\"";

const std::string kGoldenSettingFile =
    "Morvane Config File - Halvorsk\r\n"
    "--------------------------------------------------\r\n"
    "\r\n"
    "1\r\n"
    "0\r\n"
    "2\r\n"
    "3\r\n"
    "128\r\n"
    "1\r\n"
    "Quake, \"the\" game\r\n"
    "C:\\Games\\Quake\\quake.exe -game \"my mod\"\r\n"
    "0\r\n";

const std::string kGoldenPatch =
    "REGEDIT4\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ATI Technologies\\3D]\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ATI Technologies\\3D\\ATID3D]\r\n"
    "\"u32SubDivide\"=dword:0000000F\r\n"
    "\"u32TexPerspLevel\"=\"3\"\r\n"
    "\"u32Quad2Linear\"=dword:00000080\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ATI Technologies\\DDHAL]\r\n"
    "\r\n"
    "\"DoNotWaitAfter3DOps\"=dword:00000001\r\n"
    "\"PageFlipping\"=dword:00000000\r\n"
    "\"UseFastColorFill\"=dword:00000000\r\n";

}  // namespace morvane

// Setting files (".mvs") opened by Morvane from Explorer: a file type of Morvane's own under
// HKEY_CLASSES_ROOT, which every Windows from 95 reads. Its "open" verb applies the file and
// starts its game headless; its "edit" verb opens the window with the file loaded.
#pragma once

#include <string>

namespace morvane {

constexpr const char* kSettingFileProgId = "Morvane.SettingFile";
extern const char* const settingFileTypeRefusedMessage;
extern const char* const exePathHoldsPercentMessage;
extern const char* const exePathNotSpellableMessage;

// Whether ".mvs" files open with the exe at `exe` (its full path).
bool settingFilesOpenWith(const std::string& exe);
// Makes ".mvs" Morvane's type, with both verbs pointing at `exe`, ".mvs" itself written last. The
// type ".mvs" had before is remembered, and kept when Morvane's own is only pointed at a new
// place. When a step fails, everything written before it is put back, and false is returned.
bool openSettingFilesWith(const std::string& exe);
// Removes what openSettingFilesWith wrote, only while it points at `exe`, and puts back the type
// remembered, unless that type runs the file as a program.
bool stopOpeningSettingFilesWith(const std::string& exe);
// What to tell the user when one of the two above failed for `exe`: that its path cannot stand
// in a command (a '%', or characters the system's code page for programs cannot spell, even in
// the short form), or else that the rights were missing.
const char* settingFileTypeRefusal(const std::string& exe);

}  // namespace morvane

// The ".mvs" file type, through advapi32's registry calls and the shell's change notice, all of
// which Windows 95 has. The type goes under HKEY_CLASSES_ROOT on every Windows: 95, 98, ME and
// NT 4 read nothing else, and on 2000 and later Morvane runs as administrator anyway. A user's
// own "Open with" choice, which later Windows keep per user, is never touched and still wins.
// Only what Morvane wrote is ever removed: other programs may have put verbs, handlers or values
// under the same keys.
#include "host/FileAssociation_win.h"

#include <windows.h>
// windows.h first: shlobj.h relies on it.
#include <shlobj.h>

#include "host/ClassesRegistry_win.h"
#include "host/Compat_win.h"

namespace morvane {

const char* const settingFileTypeRefusedMessage =
    "The setting files' type could not be changed: changing file types needs an "
    "administrator's rights (ask an administrator).";
namespace {

const char* const kExtension = ".mvs";
const char* const kProgId = kSettingFileProgId;
// Beside Morvane's type, the type ".mvs" had before it, so that it can be put back; and the open
// command that was in place when Morvane wrote it. A PreviousType beside another command was
// written by someone else and is not given back.
const char* const kPreviousName = "PreviousType";
const char* const kPreviousForName = "PreviousTypeKeptFor";
const char* const kDefaultIcon = "Morvane.SettingFile\\DefaultIcon";
const char* const kOpenCommand = "Morvane.SettingFile\\shell\\open\\command";
const char* const kEditCommand = "Morvane.SettingFile\\shell\\edit\\command";

// Every value Morvane writes, and its keys deepest first: each is deleted once empty.
const struct {
  const char* path;
  const char* name;
} kOwnValues[] = {
    {kProgId, ""},      {kProgId, kPreviousName}, {kProgId, kPreviousForName},
    {kDefaultIcon, ""}, {kOpenCommand, ""},       {kEditCommand, ""},
};
const char* const kOwnKeys[] = {
    kOpenCommand,
    "Morvane.SettingFile\\shell\\open",
    kEditCommand,
    "Morvane.SettingFile\\shell\\edit",
    "Morvane.SettingFile\\shell",
    kDefaultIcon,
    kProgId,
    kExtension,
};

std::string textOf(const char* path, const char* name) {
  ClassesValue value;
  return readClassesValue(path, name, value) ? value.text() : std::string();
}

bool sameText(const std::string& a, const std::string& b) {
  return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string openCommand(const std::string& exe) {
  return quoted(exe) + " \"%1\"";
}

bool isOurs() {
  return sameText(textOf(kExtension, ""), kProgId);
}

// Whether PreviousType is the one Morvane remembered when it took ".mvs" over: at this place or,
// for an exe that has moved since, at the place whose command is still in force. Earlier
// versions wrote no record: theirs is the one beside this exe's own command at `path`.
bool previousIsMorvanes(const std::string& path) {
  const std::string command = textOf(kOpenCommand, "");
  ClassesValue keptFor;
  if (readClassesValue(kProgId, kPreviousForName, keptFor))
    return sameText(keptFor.text(), command);
  return sameText(command, openCommand(path));
}

// Whether the class `type` runs the file itself as a program: the system's classes of programs,
// and any class whose open command starts with the file ("%1" or "%L", quoted or not). Given back,
// it would run setting files as programs.
bool isProgram(const std::string& type) {
  for (const char* program : {"exefile", "batfile", "comfile", "cmdfile", "piffile"}) {
    if (sameText(type, program))
      return true;
  }
  const std::string command = textOf((type + "\\shell\\open\\command").c_str(), "");
  const std::size_t start = command.find_first_not_of(" \t\"");
  return start != std::string::npos &&
         (sameText(command.substr(start, 2), "%1") || sameText(command.substr(start, 2), "%L"));
}

void tellShell() {
  using Notify = void(WINAPI*)(LONG, UINT, LPCVOID, LPCVOID);
  if (const auto notify = functionIn<Notify>(shell32(), "SHChangeNotify"))
    notify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace

bool settingFilesOpenWith(const std::string& exe) {
  return isOurs() && sameText(textOf(kOpenCommand, ""), openCommand(exe));
}

bool openSettingFilesWith(const std::string& exe) {
  const std::string& path = exe;
  ClassesChanges changes;
  ClassesValue previous;
  bool written = true;
  if (!isOurs()) {
    // Taken over from another program: its type is remembered, with its own registry type.
    written = readClassesValue(kExtension, "", previous) && !previous.text().empty()
                  ? changes.set(kProgId, kPreviousName, previous)
                  : changes.remove(kProgId, kPreviousName);
  } else if (!previousIsMorvanes(path)) {
    // Already Morvane's, but the type beside it is someone else's: it is forgotten. What Morvane
    // remembered at an earlier place stays.
    written = changes.remove(kProgId, kPreviousName);
  }
  const std::string command = openCommand(path);
  written = written && changes.set(kProgId, "", textValue("Morvane Setting File")) &&
            changes.set(kDefaultIcon, "", textValue(path + ",0")) &&
            changes.set(kOpenCommand, "", textValue(command)) &&
            changes.set(kEditCommand, "", textValue(quoted(path) + " /edit \"%1\"")) &&
            changes.set(kProgId, kPreviousForName, textValue(command)) &&
            changes.set(kExtension, "", textValue(kProgId));
  if (!written)
    changes.undo();
  tellShell();
  return written;
}

bool stopOpeningSettingFilesWith(const std::string& exe) {
  if (!settingFilesOpenWith(exe))
    return false;
  ClassesValue previous;
  const bool giveBack = previousIsMorvanes(exe) &&
                        readClassesValue(kProgId, kPreviousName, previous) &&
                        !previous.text().empty() && !isProgram(previous.text());
  // ".mvs" first: when it cannot be changed, Morvane's type stays whole rather than ".mvs"
  // pointing at a type that is gone.
  ClassesChanges extension;
  if (!(giveBack ? extension.set(kExtension, "", previous) : extension.remove(kExtension, "")))
    return false;
  ClassesChanges own;
  for (const auto& value : kOwnValues)
    own.remove(value.path, value.name);
  for (const char* key : kOwnKeys)
    deleteClassesKeyIfEmpty(key);
  tellShell();
  return !settingFilesOpenWith(exe);
}

}  // namespace morvane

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

#include <vector>

#include "host/ClassesRegistry_win.h"
#include "host/Compat_win.h"

namespace morvane {

const char* const settingFileTypeRefusedMessage =
    "The setting files' type could not be changed: changing file types needs an "
    "administrator's rights (ask an administrator).";
const char* const exePathHoldsPercentMessage =
    "The setting files' type could not be changed: Morvane's path holds a \"%\", which Windows "
    "would read as part of the command, so opening a setting file would start another program. "
    "Move Morvane to a folder whose path has no \"%\".";
const char* const exePathNotSpellableMessage =
    "The setting files' type could not be changed: Morvane's path holds characters that this "
    "system's language for non-Unicode programs cannot spell, so the command could not name "
    "Morvane. Move Morvane to a folder whose path has none.";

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

// Wide text with its final NUL; empty for none.
using WideText = std::vector<wchar_t>;

// `wide` in the ANSI code page, and whether that spells it exactly (no character replaced by '?'
// or by a look-alike).
bool spellsExactly(const WideText& wide, std::string& ansi) {
  if (wide.empty())
    return false;
  const int size = static_cast<int>(wide.size());
  ansi.assign(wide.size() * 2, '\0');
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), size, &ansi[0], size * 2, nullptr, nullptr);
  ansi.resize(bytes > 0 ? static_cast<std::size_t>(bytes) - 1 : 0);
  WideText back(wide.size(), L'\0');
  return MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, back.data(), size) == size &&
         back == wide;
}

// A path asked of a wide call that returns its length, or the room it needs when that is more.
template <typename Ask>
WideText askWide(Ask ask) {
  WideText text(32768, L'\0');
  const DWORD length = ask(text.data(), static_cast<DWORD>(text.size()));
  text.erase(text.begin() + (length > 0 && length < text.size() ? length + 1 : 0), text.end());
  return text;
}

enum class ExePath { usable, holdsPercent, notSpellable };

// `exe` as a command can name it, in `path`: as it is, or in its short form where the long one
// holds a '%', which the shell would expand, or characters the ANSI code page cannot spell. Those
// are known on NT only, where this exe's own path can be had in full and `exe` is its ANSI
// reading; 95, 98 and ME have only ANSI paths, and the wide calls there are stubs.
ExePath commandPath(const std::string& exe, std::string& path) {
  path = exe;
  const WideText own = isWindows9x() ? WideText() : askWide([](wchar_t* buffer, DWORD size) {
    return GetModuleFileNameW(nullptr, buffer, size);
  });
  std::string ownAnsi;
  if (!spellsExactly(own, ownAnsi) && !own.empty() && sameText(ownAnsi, exe)) {
    const WideText shortForm = askWide(
        [&](wchar_t* buffer, DWORD size) { return GetShortPathNameW(own.data(), buffer, size); });
    if (!spellsExactly(shortForm, path))
      return ExePath::notSpellable;
  } else if (exe.find('?') != std::string::npos) {
    return ExePath::notSpellable;
  }
  if (path.find('%') != std::string::npos) {
    char shortForm[MAX_PATH] = {};
    const DWORD length = GetShortPathNameA(path.c_str(), shortForm, sizeof shortForm);
    path = length > 0 && length < sizeof shortForm ? shortForm : "%";
    if (path.find('%') != std::string::npos)
      return ExePath::holdsPercent;
  }
  return ExePath::usable;
}

void tellShell() {
  using Notify = void(WINAPI*)(LONG, UINT, LPCVOID, LPCVOID);
  if (const auto notify = functionIn<Notify>(shell32(), "SHChangeNotify"))
    notify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace

bool settingFilesOpenWith(const std::string& exe) {
  std::string path;
  return commandPath(exe, path) == ExePath::usable && isOurs() &&
         sameText(textOf(kOpenCommand, ""), openCommand(path));
}

const char* settingFileTypeRefusal(const std::string& exe) {
  std::string path;
  switch (commandPath(exe, path)) {
    case ExePath::holdsPercent:
      return exePathHoldsPercentMessage;
    case ExePath::notSpellable:
      return exePathNotSpellableMessage;
    case ExePath::usable:
      break;
  }
  return settingFileTypeRefusedMessage;
}

bool openSettingFilesWith(const std::string& exe) {
  std::string path;
  if (commandPath(exe, path) != ExePath::usable)
    return false;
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
  std::string path;
  commandPath(exe, path);
  ClassesValue previous;
  const bool giveBack = previousIsMorvanes(path) &&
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

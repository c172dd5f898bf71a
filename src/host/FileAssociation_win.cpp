// The ".mvs" file type, through advapi32's registry calls and the shell's change notice, all of
// which Windows 95 has. The type goes under HKEY_CLASSES_ROOT on every Windows: 95, 98, ME and
// NT 4 read nothing else, and on 2000 and later Morvane runs as administrator anyway. A user's
// own "Open with" choice, which later Windows keep per user, is never touched and still wins.
#include "host/FileAssociation_win.h"

#include <windows.h>
// windows.h first: shlobj.h relies on it.
#include <shlobj.h>

#include "host/Compat_win.h"

namespace morvane {

const char* const settingFileTypeRefusedMessage =
    "The setting files' type could not be changed: changing file types needs an "
    "administrator's rights (ask an administrator).";

namespace {

const char* const kExtension = ".mvs";
// Beside Morvane's type, the type ".mvs" had before it, so that it can be put back.
const char* const kPreviousName = "PreviousType";
const char* const kOpenCommand = "Morvane.SettingFile\\shell\\open\\command";
// Deepest first: each is deleted once its subkeys have gone, as NT requires.
const char* const kOwnKeys[] = {
    "Morvane.SettingFile\\shell\\open\\command",
    "Morvane.SettingFile\\shell\\open",
    "Morvane.SettingFile\\shell\\edit\\command",
    "Morvane.SettingFile\\shell\\edit",
    "Morvane.SettingFile\\shell",
    "Morvane.SettingFile\\DefaultIcon",
    "Morvane.SettingFile",
};

// A string value of a key under HKEY_CLASSES_ROOT ("" for the key's default value); false when
// there is none.
bool readText(const char* path, const char* name, std::string& text) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  char data[1024] = {};
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  const bool read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data),
                                     &size) == ERROR_SUCCESS &&
                    type == REG_SZ;
  RegCloseKey(key);
  if (read)
    text = data;
  return read;
}

bool writeText(const char* path, const char* name, const std::string& text) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      &disposition) != ERROR_SUCCESS) {
    return false;
  }
  const bool written =
      RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return written;
}

void deleteValue(const char* path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueA(key, name);
  RegCloseKey(key);
}

// Deletes ".mvs" once nothing is left in it. Windows 95, 98 and ME would delete a key with its
// subkeys, which may be another program's.
void deleteExtensionIfEmpty() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kExtension, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return;
  DWORD subkeys = 1, values = 1;
  const bool empty =
      RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                       nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
      subkeys == 0 && values == 0;
  RegCloseKey(key);
  if (empty)
    RegDeleteKeyA(HKEY_CLASSES_ROOT, kExtension);
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string openCommand(const std::string& exe) {
  return quoted(exe) + " \"%1\"";
}

bool isOurs() {
  std::string type;
  return readText(kExtension, "", type) && lstrcmpiA(type.c_str(), kSettingFileProgId) == 0;
}

void tellShell() {
  using Notify = void(WINAPI*)(LONG, UINT, LPCVOID, LPCVOID);
  if (const auto notify = functionIn<Notify>(shell32(), "SHChangeNotify"))
    notify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace

bool settingFilesOpenWith(const std::string& exe) {
  std::string command;
  return isOurs() && readText(kOpenCommand, "", command) &&
         lstrcmpiA(command.c_str(), openCommand(exe).c_str()) == 0;
}

bool openSettingFilesWith(const std::string& exe) {
  // Taken over from another program: its type is remembered, an empty one for none. Already
  // Morvane's (an exe that has moved since): what was remembered then stays.
  std::string previous;
  if (!isOurs()) {
    readText(kExtension, "", previous);
    if (!writeText(kSettingFileProgId, kPreviousName, previous))
      return false;
  }
  const bool written =
      writeText(kSettingFileProgId, "", "Morvane Setting File") &&
      writeText("Morvane.SettingFile\\DefaultIcon", "", exe + ",0") &&
      writeText(kOpenCommand, "", openCommand(exe)) &&
      writeText("Morvane.SettingFile\\shell\\edit\\command", "", quoted(exe) + " /edit \"%1\"") &&
      writeText(kExtension, "", kSettingFileProgId);
  tellShell();
  return written;
}

bool stopOpeningSettingFilesWith(const std::string& exe) {
  if (!settingFilesOpenWith(exe))
    return false;
  std::string previous;
  if (readText(kSettingFileProgId, kPreviousName, previous) && !previous.empty()) {
    writeText(kExtension, "", previous);
  } else {
    deleteValue(kExtension, "");
    deleteExtensionIfEmpty();
  }
  for (const char* key : kOwnKeys)
    RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
  tellShell();
  return !settingFilesOpenWith(exe);
}

}  // namespace morvane

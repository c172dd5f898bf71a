// Reads the classes with advapi32's registry calls, which Windows 95 has. Nothing is written.
#include "host/FileTypeOwner_win.h"

#include <windows.h>

#include <vector>

namespace morvane {

namespace {

// The default value of a key under HKEY_CLASSES_ROOT, with any environment variable in it
// filled in (a command is often "%SystemRoot%\..."); "" when there is none.
std::string defaultText(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::string();
  std::vector<char> data(1024, '\0');
  DWORD size = static_cast<DWORD>(data.size() - 1);
  DWORD type = 0;
  const LONG result =
      RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::string();
  if (type == REG_SZ)
    return data.data();
  std::vector<char> expanded(2048, '\0');
  const DWORD length =
      ExpandEnvironmentStringsA(data.data(), expanded.data(), static_cast<DWORD>(expanded.size()));
  return length > 0 && length <= expanded.size() ? expanded.data() : data.data();
}

// The program a command line starts: its quoted first part, or all before the first blank.
std::string programOf(const std::string& command) {
  const std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos)
    return std::string();
  if (command[start] == '"') {
    const std::size_t close = command.find('"', start + 1);
    return command.substr(start + 1, close == std::string::npos ? close : close - start - 1);
  }
  return command.substr(start, command.find_first_of(" \t", start) - start);
}

}  // namespace

std::string settingFilesOwner() {
  const std::string type = defaultText(".mvs");
  if (type.empty())
    return std::string();
  const std::string name = defaultText(type);
  if (!name.empty())
    return name;
  return programOf(defaultText(type + "\\shell\\open\\command"));
}

}  // namespace morvane

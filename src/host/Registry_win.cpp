// Reading back what the importer wrote: advapi32's registry calls, which every Windows from 95
// has.
#include "host/Compat_win.h"
#include "host/Host_win.h"

// The flag arrived with Windows XP's headers; older systems do not know it, and are never given
// it (isWow64 is false wherever IsWow64Process is missing).
#ifndef KEY_WOW64_64KEY
#define KEY_WOW64_64KEY 0x0100
#endif

namespace morvane {

namespace {

bool holds(const RegistryValue& value, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, value.key.c_str(), 0, KEY_QUERY_VALUE | view, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  BYTE data[64] = {};
  DWORD size = sizeof data - 1;  // room for a final NUL that the value may lack
  DWORD type = 0;
  const bool read =
      RegQueryValueExA(key, value.name.c_str(), nullptr, &type, data, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!read)
    return false;
  if (value.isString)
    return type == REG_SZ && value.text == reinterpret_cast<const char*>(data);
  DWORD number = 0;
  CopyMemory(&number, data, sizeof number);
  return type == REG_DWORD && size == sizeof number && number == value.number;
}

}  // namespace

bool Win32Host::registryHolds(const std::vector<RegistryValue>& values) {
  // On 64-bit Windows each exe's import lands in its own view: the 32-bit Morvane is given the
  // 32-bit editor (SysWOW64\\regedit.exe, through the file-system redirector), which writes the
  // 32-bit view that 32-bit programs read; the 64-bit one starts the 64-bit editor, which writes
  // the 64-bit view. A value counts in either view all the same, so that a registry editor that
  // the system swapped for the other one is not taken for an import that failed.
  const bool twoViews = isWow64();
  for (const RegistryValue& value : values) {
    if (!holds(value, 0) && !(twoViews && holds(value, KEY_WOW64_64KEY)))
      return false;
  }
  return true;
}

}  // namespace morvane

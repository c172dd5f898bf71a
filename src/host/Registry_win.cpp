// The driver's values in the registry: reading back what the importer wrote, reading them for the
// window, and deleting them. advapi32's registry calls, which every Windows from 95 has.
#include "host/Compat_win.h"
#include "host/Host_win.h"

// The flag arrived with Windows XP's headers; older systems do not know it, and are never given
// it (isWow64 is false wherever IsWow64Process is missing).
#ifndef KEY_WOW64_64KEY
#define KEY_WOW64_64KEY 0x0100
#endif

namespace morvane {

namespace {

// On 64-bit Windows each exe's import lands in its own view: the 32-bit Morvane is given the
// 32-bit editor (SysWOW64\\regedit.exe, through the file-system redirector), which writes the
// 32-bit view that 32-bit programs read; the 64-bit one starts the 64-bit editor, which writes
// the 64-bit view. A value counts in either view all the same, so that a registry editor that
// the system swapped for the other one is not taken for an import that failed; reading and
// deleting go to the same views, so that the window shows, and removes, what Apply counts.
int viewCount() {
  return isWow64() ? 2 : 1;
}
REGSAM view(int index) {
  return index == 0 ? 0 : KEY_WOW64_64KEY;
}

RegistryRead read(RegistryValue& value, REGSAM inView) {
  HKEY key = nullptr;
  const LONG opened =
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, value.key.c_str(), 0, KEY_QUERY_VALUE | inView, &key);
  // A key this user may not read may well hold the value: it is not taken for one that is unset.
  if (opened == ERROR_ACCESS_DENIED)
    return RegistryRead::denied;
  if (opened != ERROR_SUCCESS)
    return RegistryRead::absent;
  BYTE data[64] = {};
  DWORD size = sizeof data - 1;  // room for a final NUL that the value may lack
  DWORD type = 0;
  const LONG result = RegQueryValueExA(key, value.name.c_str(), nullptr, &type, data, &size);
  RegCloseKey(key);
  if (result == ERROR_FILE_NOT_FOUND)
    return RegistryRead::absent;
  if (result == ERROR_ACCESS_DENIED)
    return RegistryRead::denied;
  // A string longer than the buffer is longer than any value the driver takes.
  if (result != ERROR_SUCCESS)
    return RegistryRead::otherType;
  value.isString = type == REG_SZ;
  if (value.isString) {
    value.text = reinterpret_cast<const char*>(data);
    return RegistryRead::read;
  }
  if (type != REG_DWORD || size != sizeof(DWORD))
    return RegistryRead::otherType;
  DWORD number = 0;
  CopyMemory(&number, data, sizeof number);
  value.number = number;
  return RegistryRead::read;
}

bool holds(const RegistryValue& value, REGSAM inView) {
  RegistryValue found = value;
  if (read(found, inView) != RegistryRead::read || found.isString != value.isString)
    return false;
  return value.isString ? found.text == value.text : found.number == value.number;
}

}  // namespace

bool Win32Host::registryHolds(const std::vector<RegistryValue>& values) {
  for (const RegistryValue& value : values) {
    bool held = false;
    for (int i = 0; i < viewCount() && !held; ++i)
      held = holds(value, view(i));
    if (!held)
      return false;
  }
  return true;
}

RegistryRead Win32Host::readRegistry(RegistryValue& value) {
  RegistryRead found = RegistryRead::absent;
  for (int i = 0; i < viewCount() && found == RegistryRead::absent; ++i)
    found = read(value, view(i));
  return found;
}

bool Win32Host::deleteRegistryValue(const std::string& keyPath, const std::string& name) {
  for (int i = 0; i < viewCount(); ++i) {
    HKEY key = nullptr;
    LONG result =
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_SET_VALUE | view(i), &key);
    if (result == ERROR_SUCCESS) {
      result = RegDeleteValueA(key, name.c_str());
      RegCloseKey(key);
    }
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) {
      lastFailure_ = static_cast<DWORD>(result);
      return false;
    }
  }
  return true;
}

bool Win32Host::failureIsDenied() {
  return lastFailure_ == ERROR_ACCESS_DENIED;
}

int Win32Host::registryViews() {
  return viewCount();
}

StoredValue Win32Host::readStoredValue(int inView, const char* keyPath, const char* name) {
  StoredValue value;
  HKEY key = nullptr;
  const LONG opened =
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE | view(inView), &key);
  if (opened == ERROR_FILE_NOT_FOUND) {
    value.known = true;
    return value;
  }
  if (opened != ERROR_SUCCESS)
    return value;
  // The size first, then the bytes; a value that grew in between is asked for again.
  for (int tries = 0; tries < 3; ++tries) {
    DWORD type = 0;
    DWORD size = 0;
    LONG result = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    if (result == ERROR_FILE_NOT_FOUND) {
      value.known = true;
      break;
    }
    if (result != ERROR_SUCCESS)
      break;
    std::string data(size, '\0');
    result = RegQueryValueExA(key, name, nullptr, &type,
                              reinterpret_cast<BYTE*>(data.empty() ? nullptr : &data[0]), &size);
    if (result == ERROR_MORE_DATA)
      continue;
    if (result == ERROR_SUCCESS) {
      data.resize(size);
      value.known = value.present = true;
      value.type = type;
      value.data = data;
    }
    break;
  }
  RegCloseKey(key);
  return value;
}

bool Win32Host::writeStoredValue(int inView, const char* keyPath, const char* name,
                                 const StoredValue& value) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_SET_VALUE | view(inView), &key);
  if (result == ERROR_FILE_NOT_FOUND && !value.present)
    return true;  // no key, so no value
  if (result == ERROR_SUCCESS) {
    result = value.present ? RegSetValueExA(key, name, 0, value.type,
                                            reinterpret_cast<const BYTE*>(value.data.data()),
                                            static_cast<DWORD>(value.data.size()))
                           : RegDeleteValueA(key, name);
    RegCloseKey(key);
  }
  if (result == ERROR_SUCCESS || (!value.present && result == ERROR_FILE_NOT_FOUND))
    return true;
  lastFailure_ = static_cast<DWORD>(result);
  return false;
}

}  // namespace morvane

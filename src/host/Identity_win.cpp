// Which programs are Morvanes, and the mark a headless Morvane leaves on what it starts. A setting
// file that names Morvane, under any name or through another program, must not start one hidden
// Morvane after another.
#include <cstring>

#include "host/Host_win.h"

namespace morvane {

namespace {

// Set in the environment of what a headless Morvane starts; the value only says who set it.
const char* const kHeadlessMark = "MORVANE_HEADLESS_RUN";

// A file's identity on its volume, the same for every name it has: long, 8.3, any letter case,
// through another folder's name. Every Windows from 95 has the call.
bool fileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  const bool known = GetFileInformationByHandle(file, &identity) != FALSE;
  CloseHandle(file);
  return known;
}

bool sameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first = {}, second = {};
  return fileIdentity(a, first) && fileIdentity(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// Whether `block` holds the UTF-16 text `text` with its final NUL at `at`.
bool holdsWideAt(const unsigned char* block, std::size_t size, std::size_t at, const char* text) {
  const std::size_t length = std::strlen(text) + 1;
  if (at > size || (size - at) / 2 < length)
    return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (block[at + 2 * i] != static_cast<unsigned char>(text[i]) || block[at + 2 * i + 1] != 0)
      return false;
  }
  return true;
}

// Whether a version resource's string table names Morvane as the product: the key
// "ProductName", then, past the padding to the next four-byte boundary, the value "Morvane".
bool versionNamesMorvane(const unsigned char* block, std::size_t size) {
  const char* const key = "ProductName";
  const std::size_t keyBytes = 2 * (std::strlen(key) + 1);
  for (std::size_t at = 0; at + keyBytes <= size; at += 2) {
    if (holdsWideAt(block, size, at, key))
      return holdsWideAt(block, size, (at + keyBytes + 3) & ~static_cast<std::size_t>(3),
                         "Morvane");
  }
  return false;
}

// The exe's version resource, read as data: nothing of the file runs, and a 64-bit exe reads
// the same from a 32-bit process.
bool productIsMorvane(const std::string& path) {
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module)
    return false;
  bool morvane = false;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION)) {
    const HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data)
      morvane = versionNamesMorvane(static_cast<const unsigned char*>(data),
                                    SizeofResource(module, found));
  }
  FreeLibrary(module);
  return morvane;
}

}  // namespace

bool Win32Host::isMorvane(const std::string& path) {
  return sameFile(path, ownExePath()) || productIsMorvane(path);
}

bool Win32Host::startedByHeadlessMorvane() {
  char value[8] = {};
  return GetEnvironmentVariableA(kHeadlessMark, value, sizeof value) != 0;
}

void Win32Host::markHeadless() {
  SetEnvironmentVariableA(kHeadlessMark, "1");
}

}  // namespace morvane

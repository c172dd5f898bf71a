// Which programs are Morvanes, which files are the same file, and the mark a headless Morvane
// leaves on the game it starts. A setting file that names Morvane, under any name or through
// another program, must not start one hidden Morvane after another.
#include <cstring>
#include <vector>

#include "host/Host_win.h"

namespace morvane {

namespace {

// Set in the environment of the game a headless Morvane starts: the chain of setting files being
// run (src/launch/HeadlessChain.h).
const char* const kHeadlessMark = "MORVANE_HEADLESS_RUN";

// A file's identity on its volume, the same for every name it has: long, 8.3, any letter case,
// through another folder's name. Every Windows from 95 has the call.
bool readIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity) {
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
  return readIdentity(a, first) && readIdentity(b, second) &&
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

std::string Win32Host::headlessMark() {
  // Asked once for its size, once for the value; a value that changed in between is asked again.
  std::vector<char> value(1, '\0');
  for (int tries = 0; tries < 3; ++tries) {
    const DWORD length =
        GetEnvironmentVariableA(kHeadlessMark, value.data(), static_cast<DWORD>(value.size()));
    if (length < value.size())
      return std::string(value.data(), length);
    value.assign(length + 1, '\0');
  }
  return std::string();
}

void Win32Host::markHeadless(const std::string& mark) {
  SetEnvironmentVariableA(kHeadlessMark, mark.empty() ? nullptr : mark.c_str());
}

std::string Win32Host::fileIdentity(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION identity = {};
  // An index of 0, which file systems that keep none may give every file, tells no file apart.
  if (!readIdentity(path, identity) ||
      (identity.nFileIndexHigh == 0 && identity.nFileIndexLow == 0))
    return std::string();
  // The volume, then the file's index on it, in hexadecimal.
  std::string text;
  for (const DWORD part :
       {identity.dwVolumeSerialNumber, identity.nFileIndexHigh, identity.nFileIndexLow}) {
    if (!text.empty())
      text += '-';
    for (int shift = 28; shift >= 0; shift -= 4)
      text += "0123456789ABCDEF"[(part >> shift) & 0xF];
  }
  return text;
}

}  // namespace morvane

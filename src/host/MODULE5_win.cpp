// The Windows directories: the kernel32 call the logic makes directly, and the system's own.
#include "host/Compat_win.h"
#include "host/Host_win.h"

namespace morvane {

unsigned Win32Host::GetWindowsDirectoryA(char* buffer, unsigned capacity) {
  return ::GetWindowsDirectoryA(buffer, capacity);
}

std::string Win32Host::systemWindowsDirectory() {
  const auto ask = compatFunctions().getSystemWindowsDirectoryA;
  if (!ask)
    return std::string();
  char first[MAX_PATH + 1] = {};
  const UINT length = ask(first, sizeof first);
  if (length < sizeof first)
    return std::string(first, length);
  // Longer than any ordinary path: asked once more with the room it says it needs.
  std::string whole(length, '\0');
  const UINT again = ask(&whole[0], length);
  return again < length ? whole.substr(0, again) : std::string();
}

}  // namespace morvane

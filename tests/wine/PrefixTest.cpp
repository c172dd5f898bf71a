// The prefix the tests run in reports the Windows it was made for (MORVANE_WINE_VERSION, which
// the build tree's wine.sh also reads): a Windows 95 run that had silently run as NT would
// have tested none of the 95 ways.
#include <gtest/gtest.h>
#include <windows.h>

#include "host/Compat_win.h"

namespace {

TEST(Prefix, ReportsTheWindowsItWasMadeFor) {
  char wanted[32] = {};
  GetEnvironmentVariableA("MORVANE_WINE_VERSION", wanted, sizeof wanted);
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(GetVersionExA(&version));
  const struct {
    const char* name;
    DWORD platform, major, minor;  // major 0: any NT version
  } kinds[] = {{"", VER_PLATFORM_WIN32_NT, 0, 0},
               {"win95", VER_PLATFORM_WIN32_WINDOWS, 4, 0},
               {"win98", VER_PLATFORM_WIN32_WINDOWS, 4, 10}};
  for (const auto& kind : kinds) {
    if (lstrcmpA(kind.name, wanted) != 0)
      continue;
    EXPECT_EQ(version.dwPlatformId, kind.platform);
    if (kind.major) {
      EXPECT_EQ(version.dwMajorVersion, kind.major);
      EXPECT_EQ(version.dwMinorVersion, kind.minor);
    }
    EXPECT_EQ(morvane::isWindows9x(), kind.platform == VER_PLATFORM_WIN32_WINDOWS);
    return;
  }
  GTEST_SKIP() << "no expectation for Windows version " << wanted;
}

}  // namespace

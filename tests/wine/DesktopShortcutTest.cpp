// The desktop shortcut made from Morvane's own window, through its system menu and the real Save
// dialog, read back through the shell's link object, and opened as a user opens it.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: shlobj.h relies on it.
#include <shellapi.h>
#include <shlobj.h>

#include "LinkFiles.h"
#include "SettingFiles.h"
#include "WineTestSupport.h"
#include "driver_settings/DriverSettings.h"
#include "host/Host_win.h"
#include "host/ShellLinks_win.h"
#include "launch/DesktopShortcut.h"
#include "window/Layout_win.h"

namespace morvane_test {
namespace {

const std::string kRoot = "C:\\morvane shortcut";
const std::string kGameDir = kRoot + "\\My Game";
const std::string kGame = kGameDir + "\\game.exe";
const std::string kSettingFile = kRoot + "\\shortcut test.mvs";
const char* const kName = "Shortcut Test";
constexpr UINT kCreateShortcut = 0x0100;

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK matchId(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<ControlSearch*>(param);
  if (GetDlgCtrlID(child) == search->id) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

// One of Morvane's controls, wherever it sits in the window.
HWND controlOf(HWND form, morvane::Ctl id) {
  ControlSearch search = {morvane::kFirstControlId + static_cast<int>(id), nullptr};
  EnumChildWindows(form, matchId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Another process's control answers WM_GETTEXT; GetWindowText would not ask it.
std::string textOf(HWND window) {
  char text[1024] = {};
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

bool exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

const char* const kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

class DesktopShortcut : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(startCom());
    ASSERT_TRUE(useRealImporter());
    deleteDriverKeys();
    CreateDirectoryA(kRoot.c_str(), nullptr);
    // Wine's desktop folder is the Linux home: the user's desktop is moved into the test's
    // folder for the test, where the system then names it to every program.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &shellFolders_, nullptr),
              ERROR_SUCCESS);
    char saved[MAX_PATH] = {};
    DWORD size = sizeof saved;
    hadDesktop_ = RegQueryValueExA(shellFolders_, "Desktop", nullptr, &savedType_,
                                   reinterpret_cast<BYTE*>(saved), &size) == ERROR_SUCCESS;
    savedDesktop_ = saved;
    const std::string testDesktop = kRoot + "\\Desktop";
    CreateDirectoryA(testDesktop.c_str(), nullptr);
    RegSetValueExA(shellFolders_, "Desktop", 0, REG_EXPAND_SZ,
                   reinterpret_cast<const BYTE*>(testDesktop.c_str()),
                   static_cast<DWORD>(testDesktop.size() + 1));
    char desktop[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, TRUE));
    desktop_ = desktop;
    ASSERT_EQ(lstrcmpiA(desktop, testDesktop.c_str()), 0) << desktop;
    CreateDirectoryA(kGameDir.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA((binDir() + "probe.exe").c_str(), kGame.c_str(), FALSE));
    probeOut_ = kRoot + "\\probe out.txt";
    DeleteFileA(probeOut_.c_str());
    SetEnvironmentVariableA("MORVANE_PROBE_OUT", probeOut_.c_str());
    removeShortcuts();
  }

  void TearDown() override {
    endProcessesNamed("morvane.exe");
    removeShortcuts();
    for (const std::string& file : {kGame, kSettingFile, probeOut_})
      DeleteFileA(file.c_str());
    RemoveDirectoryA(kGameDir.c_str());
    RemoveDirectoryA((kRoot + "\\Desktop").c_str());
    if (shellFolders_) {
      if (hadDesktop_) {
        RegSetValueExA(shellFolders_, "Desktop", 0, savedType_,
                       reinterpret_cast<const BYTE*>(savedDesktop_.c_str()),
                       static_cast<DWORD>(savedDesktop_.size() + 1));
      } else {
        RegDeleteValueA(shellFolders_, "Desktop");
      }
      RegCloseKey(shellFolders_);
    }
    SetEnvironmentVariableA("MORVANE_PROBE_OUT", nullptr);
    CoUninitialize();
  }

  std::string shortcut(const char* suffix = "") const {
    return desktop_ + "\\" + kName + suffix + ".lnk";
  }
  // Everything on the test's desktop: the shortcuts, and whatever Wine made beside them.
  void removeShortcuts() {
    if (desktop_.empty())
      return;  // never the current drive's root
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((desktop_ + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
      return;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileA((desktop_ + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }

  // Sends "Create Desktop Shortcut..." to the window, answers its Save dialog with the setting
  // file and then the message that follows, kept in `said_` with its sign; returns the name the
  // dialog offered first.
  std::string createFrom(HWND form, DWORD process) {
    PostMessageA(form, WM_SYSCOMMAND, kCreateShortcut, 0);
    HWND dialog = waitForDialog(process, "Save Settings", 15000);
    if (!dialog)
      return "<no dialog>";
    Sleep(300);
    HWND name = GetDlgItem(dialog, 0x47C);  // the file name box
    if (!name)
      name = GetDlgItem(dialog, 0x480);
    const std::string offered = textOf(name);
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kSettingFile.c_str()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    waitFor([&] { return !IsWindow(dialog); }, 10000);
    HWND box = nullptr;
    waitFor([&] { return (box = messageBoxOf(process)) != nullptr; }, 15000);
    if (box) {
      said_.push_back(dialogMessage(box) + " (" + messageSign(box) + ")");
      pressOk(box);
    }
    return offered;
  }

  std::string desktop_;
  std::string probeOut_;
  std::vector<std::string> said_;
  HKEY shellFolders_ = nullptr;
  bool hadDesktop_ = false;
  DWORD savedType_ = REG_EXPAND_SZ;
  std::string savedDesktop_;
};

TEST_F(DesktopShortcut, FromTheSystemMenuStartsTheGameWithItsSettingsWhenOpened) {
  // Another program's shortcut already has the name: ours gets " (2)".
  ASSERT_TRUE(writeLink(shortcut(), binDir() + "probe.exe", "\"C:\\elsewhere.mvs\""));
  std::string firstOffer, secondOffer;
  bool driven = false;
  // The bound takes in the two Save dialogs and the two messages driven below, which under the
  // emulator on a busy machine can take more than a minute.
  const DWORD bound = runsEmulated() ? 90000 : 60000;
  const bool ended = runToEnd("\"" + binDir() + "morvane.exe\"", bound, [&](DWORD process) {
    HWND form = findWindowOf(process, "MorvaneForm1", "Morvane");
    if (driven || !form || !IsWindowVisible(form))
      return;
    driven = true;
    SendMessageA(controlOf(form, morvane::Ctl::Combo1), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(kName));
    const std::string application = "\"" + kGame + "\" -fast";
    SendMessageA(controlOf(form, morvane::Ctl::Text1), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(application.c_str()));
    SendMessageA(controlOf(form, morvane::Ctl::Check2), BM_CLICK, 0, 0);
    firstOffer = createFrom(form, process);
    waitFor([&] { return exists(shortcut(" (2)")); }, 10000);
    // Made again from the same window: the dialog offers the file just saved, and the
    // shortcut is replaced, not doubled.
    secondOffer = createFrom(form, process);
    Sleep(1000);
    PostMessageA(form, WM_CLOSE, 0, 0);
  });
  ASSERT_TRUE(ended) << "Morvane did not end after Close";
  EXPECT_EQ(firstOffer, "*.mvs");
  EXPECT_EQ(secondOffer, "shortcut test.mvs");  // in its folder, which the dialog opens
  // Each time the user is told where the shortcut is, under the name it got.
  const std::string told = "The shortcut \"Shortcut Test (2)\" is on the desktop. (an icon)";
  EXPECT_EQ(said_, (std::vector<std::string>{told, told}));

  // The setting file, as "Save Setting File" writes it.
  EXPECT_EQ(readFileBytes(kSettingFile),
            morvane::settingFileOf({{morvane::Field::pageFlipping, 1}}, "Shortcut Test",
                                   "\"" + kGame + "\" -fast"));

  // The shortcut, as the shell reads it; the other program's one is untouched.
  ReadLink other, made;
  ASSERT_TRUE(readLink(shortcut(), other));
  EXPECT_EQ(other.arguments, "\"C:\\elsewhere.mvs\"");
  EXPECT_FALSE(exists(shortcut(" (3)")));
  ASSERT_TRUE(readLink(shortcut(" (2)"), made));
  EXPECT_EQ(lstrcmpiA(made.target.c_str(), (binDir() + "morvane.exe").c_str()), 0) << made.target;
  EXPECT_EQ(made.arguments, "\"" + kSettingFile + "\"");
  EXPECT_EQ(made.folder, kGameDir);
  EXPECT_EQ(made.icon, kGame);
  EXPECT_EQ(made.comment, "Applies Shortcut Test and starts " + kGame);

  // Opened: the values applied, and the game started from its own folder with its arguments.
  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", shortcut(" (2)").c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  ASSERT_GT(opened, 32);
  morvane::MemorySettings checked;
  checked.setNumber(morvane::Field::pageFlipping, 1);
  const std::string applied = expectedDriverValues(checked);
  EXPECT_TRUE(waitFor([&] { return readFileBytes(probeOut_) != "<missing>"; }, 30000))
      << "the game did not start";
  EXPECT_EQ(driverValues(), applied);
  const std::string probe = readFileBytes(probeOut_);
  EXPECT_EQ(probe.substr(0, probe.find('\n')), kGameDir);
  EXPECT_NE(probe.find("-fast"), std::string::npos) << probe;
  waitFor([] { return processesNamed("morvane.exe").empty(); }, 15000);
}

// Windows reads "NUL .quake.lnk" as the device NUL, as it reads every name whose part before
// the first dot, less its trailing blanks, is a device's: such a setting's shortcut takes the
// setting file's name instead, rather than finding all its numbered names taken.
TEST(DesktopShortcutName, DeviceNamesAsWindowsReadsThemFallBackToTheSettingFilesName) {
  const std::string folder = "C:\\morvane device names";
  CreateDirectoryA(folder.c_str(), nullptr);
  morvane::Win32Host host;
  morvane::Win32ShellLinks links;
  morvane::MemorySettings settings;
  const morvane::ShellLink link = morvane::shortcutFor(kSettingFile, settings, host);
  for (const char* name : {"NUL .quake", "CON .x", "COM1 .y", "LPT1 .z", "com\xB9"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(morvane::shortcutPlace(folder, morvane::shortcutName(name, kSettingFile), link, host,
                                     links),
              folder + "\\shortcut test.lnk");
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
}  // namespace morvane_test

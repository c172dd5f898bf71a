// "Put these values back when the game ends", on the built exe: a stand-in game (standin.exe's
// "play") that runs until the test lets it end, started by a setting file from the command line or
// by Run App in the window, against Wine's real registry editor and registry.
#include <gtest/gtest.h>

#include <cstdio>

#include "SettingFiles.h"
#include "WineTestSupport.h"
#include "launch/Startup.h"
#include "window/Layout_win.h"

namespace morvane_test {
namespace {

using morvane::Changes;
using morvane::Field;

// None of these paths may hold a space: play() and start() put them into command lines without
// quotes.
const std::string kRoot = "C:\\putback";
const std::string kLog = kRoot + "\\log.txt";
const std::string kGame = kRoot + "\\game.exe";
const std::string kLauncher = kRoot + "\\launcher.exe";
const char* const kDdhal = "SOFTWARE\\ATI Technologies\\DDHAL";
const char* const kAtid3d = "SOFTWARE\\ATI Technologies\\3D\\ATID3D";

// The two sets differ in each of the six driver values, so a comparison tells whose are in force.
// The put-back entry has to stay last, where withPutBack() overwrites it.
const Changes kFirstValues = {{morvane::kWait, 1},  {morvane::kFlip, 0},   {morvane::kFill, 1},
                              {morvane::kPersp, 3}, {morvane::kQuad, 128}, {morvane::kBoost, 1},
                              {Field::putBack, 1}};
const Changes kLaterValues = {{morvane::kWait, 0},  {morvane::kFlip, 1},  {morvane::kFill, 0},
                              {morvane::kPersp, 6}, {morvane::kQuad, 64}, {morvane::kBoost, 0},
                              {Field::putBack, 1}};

// Overwrites the last entry whatever its field is, so the list must not be empty. It works on a
// copy and leaves the constants alone.
Changes withPutBack(Changes changes, int putBack) {
  changes.back() = {Field::putBack, putBack};
  return changes;
}

// Runs the changes through settings held in memory and formats the result as driverValues() is
// expected to read it back from the registry.
std::string applied(const Changes& changes) {
  morvane::MemorySettings settings;
  for (const morvane::FieldNumber& change : changes)
    settings.setNumber(change.field, static_cast<std::int16_t>(change.number));
  return expectedDriverValues(settings);
}

// Makes the key when it is absent and stores exactly data.size() bytes, so text has to bring its
// own closing zero.
bool setValue(const char* keyPath, const char* name, DWORD type, const std::string& data) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const LONG result = RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                     static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}
// The number's bytes as they lie in memory: dword(5) is 05 00 00 00, which storedValues() shows as
// "4:05000000", 4 being REG_DWORD.
std::string dword(DWORD number) {
  return std::string(reinterpret_cast<const char*>(&number), sizeof number);
}

// Each of the six values and one beside them under each key, as stored: "name=type:bytes in hex",
// or "name=<absent>".
std::string storedValues() {
  // The order matters: the test of a value changed meanwhile cuts the text at "PageFlipping=" and
  // "UseFastColorFill=", which must stay next to each other.
  const struct {
    const char* key;
    const char* name;
  } values[] = {{kAtid3d, "u32SubDivide"},   {kAtid3d, "u32TexPerspLevel"},
                {kAtid3d, "u32Quad2Linear"}, {kDdhal, "DoNotWaitAfter3DOps"},
                {kDdhal, "PageFlipping"},    {kDdhal, "UseFastColorFill"},
                {kAtid3d, "Other"},          {kDdhal, "Other"}};
  std::string text;
  for (const auto& value : values) {
    text += std::string(value.name) + "=";
    HKEY key = nullptr;
    BYTE data[256] = {};
    // Set anew for each value, since the query overwrites it with the size it found. A value of
    // more than 256 bytes would fail the query and show as absent.
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, value.key, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS &&
        RegQueryValueExA(key, value.name, nullptr, &type, data, &size) == ERROR_SUCCESS) {
      char hex[8];
      text += std::to_string(type) + ":";
      for (DWORD i = 0; i < size; ++i) {
        snprintf(hex, sizeof hex, "%02x", data[i]);
        text += hex;
      }
    } else {
      text += "<absent>";
    }
    if (key)
      RegCloseKey(key);
    text += "\n";
  }
  return text;
}

// What a player had before any game: values of three types, two absent, and others beside them.
void plantEarlierValues() {
  // The keys go first, so that DoNotWaitAfter3DOps and UseFastColorFill, which are not set below,
  // are really absent.
  deleteDriverKeys();
  ASSERT_TRUE(setValue(kAtid3d, "u32SubDivide", REG_DWORD, dword(0)));
  // The length 2 counts the closing zero, so this is stored as "1:3700".
  ASSERT_TRUE(setValue(kAtid3d, "u32TexPerspLevel", REG_SZ, std::string("7", 2)));
  // The explicit length keeps the zero byte in the middle, where a plain literal would end:
  // "3:0100ff".
  ASSERT_TRUE(setValue(kAtid3d, "u32Quad2Linear", REG_BINARY, std::string("\x01\x00\xff", 3)));
  ASSERT_TRUE(setValue(kDdhal, "PageFlipping", REG_DWORD, dword(1)));
  ASSERT_TRUE(setValue(kAtid3d, "Other", REG_SZ, std::string("keep", 5)));
  ASSERT_TRUE(setValue(kDdhal, "Other", REG_DWORD, dword(42)));
}

bool hasEnded(HANDLE process) {
  return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

class PutBack : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(useRealImporter());
    CreateDirectoryA(kRoot.c_str(), nullptr);
    for (const std::string& copy : {kGame, kLauncher})
      ASSERT_TRUE(CopyFileA((binDir() + "standin.exe").c_str(), copy.c_str(), FALSE));
    // start() hands over no environment block, so morvane.exe inherits this one.
    SetEnvironmentVariableA("MORVANE_STANDIN_LOG", kLog.c_str());
    DeleteFileA(kLog.c_str());
    // TearDown() leaves both stop files behind; a game started with one in place would not keep
    // playing.
    for (const char* stop : {"a", "b"})
      DeleteFileA(stopFile(stop).c_str());
    plantEarlierValues();
    // Read back after planting, so that tests compare like with like.
    before_ = storedValues();
  }
  void TearDown() override {
    // Lets games go that a failed test left playing, so that the morvane.exe waiting on them can
    // end by itself before the wait below runs out.
    for (const char* stop : {"a", "b"})
      writeFileBytes(stopFile(stop), "");
    for (HANDLE process : started_) {
      if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0)
        TerminateProcess(process, 99);
      CloseHandle(process);
    }
    // gtest calls TearDown() once more after a test that called it itself; an emptied list keeps
    // the handles from being closed twice.
    started_.clear();
    // started_ holds only the morvane.exe processes, so a game that is still there is ended by
    // name.
    endProcessesNamed("game.exe");
  }

  static std::string stopFile(const std::string& game) { return kRoot + "\\stop-" + game; }
  static std::string play(const std::string& game) { return kGame + " play " + stopFile(game); }
  static DWORD bound() { return runsEmulated() ? 90000 : 20000; }

  // Starts morvane.exe with a setting file of these values and this application, or the window
  // with it loaded; returns the process, which the test's end waits for.
  HANDLE start(const std::string& name, const std::string& file, bool window = false,
               DWORD* processId = nullptr) {
    const std::string path = kRoot + "\\" + name + ".mvs";
    writeFileBytes(path, file);
    std::string line = "\"" + binDir() + "morvane.exe\" " + (window ? "/edit " : "") + path;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
      return nullptr;
    CloseHandle(process.hThread);
    // The handle belongs to started_ from here on: callers may wait on it but must not close it.
    started_.push_back(process.hProcess);
    if (processId)
      *processId = process.dwProcessId;
    return process.hProcess;
  }
  static std::string fileOf(const Changes& values, const std::string& application) {
    return morvane::settingFileOf(values, "Game", application);
  }

  // How often the given copy of the stand-in has logged a line that starts with `line`.
  static std::size_t timesLogged(const std::string& name, const std::string& line) {
    std::size_t seen = 0;
    // rfind from position 0 can match only at the line's beginning, so this is a test for a
    // prefix.
    for (const std::string& at : standInLines(kLog, name))
      seen += at.rfind(line, 0) == 0 ? 1 : 0;
    return seen;
  }
  // Waits until it has logged it this many times in all.
  static bool logged(const std::string& name, const std::string& line, std::size_t times = 1) {
    // The count runs over the whole log since SetUp() deleted it: a test's second game is awaited
    // with 2, as 1 would be met by the first game's line at once.
    return waitFor([&] { return timesLogged(name, line) >= times; }, bound());
  }
  static bool ends(HANDLE process, DWORD* exitCode = nullptr) {
    // On a timeout the caller's exit code is left as it was.
    if (WaitForSingleObject(process, bound()) != WAIT_OBJECT_0)
      return false;
    if (exitCode)
      GetExitCodeProcess(process, exitCode);
    return true;
  }
  static void expectStoredSoon(const std::string& values) {
    // The wait's result is dropped on purpose: the comparison after it fails with both texts
    // printed.
    waitFor([&] { return storedValues() == values; }, 5000);
    EXPECT_EQ(storedValues(), values);
  }

  std::string before_;
  std::vector<HANDLE> started_;
};

TEST_F(PutBack, TheGameHasItsValuesAndEveryEarlierOneComesBackAfterItAndWhatItStarted) {
  const struct {
    const char* what;
    bool launcher;   // the game is started by a launcher that ends at once
    bool changeOne;  // the player changes a value meanwhile
  } cases[] = {
      {"the game itself", false, false},
      {"a launcher that starts the game and ends at once", true, false},
      {"a value changed by someone else meanwhile is left as it is", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string application = c.launcher ? kLauncher + " launch " + play("a") : play("a");
    HANDLE morvane = start("game", fileOf(kFirstValues, application));
    ASSERT_NE(morvane, nullptr);
    ASSERT_TRUE(logged("game.exe", "playing"));
    EXPECT_EQ(driverValues(), applied(kFirstValues));
    if (c.launcher) {
      ASSERT_TRUE(logged("launcher.exe", "launched"));
      // With the launcher gone, only the game it started is left to hold the put-back off.
      ASSERT_TRUE(waitFor([] { return processesNamed("launcher.exe").empty(); }, bound()));
      Sleep(1500);  // three looks at the game's processes
      EXPECT_EQ(driverValues(), applied(kFirstValues)) << "put back while the game still ran";
    }
    std::string expected = before_;
    if (c.changeOne) {
      ASSERT_TRUE(setValue(kDdhal, "PageFlipping", REG_DWORD, dword(5)));
      const std::string changed = storedValues();
      // Splices the expected text from two readings: the lines ahead of PageFlipping from before_,
      // then the changed line, then everything from UseFastColorFill on from before_ again. Only
      // PageFlipping differs in the end, "4:05000000" in place of "4:01000000".
      expected = before_.substr(0, before_.find("PageFlipping=")) +
                 changed.substr(changed.find("PageFlipping="));
      expected = expected.substr(0, expected.find("UseFastColorFill=")) +
                 before_.substr(before_.find("UseFastColorFill="));
    }
    // Asked before the stop file is written, while the game cannot have ended by itself.
    EXPECT_FALSE(hasEnded(morvane)) << "the run ended before its game";
    ASSERT_TRUE(writeFileBytes(stopFile("a"), ""));
    DWORD code = 99;
    ASSERT_TRUE(ends(morvane, &code)) << "morvane.exe did not end after its game";
    EXPECT_EQ(code, static_cast<DWORD>(morvane::kExitDone));
    // Read without any waiting: the values have to be back by the time morvane.exe has ended.
    EXPECT_EQ(storedValues(), expected);
    TearDown();
  }
}

TEST_F(PutBack, OverlappingGamesKeepTheLaterValuesUntilBothHaveEnded) {
  HANDLE first = start("first", fileOf(kFirstValues, play("a")));
  ASSERT_TRUE(logged("game.exe", "playing"));
  HANDLE later = start("later", fileOf(kLaterValues, play("b")));
  // Both games are the same exe and log under one name, so the second shows as a second line.
  ASSERT_TRUE(logged("game.exe", "playing", 2));
  EXPECT_EQ(driverValues(), applied(kLaterValues));
  // The earlier game ends first, the order in which its run could wrongly put values back under
  // the later one.
  ASSERT_TRUE(writeFileBytes(stopFile("a"), ""));
  ASSERT_TRUE(ends(first));
  EXPECT_EQ(driverValues(), applied(kLaterValues)) << "put back over a game that still runs";
  ASSERT_TRUE(writeFileBytes(stopFile("b"), ""));
  DWORD code = 99;
  ASSERT_TRUE(ends(later, &code));
  EXPECT_EQ(code, static_cast<DWORD>(morvane::kExitDone));
  // The planted values are expected, not kFirstValues, which were in the registry when the later
  // run began.
  EXPECT_EQ(storedValues(), before_);
}

TEST_F(PutBack, OffOrInAnOlderFileTheRunEndsOnceTheGameHasStartedAndTheValuesStay) {
  // The second case below cuts three characters off this text, which removes the put-back line
  // only as long as that line is one digit and a line end of two characters.
  const std::string twelveLines = fileOf(withPutBack(kFirstValues, 0), play("a"));
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"the box off", twelveLines},
      {"a file of eleven lines, as every earlier Morvane saved",
       twelveLines.substr(0, twelveLines.size() - 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    HANDLE morvane = start("game", c.file);
    ASSERT_TRUE(logged("game.exe", "playing"));
    DWORD code = 99;
    ASSERT_TRUE(ends(morvane, &code));
    EXPECT_EQ(code, static_cast<DWORD>(morvane::kExitDone));
    // The stop file is not written yet, so an "ended" line here could not come from the game's
    // normal end.
    EXPECT_EQ(timesLogged("game.exe", "ended"), 0u) << "the run waited for its game";
    ASSERT_TRUE(writeFileBytes(stopFile("a"), ""));
    ASSERT_TRUE(logged("game.exe", "ended"));
    // Looked at after the game's end, when a put-back would have shown.
    EXPECT_EQ(driverValues(), applied(kFirstValues));
    TearDown();
  }
}

TEST_F(PutBack, RunAppInTheWindowPutsBackWhetherTheWindowStaysOrIsClosed) {
  DWORD processId = 0;
  HANDLE morvane = start("game", fileOf(kFirstValues, play("a")), true, &processId);
  // Shown once it is whole, every control made and the file loaded.
  HWND form = nullptr;
  const int runApp = morvane::kFirstControlId + static_cast<int>(morvane::Ctl::Command6);
  HWND button = nullptr;
  const bool shown = waitFor(
      [&] {
        // Looked up afresh on each try; the button counts only once the form is visible, so a
        // window still being built is not clicked.
        form = findWindowOf(processId, "MorvaneForm1", "Morvane");
        button = form && IsWindowVisible(form) ? GetDlgItem(form, runApp) : nullptr;
        return button != nullptr;
      },
      bound());
  // Only for a process that is already gone; one that runs on without a window fails the assertion
  // below.
  if (!shown && hasEnded(morvane))
    windowNotMadeIsWinesBreakdown(morvane);
  ASSERT_TRUE(shown) << "morvane.exe shows no window";

  // The game ends while the window stays: the values come back, the window stays.
  PostMessageA(button, BM_CLICK, 0, 0);
  ASSERT_TRUE(logged("game.exe", "playing"));
  EXPECT_EQ(driverValues(), applied(kFirstValues));
  ASSERT_TRUE(writeFileBytes(stopFile("a"), ""));
  ASSERT_TRUE(logged("game.exe", "ended"));
  // Polled, because morvane.exe stays open here and gives no exit to wait for.
  expectStoredSoon(before_);
  EXPECT_TRUE(IsWindow(form));

  // The window is closed while the game runs: it goes, and the values come back after the game.
  DeleteFileA(stopFile("a").c_str());
  // Posted, not sent, so that the test does not wait for the click to be handled. The stop file
  // had to be deleted first, or the second game would find it.
  PostMessageA(button, BM_CLICK, 0, 0);
  ASSERT_TRUE(logged("game.exe", "playing", 2));
  EXPECT_EQ(driverValues(), applied(kFirstValues));
  PostMessageA(form, WM_CLOSE, 0, 0);
  ASSERT_TRUE(waitFor([&] { return !IsWindow(form); }, bound()));
  // Time for a process that wrongly ends along with its window to be gone before the check.
  Sleep(1000);
  EXPECT_FALSE(hasEnded(morvane)) << "closing the window lost the put-back";
  EXPECT_EQ(driverValues(), applied(kFirstValues));
  ASSERT_TRUE(writeFileBytes(stopFile("a"), ""));
  DWORD code = 99;
  ASSERT_TRUE(ends(morvane, &code));
  EXPECT_EQ(code, static_cast<DWORD>(morvane::kExitDone));
  EXPECT_EQ(storedValues(), before_);
}

}  // namespace
}  // namespace morvane_test

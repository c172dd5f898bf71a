// The built morvane.exe, started as a desktop shortcut would start it, against Wine's real
// registry editor and registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "SettingFiles.h"
#include "WineTestSupport.h"
// windows.h (through the support header) first: psapi.h relies on it.
#include <psapi.h>

#include "window/Layout_win.h"

namespace morvane_test {
namespace {

const std::string kHeader = "Morvane Config File - Halvorsk";
const std::string kRoot = "C:\\morvane e2e";
const std::string kProbeDir = kRoot + "\\probe dir";

// A setting file of the golden values, the given application and a name with a comma and
// quotes in it.
std::string settingFile(const std::string& app) {
  return morvane::settingFileOf(morvane::kGoldenNumbers, "Probe, \"quoted\"", app);
}

const std::string kAppliedValues = [] {
  morvane::MemorySettings settings;
  morvane::setGoldenNumbers(settings);
  return expectedDriverValues(settings);
}();

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(useRealImporter());
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA(kProbeDir.c_str(), nullptr);
    ASSERT_TRUE(
        CopyFileA((binDir() + "probe.exe").c_str(), (kProbeDir + "\\probe.exe").c_str(), FALSE));
    probeOut_ = kRoot + "\\probe.txt";
    DeleteFileA(probeOut_.c_str());
    SetEnvironmentVariableA("MORVANE_PROBE_OUT", probeOut_.c_str());
    DeleteFileA(scrap().c_str());
    deleteDriverKeys();
  }

  static std::string scrap() { return windowsDirectory() + "\\scrap.reg"; }
  static std::string morvane() { return "\"" + binDir() + "morvane.exe\""; }

  // Runs morvane.exe with `arguments`; presses OK on the invalid-file message if it comes up.
  void run(const std::string& arguments, int* messagesSeen = nullptr,
           std::string* messageText = nullptr, DWORD* exitCode = nullptr) {
    // Each box counted once: answerMessage waits for the one it answered to go.
    std::vector<std::string> texts;
    auto pressOk = [&](DWORD pid) { answerMessage(pid, texts); };
    DWORD code = 0;
    const DWORD start = GetTickCount();
    ASSERT_TRUE(runToEnd(morvane() + " " + arguments, 30000, pressOk, nullptr, nullptr, &code))
        << "morvane.exe did not end by itself";
    // Said with the checks, so that a box that was never seen can be told from a morvane.exe
    // that crashed before showing one.
    char ended[96];
    std::snprintf(ended, sizeof ended, "morvane.exe ended with code 0x%lx after %lu ms",
                  static_cast<unsigned long>(code),
                  static_cast<unsigned long>(GetTickCount() - start));
    ended_ = ended;
    if (exitCode)
      *exitCode = code;
    if (messagesSeen)
      *messagesSeen = static_cast<int>(texts.size());
    if (messageText && !texts.empty())
      *messageText = texts.back();
  }

  static void expectRegistry(const std::string& values) {
    waitFor([&] { return driverValues() == values; }, 10000);
    EXPECT_EQ(driverValues(), values);
  }

  std::string probeOut_;
  std::string ended_;  // how the last run of morvane.exe ended
};

TEST_F(CommandLine, QuotedSettingFileIsLoadedAppliedAndStartsTheApplication) {
  const std::string app = kProbeDir + "\\probe.exe -game \"my mod\" +map e1m1";
  ASSERT_TRUE(writeFileBytes(kRoot + "\\quake.mvs", settingFile(app)));
  int messages = -1;
  run("\"" + kRoot + "\\quake.mvs\"", &messages);
  EXPECT_EQ(messages, 0) << ended_;
  expectRegistry(kAppliedValues);
  EXPECT_EQ(readFileBytes(scrap()), morvane::kGoldenPatch);
  // The probe ran from its own folder, with the application line as its command line.
  waitFor([&] { return readFileBytes(probeOut_) != "<missing>"; }, 10000);
  // Windows hands the child the command line as given; Wine rebuilds it with the program's
  // path quoted once it has found which blank ends the path. Either way the arguments are intact.
  const std::string seen = readFileBytes(probeOut_);
  const std::string quoted =
      kProbeDir + "\n\"" + kProbeDir + "\\probe.exe\" -game \"my mod\" +map e1m1\n";
  EXPECT_TRUE(seen == kProbeDir + "\n" + app + "\n" || seen == quoted) << seen;
}

TEST_F(CommandLine, EmptyApplicationLineAppliesAndStartsNothing) {
  ASSERT_TRUE(writeFileBytes(kRoot + "\\plain.mvs", settingFile("")));
  run("\"" + kRoot + "\\plain.mvs\"");
  expectRegistry(kAppliedValues);
  Sleep(500);
  EXPECT_EQ(readFileBytes(probeOut_), "<missing>");
}

TEST_F(CommandLine, MissingGameIsSaidAndEndsWithItsCodeTheValuesApplied) {
  const char* const games[] = {"no-such-program -x", "C:\\morvane e2e\\moved\\game.exe -x"};
  for (const char* game : games) {
    SCOPED_TRACE(game);
    deleteDriverKeys();
    ASSERT_TRUE(writeFileBytes(kRoot + "\\bare.mvs", settingFile(game)));
    int messages = 0;
    std::string text;
    DWORD code = 0;
    run("\"" + kRoot + "\\bare.mvs\"", &messages, &text, &code);
    EXPECT_EQ(messages, 1) << ended_;
    EXPECT_EQ(text.rfind(std::string("The application could not be started:\n\n") + game, 0), 0u)
        << text;
    EXPECT_EQ(code, 4u);
    expectRegistry(kAppliedValues);
  }
}

TEST_F(CommandLine, UnreadableSettingFileShowsTheMessageAndLeavesTheRegistryAlone) {
  const struct {
    const char* what;
    const char* arguments;
  } cases[] = {
      {"a missing file", "\"C:\\morvane e2e\\gone.mvs\""},
      {"a header in other letter case", "\"C:\\morvane e2e\\case.mvs\""},
  };
  ASSERT_TRUE(writeFileBytes(kRoot + "\\case.mvs", "morvane config file - halvorsk" +
                                                       settingFile("").substr(kHeader.size())));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int messages = 0;
    std::string text;
    DWORD code = 0;
    run(c.arguments, &messages, &text, &code);
    EXPECT_EQ(messages, 1) << ended_;
    EXPECT_EQ(text, "This is not a valid Morvane Config File");
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(readFileBytes(scrap()), "<missing>");
    Sleep(500);  // an importer, had one been started, would have imported by now
    EXPECT_EQ(driverValues(), noDriverValues());
  }
}

// Wine's COM1 made a port that never answers: the prefix's dosdevices\com1 pointed at a FIFO
// that nobody writes to, whose read waits for ever. Put back as it was at the end, whatever
// happens in between.
class PortThatNeverAnswers {
 public:
  PortThatNeverAnswers() {
    shell(
        "cd \"$WINEPREFIX/dosdevices\" && rm -f ../morvane-com1.fifo && "
        "mkfifo ../morvane-com1.fifo && "
        "{ [ \"$(readlink com1)\" = ../morvane-com1.fifo ] || ! [ -L com1 ] || "
        "mv com1 com1.morvane-saved; } && ln -sfn ../morvane-com1.fifo com1");
    waitFor(inPlace, 10000);
    // A FIFO that no one holds open for writing reads as empty; held open, its read waits.
    held_ = CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~PortThatNeverAnswers() {
    if (held_ != INVALID_HANDLE_VALUE)
      CloseHandle(held_);
    shell(
        "cd \"$WINEPREFIX/dosdevices\" && rm -f com1 ../morvane-com1.fifo && "
        "{ ! [ -L com1.morvane-saved ] || mv com1.morvane-saved com1; }");
    waitFor([] { return !inPlace(); }, 10000);
  }
  bool held() const { return held_ != INVALID_HANDLE_VALUE; }
  // Whether COM1 now opens, and as a pipe rather than a file on a disk.
  static bool inPlace() {
    HANDLE port = CreateFileA("COM1", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
      return false;
    const DWORD type = GetFileType(port);
    CloseHandle(port);
    return type == FILE_TYPE_PIPE;
  }

 private:
  // Wine starts a Linux program as it starts a Windows one, but its process handle does not tell
  // when it has ended: the caller waits for what it did instead.
  static void shell(const std::string& script) {
    std::string line = "Z:\\bin\\sh -c \"";
    for (char c : script)
      line += c == '"' ? std::string("\\\"") : std::string(1, c);
    line += "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process)) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }

  HANDLE held_ = INVALID_HANDLE_VALUE;
};

// A device's name reads as a setting file's path (COM1, and COM1.mvs in any folder, which is the
// same port); a read from a port that never answers would wait for ever, with no window and no
// message. Only files on a disk are read: the run says the file is not valid, at once.
TEST_F(CommandLine, PortThatNeverAnswersIsNotASettingFileAndTheRunEndsAtOnce) {
  PortThatNeverAnswers port;
  ASSERT_TRUE(PortThatNeverAnswers::inPlace()) << "COM1 could not be made a FIFO";
  ASSERT_TRUE(port.held()) << "the FIFO could not be held open";
  for (const char* arguments : {"COM1", "\"COM1.mvs\"", "\"C:\\morvane e2e\\com1.MVS\""}) {
    SCOPED_TRACE(arguments);
    int messages = 0;
    std::string text;
    DWORD code = 0;
    run(arguments, &messages, &text, &code);
    if (HasFatalFailure())
      return;  // one run that never ended is enough: the next would wait as long
    EXPECT_EQ(messages, 1) << ended_;
    EXPECT_EQ(text, "This is not a valid Morvane Config File");
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(readFileBytes(scrap()), "<missing>");
  }
}

TEST_F(CommandLine, UnquotedPathIsReadWholeAndApplied) {
  ASSERT_TRUE(writeFileBytes(kRoot + "\\quake.mvs", settingFile("")));
  int messages = -1;
  DWORD code = 99;
  run(kRoot + "\\quake.mvs", &messages, nullptr, &code);  // a blank inside, and no quotes
  EXPECT_EQ(messages, 0) << ended_;
  EXPECT_EQ(code, 0u);
  expectRegistry(kAppliedValues);
}

// A file of `size` bytes that starts with `start`, the rest a hole that takes no disk space.
bool writeSparseFile(const std::string& path, const std::string& start, LONGLONG size) {
  if (!writeFileBytes(path, start))
    return false;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  LARGE_INTEGER end;
  end.QuadPart = size;
  const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return ok;
}

// The peak working set of the program `commandLine` starts, read every 50 ms while it runs, and
// whether it ended by itself within `timeoutMs`; a run whose peak passes `stopAbove` is ended
// there, before it takes the machine's memory.
SIZE_T peakOfRun(const std::string& commandLine, DWORD timeoutMs, SIZE_T stopAbove, bool* ended) {
  SIZE_T peak = 0;
  auto watch = [&](DWORD pid) {
    HANDLE process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE, FALSE, pid);
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (process && GetProcessMemoryInfo(process, &counters, sizeof counters)) {
      peak = std::max(peak, counters.PeakWorkingSetSize);
      if (peak > stopAbove)
        TerminateProcess(process, 98);
    }
    if (process)
      CloseHandle(process);
  };
  *ended = runToEnd(commandLine, timeoutMs, watch);
  return peak;
}

TEST_F(CommandLine, SettingFileOfSeveralGigabytesIsReadInBoundedMemory) {
  const LONGLONG kSize = 3LL << 30;
  // What reading a setting file may add to the peak working set of a program loaded as
  // morvane.exe is that reads nothing: the yardstick, run in this prefix and measured the same
  // way. Wine and the DLLs cost both alike, and so does the emulator where 32-bit programs run
  // under one (its translation cache counts in the working set), so the difference is Morvane's.
  const SIZE_T kMemoryBound = 16 << 20;
  bool ended = false;
  const SIZE_T yardstick =
      peakOfRun("\"" + binDir() + "yardstick.exe\"", 60000, SIZE_T(-1) / 2, &ended);
  ASSERT_TRUE(ended) << "the yardstick did not end";
  ASSERT_GT(yardstick, 0u) << "the yardstick's peak could not be read";
  const std::string whole = settingFile("|");
  // A file that stops in its application's line gives the fields of any later line nothing.
  morvane::MemorySettings cutShort;
  for (const morvane::FieldNumber& golden : morvane::kGoldenNumbers) {
    if (morvane::fieldInfo(golden.field).fileLine <
        morvane::fieldInfo(morvane::Field::applicationPath).fileLine)
      cutShort.setNumber(golden.field, static_cast<std::int16_t>(golden.number));
  }
  const struct {
    const char* what;
    std::string start;  // the rest of the file is NUL bytes
    std::string applied;
  } cases[] = {
      {"every line, then gigabytes of nothing", settingFile(""), kAppliedValues},
      {"an application line of gigabytes", whole.substr(0, whole.find('|')),
       expectedDriverValues(cutShort)},
  };
  const std::string path = kRoot + "\\huge.mvs";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    deleteDriverKeys();
    ASSERT_TRUE(writeSparseFile(path, c.start, kSize));
    const SIZE_T peak =
        peakOfRun(morvane() + " \"" + path + "\"", 90000, yardstick + kMemoryBound, &ended);
    std::printf("%s: morvane.exe peaked at %lu KB, the yardstick at %lu KB\n", c.what,
                static_cast<unsigned long>(peak >> 10),
                static_cast<unsigned long>(yardstick >> 10));
    EXPECT_TRUE(ended);
    EXPECT_LT(peak, yardstick + kMemoryBound)
        << "morvane.exe " << (peak >> 10) << " KB, the yardstick " << (yardstick >> 10) << " KB";
    expectRegistry(c.applied);
  }
  DeleteFileA(path.c_str());
}

// Runs launch.exe, the tool the run script starts morvane.exe through, with its standard output
// and error going to one file; its exit code, or -1 when it did not end within 120 s.
int runLaunch(const std::string& arguments, std::string& output) {
  // A file of its own for each run, and a run whose file cannot be made says so. Wine hands the
  // standard handles on to everything a program starts, the game too, and one can still be open
  // when the run has returned: with one name for every run, the next run could not make its file
  // anew and the check read the output of the run before it.
  static int runs = 0;
  const std::string outPath = kRoot + "\\launch " + std::to_string(++runs) + ".txt";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    output = "cannot make " + outPath + ", error " + std::to_string(GetLastError());
    return -1;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = out;
  PROCESS_INFORMATION process = {};
  std::string line = "\"" + binDir() + "launch.exe\" " + arguments;
  DWORD code = static_cast<DWORD>(-1);
  if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
      GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  output = readFileBytes(outPath);
  DeleteFileA(outPath.c_str());
  return static_cast<int>(code);
}

TEST_F(CommandLine, LaunchToolWaitsForEveryProcessMorvaneStartedWithinItsBound) {
  const std::string app = kProbeDir + "\\probe.exe";
  ASSERT_TRUE(writeFileBytes(kRoot + "\\game.mvs", settingFile(app)));
  const std::string target = "\"" + binDir() + "morvane.exe\" \"" + kRoot + "\\game.mvs\"";
  HANDLE hold = CreateEventA(nullptr, TRUE, FALSE, "morvane-probe-hold");
  const struct {
    const char* what;
    const char* delayMs;    // how long the game waits before it ends
    const char* holdEvent;  // or an event it waits for
    const char* options;
    int code;
  } cases[] = {
      {"the game ends 3 s after morvane.exe", "3000", nullptr, "", 0},
      {"the game runs past the bound", nullptr, "morvane-probe-hold", "--after 2 ", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA(probeOut_.c_str());
    deleteDriverKeys();
    SetEnvironmentVariableA("MORVANE_PROBE_DELAY_MS", c.delayMs);
    SetEnvironmentVariableA("MORVANE_PROBE_HOLD", c.holdEvent);
    std::string output;
    EXPECT_EQ(runLaunch(c.options + target, output), c.code) << output;
    // Once it has returned, the import is complete: no waiting here.
    EXPECT_EQ(driverValues(), kAppliedValues);
    if (c.code == 0) {
      EXPECT_NE(readFileBytes(probeOut_), "<missing>") << "the game had not ended";
    } else {
      EXPECT_NE(output.find("probe.exe"), std::string::npos) << output;
      EXPECT_EQ(readFileBytes(probeOut_), "<missing>");
      SetEvent(hold);
      waitFor([&] { return readFileBytes(probeOut_) != "<missing>"; }, 10000);
    }
  }
  SetEnvironmentVariableA("MORVANE_PROBE_DELAY_MS", nullptr);
  SetEnvironmentVariableA("MORVANE_PROBE_HOLD", nullptr);
  CloseHandle(hold);
}

// "/edit" alone names no file: read as a path it would be "\edit" on the current drive, here a
// setting file that would apply and start its game.
TEST_F(CommandLine, NoArgumentOrEditAloneShowsTheWindowAndCloseEndsItWithoutApplying) {
  const std::string edit = "C:\\edit";
  ASSERT_TRUE(writeFileBytes(edit, settingFile(kProbeDir + "\\probe.exe")));
  for (const char* arguments : {"", " /edit", " /EDIT  "}) {
    SCOPED_TRACE(arguments);
    ASSERT_TRUE(writeFileBytes(scrap(), "left alone"));
    HWND shown = nullptr;
    DWORD clickedAt = 0, endedAt = 0;
    auto pressClose = [&](DWORD pid) {
      if (shown)
        return;
      HWND form = findWindowOf(pid, "MorvaneForm1", "Morvane");
      if (!form || !IsWindowVisible(form))
        return;
      shown = form;
      HWND close =
          GetDlgItem(form, morvane::kFirstControlId + static_cast<int>(morvane::Ctl::Command2));
      clickedAt = GetTickCount();
      PostMessageA(close, BM_CLICK, 0, 0);
    };
    // The end as runToEnd saw it, not when this thread next looks at the clock.
    ASSERT_TRUE(
        runToEnd(morvane() + arguments, 30000, pressClose, nullptr, "C:\\", nullptr, &endedAt))
        << "morvane.exe did not end";
    ASSERT_NE(shown, nullptr) << "the window never showed";
    EXPECT_LT(ticksBetween(clickedAt, endedAt), 1000);
    EXPECT_EQ(readFileBytes(scrap()), "left alone");
    EXPECT_EQ(driverValues(), noDriverValues());
    EXPECT_EQ(readFileBytes(probeOut_), "<missing>");
  }
  DeleteFileA(edit.c_str());
}

}  // namespace
}  // namespace morvane_test

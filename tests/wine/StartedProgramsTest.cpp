// What the built morvane.exe starts, and what it presses, when programs have been planted where
// Windows looks for the ones it means, and when another program or another Morvane is about.
// Copies of standin.exe play every part and log to one file (see standin_win.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "ProcessTrail.h"
#include "SettingFiles.h"
#include "WineTestSupport.h"
#include "driver_settings/Apply.h"
#include "host/Host_win.h"
#include "launch/HeadlessChain.h"

namespace morvane_test {
namespace {

const std::string kHeader = "Morvane Config File - Halvorsk";
const std::string kRoot = "C:\\morvane started";
const std::string kGameDir = "C:\\Program Files\\My Game";

// The golden values with the given perspective level.
morvane::Changes numbersAt(int level) {
  morvane::Changes numbers = morvane::kGoldenNumbers;
  numbers.push_back({morvane::Field::texPerspLevel, level});
  return numbers;
}
std::string settingFile(int level, const std::string& app) {
  return morvane::settingFileOf(numbersAt(level), "Started", app);
}

// What the file above leaves in the registry.
std::string appliedValues(int level) {
  morvane::MemorySettings settings;
  morvane::setNumbers(settings, numbersAt(level));
  return expectedDriverValues(settings);
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Waits, once a run has ended, until its trail holds everything the run started. The trail holds
// at least the run's own first process, which the test itself put into its job: without it, the
// job's reports broke down under Wine, and what the run started cannot be told.
void settleRun(ProcessTrail& trail) {
  if (!trail.settle() || trail.names().empty())
    endAsWinesBreakdown("the process trail lost the run's processes");
}

class StartedPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(useRealImporter());
    CreateDirectoryA(kRoot.c_str(), nullptr);
    log_ = kRoot + "\\standin.log";
    DeleteFileA(log_.c_str());
    SetEnvironmentVariableA("MORVANE_STANDIN_LOG", log_.c_str());
    SetEnvironmentVariableA("MORVANE_STANDIN_IMPORTER", nullptr);
    deleteDriverKeys();
  }

  void TearDown() override {
    endProcessesNamed("morvane.exe");
    endProcessesNamed("foreign.exe");
    EXPECT_TRUE(useRealImporter());
    for (const std::string& planted : planted_)
      DeleteFileA(planted.c_str());
    RemoveDirectoryA(kGameDir.c_str());
    SetEnvironmentVariableA("MORVANE_STANDIN_LOG", nullptr);
    SetEnvironmentVariableA("MORVANE_STANDIN_IMPORTER", nullptr);
  }

  // Puts a copy of the stand-in at `path`, removed again after the test.
  void plant(const std::string& path) {
    ASSERT_TRUE(CopyFileA((binDir() + "standin.exe").c_str(), path.c_str(), FALSE)) << path;
    planted_.push_back(path);
  }

  void importerActs(const char* how) {
    ASSERT_TRUE(useStandInImporter());
    SetEnvironmentVariableA("MORVANE_STANDIN_IMPORTER", how);
  }

  // Writes `content` as a setting file and runs `exe` on it, as a shortcut does, to its end.
  void run(const std::string& content, const std::string& exe = binDir() + "morvane.exe",
           const char* currentDirectory = nullptr) {
    const std::string file = kRoot + "\\started.mvs";
    ASSERT_TRUE(writeFileBytes(file, content));
    auto answer = [&](DWORD pid) { answerMessage(pid, messages_); };
    trail_ = std::make_unique<ProcessTrail>();
    ASSERT_TRUE(runToEnd("\"" + exe + "\" \"" + file + "\"", 30000, answer, nullptr,
                         currentDirectory, &exitCode_, nullptr, trail_.get()))
        << "morvane.exe did not end by itself";
    settleRun(*trail_);
  }

  // The exe file names of every program the last run started, its own exe first, in order; Wine's
  // desktop, which the first window of a prefix starts, aside.
  std::vector<std::string> started() const {
    std::vector<std::string> names = trail_ ? trail_->names() : std::vector<std::string>{};
    names.erase(std::remove(names.begin(), names.end(), "explorer.exe"), names.end());
    return names;
  }

  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    const std::string bytes = readFileBytes(log_);
    if (bytes == "<missing>")
      return lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(bytes.substr(start, end - start));
    return lines;
  }

  // The lines logged by copies with this file name, without the name.
  std::vector<std::string> linesOf(const std::string& name) const {
    std::vector<std::string> mine;
    for (const std::string& line : logLines()) {
      if (startsWith(line, name + " "))
        mine.push_back(line.substr(name.size() + 1));
    }
    return mine;
  }

  std::string log_;
  std::vector<std::string> planted_;
  std::vector<std::string> messages_;    // Morvane's, answered with OK
  DWORD exitCode_ = 99;                  // the last run's
  std::unique_ptr<ProcessTrail> trail_;  // the last run's programs, from their start
};

TEST_F(StartedPrograms, PlantedRegeditBesideMorvaneOrInTheCurrentFolderNeverRuns) {
  const std::string folder = kRoot + "\\with planted";
  const std::string current = kRoot + "\\current";
  CreateDirectoryA(folder.c_str(), nullptr);
  CreateDirectoryA(current.c_str(), nullptr);
  ASSERT_TRUE(
      CopyFileA((binDir() + "morvane.exe").c_str(), (folder + "\\morvane.exe").c_str(), FALSE));
  planted_.push_back(folder + "\\morvane.exe");
  plant(folder + "\\regedit.exe");
  plant(current + "\\regedit.exe");
  run(settingFile(3, ""), folder + "\\morvane.exe", current.c_str());
  // The Windows directory's own editor imported the patch; nothing planted ran.
  waitFor([] { return driverValues() == appliedValues(3); }, 10000);
  EXPECT_EQ(driverValues(), appliedValues(3));
  EXPECT_EQ(logLines(), std::vector<std::string>{});
}

// A host whose Windows directory holds blanks, as Terminal Server's per-user one does.
class PerUserWindowsHost : public morvane::Win32Host {
 public:
  explicit PerUserWindowsHost(std::string directory) : directory_(std::move(directory)) {}
  unsigned GetWindowsDirectoryA(char* buffer, unsigned capacity) override {
    if (directory_.size() >= capacity)
      return static_cast<unsigned>(directory_.size() + 1);
    lstrcpyA(buffer, directory_.c_str());
    return static_cast<unsigned>(directory_.size());
  }

 private:
  std::string directory_;
};

TEST_F(StartedPrograms, PerUserWindowsDirectoryWithoutRegeditImportsThroughTheSystemOne) {
  // Terminal Server's per-user Windows directory: blanks in its path, and no regedit.exe.
  const std::string windows = kRoot + "\\Documents and Settings";
  CreateDirectoryA(windows.c_str(), nullptr);
  planted_.push_back(windows + "\\scrap.reg");
  PerUserWindowsHost host(windows);
  morvane::MemorySettings settings;
  settings.setNumber(morvane::Field::pageFlipping, 1);
  morvane::Command1_Click(settings, host);
  const std::string want = expectedDriverValues(settings);
  waitFor([&] { return driverValues() == want; }, 10000);
  EXPECT_EQ(driverValues(), want);
  EXPECT_NE(readFileBytes(windows + "\\scrap.reg"), "<missing>");
  endProcessesNamed("regedit.exe");  // one that was handed a broken path may wait on a message
}

TEST_F(StartedPrograms, ApplicationWithBlanksStartsTheRealProgramOrNothing) {
  const struct {
    std::string app;
    std::string commandLine;  // as the game sees it; "" when nothing may start
  } cases[] = {
      {kGameDir + "\\game.exe -nosound", "\"" + kGameDir + "\\game.exe\" -nosound"},
      {"\"" + kGameDir + "\\game.exe\" -path C:\\mods\\x",
       "\"" + kGameDir + "\\game.exe\" -path C:\\mods\\x"},
      // Named without ".exe", as Windows finds it.
      {kGameDir + "\\game -x", "\"" + kGameDir + "\\game\" -x"},
      // The game is not there: C:\Program.exe must not run in its place.
      {kGameDir + "\\gone.exe -x", ""},
  };
  CreateDirectoryA(kGameDir.c_str(), nullptr);
  plant(kGameDir + "\\game.exe");
  plant("C:\\Program.exe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app);
    DeleteFileA(log_.c_str());
    messages_.clear();
    run(settingFile(3, c.app));
    // A missing game is said, and only then.
    EXPECT_EQ(messages_.size(), c.commandLine.empty() ? 1u : 0u);
    if (c.commandLine.empty()) {
      EXPECT_EQ(started(), (std::vector<std::string>{"morvane.exe", "regedit.exe"}));
      EXPECT_EQ(logLines(), std::vector<std::string>{});
      continue;
    }
    waitFor([&] { return !logLines().empty(); }, 10000);
    const std::string started = kGameDir + "\\game.exe|" + kGameDir + "|" + c.commandLine;
    EXPECT_EQ(logLines(), std::vector<std::string>{"game.exe ran " + started});
  }
}

// A setting file that names Morvane would start one hidden Morvane after another, each running
// the registry editor. However the line names it, the run imports once, starts no Morvane, and
// ends. Morvane runs from a folder of its own, beside a renamed copy of itself.
class SelfStart : public StartedPrograms {
 protected:
  void SetUp() override {
    StartedPrograms::SetUp();
    importerActs("quiet");
    CreateDirectoryA(folder_.c_str(), nullptr);
    CreateDirectoryA(other_.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA((binDir() + "morvane.exe").c_str(), exe_.c_str(), FALSE));
    planted_.push_back(exe_);
    // As the other shipped exe is to this one: its version resource tells it.
    ASSERT_TRUE(CopyFileA((binDir() + "morvane.exe").c_str(), copy_.c_str(), FALSE));
    planted_.push_back(copy_);
  }

  void expectEachStartsNoMorvane(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      DeleteFileA(log_.c_str());
      const DWORD start = GetTickCount();
      run(settingFile(3, line), exe_, other_.c_str());
      EXPECT_EQ(exitCode_, 3u);  // the quiet stand-in imports nothing, and nothing else failed
      // Three programs start and end here: the emulator, where it runs them, takes its time.
      EXPECT_LT(GetTickCount() - start, runsEmulated() ? 15000u : 5000u);
      // A copy it started, and whatever that one started, would be in the run's trail.
      EXPECT_EQ(started(), (std::vector<std::string>{"morvane.exe", "regedit.exe"}));
      EXPECT_EQ(linesOf("regedit.exe").size(), 1u) << ::testing::PrintToString(logLines());
      endProcessesNamed("morvane.exe");
      endProcessesNamed("MORV64.EXE");
    }
  }

  const std::string folder_ = kRoot + "\\rt";
  const std::string other_ = kRoot + "\\other";
  const std::string exe_ = folder_ + "\\morvane.exe";
  const std::string copy_ = other_ + "\\MORV64.EXE";
  const std::string file_ = "\"" + kRoot + "\\started.mvs\"";
};

TEST_F(SelfStart, NamesWindowsFindsAreMorvaneItself) {
  expectEachStartsNoMorvane({
      "\"" + folder_ + "\\morvane\" " + file_,  // no ".exe", as CreateProcess adds it
      "\"morvane.exe\" " + file_,               // found in Morvane's own folder first
      "morvane " + file_,
      "\"" + folder_ + "\\morvane.exe\"",  // even without a setting file: never from one
  });
}

TEST_F(SelfStart, OtherSpellingsAndCopiesAreMorvaneToo) {
  char shortName[MAX_PATH] = {};
  ASSERT_NE(GetShortPathNameA(exe_.c_str(), shortName, MAX_PATH), 0u);
  std::string slashes = exe_;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  std::string upper = exe_;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return std::toupper(c); });
  expectEachStartsNoMorvane({
      std::string(shortName) + " " + file_,  // the 8.3 form
      "\"" + upper + "\" " + file_,
      "\"" + slashes + "\" " + file_,
      "\"" + copy_ + "\" " + file_,
  });
}

// A game menu started from a setting file, which starts a game through Morvane with the game's own
// setting file: a copy of the stand-in that starts its command line and logs how it ended.
class GameMenu : public StartedPrograms {
 protected:
  void SetUp() override {
    StartedPrograms::SetUp();
    importerActs("import");
    plant(menu_);
    plant(game_);
    planted_.push_back(gameFile_);
    ASSERT_TRUE(writeFileBytes(gameFile_, settingFile(5, "\"" + game_ + "\"")));
  }
  void TearDown() override {
    SetEnvironmentVariableA("MORVANE_HEADLESS_RUN", nullptr);
    StartedPrograms::TearDown();
  }

  // The application line of a menu that starts Morvane with `file`.
  std::string menuStarting(const std::string& file) const {
    return "\"" + menu_ + "\" start \"" + binDir() + "morvane.exe\" \"" + file + "\"";
  }

  // Waits until the menu has logged how Morvane ended, answering Morvane's boxes meanwhile;
  // the menu's lines.
  std::vector<std::string> menuOnceDone() {
    waitFor(
        [&] {
          for (DWORD pid : processesNamed("morvane.exe"))
            answerMessage(pid, messages_);
          const std::vector<std::string> lines = linesOf("menu.exe");
          return !lines.empty() && startsWith(lines.back(), "child ");
        },
        60000);
    return linesOf("menu.exe");
  }

  // The perspective levels the importer read, in order.
  std::vector<std::string> imported() const {
    std::vector<std::string> levels;
    for (const std::string& line : linesOf("regedit.exe")) {
      if (startsWith(line, "read "))
        levels.push_back(line.substr(5));
    }
    return levels;
  }

  const std::string menu_ = kRoot + "\\menu.exe";
  const std::string game_ = kRoot + "\\game.exe";
  const std::string gameFile_ = kRoot + "\\game.mvs";
};

TEST_F(GameMenu, GameStartedThroughMorvaneStartsWithItsOwnValues) {
  run(settingFile(3, menuStarting(gameFile_)));
  EXPECT_EQ(exitCode_, 0u);
  const std::vector<std::string> menu = menuOnceDone();
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.back(), "child ended 0");
  waitFor([&] { return !linesOf("game.exe").empty(); }, 10000);
  ASSERT_EQ(linesOf("game.exe").size(), 1u) << "the game did not start";
  EXPECT_TRUE(startsWith(linesOf("game.exe")[0], "ran " + game_)) << linesOf("game.exe")[0];
  EXPECT_EQ(imported(), (std::vector<std::string>{"3", "5"}));
  EXPECT_EQ(driverValues(), appliedValues(5));
  EXPECT_EQ(messages_, std::vector<std::string>{});
}

// The mark goes down the chain: the same setting file started again from the game it started
// stops there, and says why; nothing is applied a second time.
TEST_F(GameMenu, SettingFileThatComesRoundAgainStopsWithItsMessageAndCode) {
  const std::string file = kRoot + "\\started.mvs";
  run(settingFile(3, menuStarting(file)));
  EXPECT_EQ(exitCode_, 0u);
  const std::vector<std::string> menu = menuOnceDone();
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.back(), "child ended 6");
  EXPECT_EQ(messages_, std::vector<std::string>{morvane::chainRepeatedMessage});
  Sleep(1000);  // a second import would have been read by now
  EXPECT_EQ(imported(), std::vector<std::string>{"3"});
  EXPECT_EQ(driverValues(), appliedValues(3));
}

// A mark an older Morvane left ("1") or one of a chain already eight deep, as the environment
// of the game of such a chain holds it.
TEST_F(GameMenu, OlderMarkRunsAndAChainEightDeepStops) {
  const struct {
    const char* mark;
    DWORD exitCode;
    const char* message;  // or null
  } cases[] = {
      {"1", 0, nullptr},
      {"1;?;3;4;5;6;7;8", 6, morvane::chainTooDeepMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mark);
    DeleteFileA(log_.c_str());
    messages_.clear();
    SetEnvironmentVariableA("MORVANE_HEADLESS_RUN", c.mark);
    run(settingFile(3, "\"" + game_ + "\""));
    EXPECT_EQ(exitCode_, c.exitCode);
    EXPECT_EQ(messages_,
              c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    if (c.message)
      Sleep(1000);  // a game, had it been started, would have logged by now
    else
      waitFor([&] { return !linesOf("game.exe").empty(); }, 10000);
    EXPECT_EQ(linesOf("game.exe").size(), c.message ? 0u : 1u);
    EXPECT_EQ(imported(), c.message ? std::vector<std::string>{} : std::vector<std::string>{"3"});
  }
}

// A program planted in front of a game that is not there, or beside a folder that the line
// names, never runs in its place: nothing starts, the user is told, and the code says so.
TEST_F(StartedPrograms, PlantedProgramNeverRunsInPlaceOfAMissingGame) {
  const std::string games = kRoot + "\\Games";
  CreateDirectoryA(games.c_str(), nullptr);
  CreateDirectoryA((games + "\\Big Game").c_str(), nullptr);
  CreateDirectoryA((games + "\\My Big Game").c_str(), nullptr);
  plant(games + "\\My.exe");
  plant(games + "\\Big.exe");
  plant("C:\\Program.exe");
  const struct {
    std::string line;
    bool folder;  // said as a folder, rather than with the system's reason
  } cases[] = {
      {games + "\\My Game\\game.exe -nosound", false},  // the folder "My Game" is missing
      {"C:/Program Files/My Game/game.exe", false},
      {games + "\\Big Game", true},  // an existing folder, named without its final backslash
      {games + "\\Big Game\\ ", true},
      {"\"" + games + "\\Big Game\"", true},  // quoted: Windows itself refuses it
      // The folder is there and its game is not; "My" ends inside the folder's name, and the
      // next word, "Big", reads as an argument.
      {games + "\\My Big Game\\game.exe", false},
  };
  for (const auto& c : cases) {
    const std::string& line = c.line;
    SCOPED_TRACE(line);
    DeleteFileA(log_.c_str());
    messages_.clear();
    run(settingFile(3, line));
    EXPECT_EQ(exitCode_, 4u);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].rfind("The application could not be started:\n\n" + line, 0), 0u)
        << messages_[0];
    EXPECT_EQ(endsWith(messages_[0], "\n\nIt is a folder, not a program."), c.folder)
        << messages_[0];
    EXPECT_EQ(started(), (std::vector<std::string>{"morvane.exe", "regedit.exe"}));
    EXPECT_EQ(logLines(), std::vector<std::string>{});
  }
  RemoveDirectoryA((games + "\\Big Game").c_str());
  RemoveDirectoryA((games + "\\My Big Game").c_str());
}

// The patch is never written while another program holds scrap.reg, or while it is read-only:
// said, with the cause, and ended as an Apply that did not happen, even when the registry holds
// the same values already.
TEST_F(StartedPrograms, PatchThatCannotBeWrittenIsSaidEvenWhenTheValuesAreThere) {
  const std::string patch = windowsDirectory() + "\\scrap.reg";
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "held open by another program");
    run(settingFile(3, ""));
    ASSERT_EQ(exitCode_, 0u);
    ASSERT_EQ(driverValues(), appliedValues(3));
    HANDLE held = INVALID_HANDLE_VALUE;
    if (readOnly) {
      ASSERT_TRUE(SetFileAttributesA(patch.c_str(), FILE_ATTRIBUTE_READONLY));
    } else {
      held = CreateFileA(patch.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0,
                         nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    messages_.clear();
    run(settingFile(3, ""));
    if (held != INVALID_HANDLE_VALUE)
      CloseHandle(held);
    SetFileAttributesA(patch.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(exitCode_, 3u);
    ASSERT_EQ(messages_.size(), 1u);
    const std::string head =
        "The settings were not applied, because the registry patch could not be written:\n\n" +
        patch + "\n\n";
    EXPECT_EQ(messages_[0].substr(0, head.size()), head);
    EXPECT_GT(messages_[0].size(), head.size()) << "no reason given";
  }
}

// An editor let go at the bound with its question still open may still import once it is
// answered: the message says that it is still asking.
TEST_F(StartedPrograms, QuestionStillOpenAtTheBoundIsSaidAsSuch) {
  importerActs("stubborn");
  run(settingFile(3, ""));
  endProcessesNamed("regedit.exe");
  EXPECT_EQ(exitCode_, 3u);
  EXPECT_EQ(messages_, std::vector<std::string>{morvane::stillAskingMessage});
}

TEST_F(StartedPrograms, HeaderOnlyFileStartsNothing) {
  importerActs("quiet");
  run(kHeader + "\r\n");
  Sleep(2500);
  EXPECT_EQ(processesNamed("morvane.exe").size(), 0u);
  // The importer ran on the zeros of an empty file, and nothing else did.
  EXPECT_EQ(logLines().size(), 1u);
  EXPECT_EQ(linesOf("regedit.exe").size(), 1u);
}

// A system time, in milliseconds.
long long msOf(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<long long>(value.QuadPart / 10000);
}

// When a process was started, or ended, as the system recorded it, in milliseconds; -1 when
// unknown, or for the end while it runs.

long long timeOf(HANDLE process, bool end) {
  FILETIME created, ended, kernel, user;
  if (!process || (end && WaitForSingleObject(process, 0) != WAIT_OBJECT_0) ||
      !GetProcessTimes(process, &created, &ended, &kernel, &user)) {
    return -1;
  }
  return msOf(end ? ended : created);
}

// The tick count `tick`, taken a moment ago, on the clock timeOf reads.
long long onProcessClock(DWORD tick) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return msOf(now) - ticksBetween(tick, GetTickCount());
}

TEST_F(StartedPrograms, ImportersQuestionsAreAnsweredWheneverTheyComeAndTheRunEndsWithThem) {
  const struct {
    const char* how;
    std::vector<std::string> lines;  // what the importer logs after its start, its end aside
  } cases[] = {
      {"late", {"read 3", "imported 3"}},                  // its question comes only after 1.5 s
      {"confirm", {"read 3", "imported 3", "confirmed"}},  // a second box, as XP shows
  };
  plant(kRoot + "\\game.exe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    DeleteFileA(log_.c_str());
    deleteDriverKeys();
    // The importer and the game found below are this run's.
    endProcessesNamed("regedit.exe");
    endProcessesNamed("game.exe");
    importerActs(c.how);
    const std::string file = kRoot + "\\started.mvs";
    ASSERT_TRUE(writeFileBytes(file, settingFile(3, kRoot + "\\game.exe")));
    // Both ends are taken as the system recorded them. The importer logs its end before its
    // process has ended, on a busy machine a good while before, which would count against Morvane.
    // The game's start tells a slow start of it from a slow end of Morvane.
    ProcessTrail trail;
    DWORD code = 99;
    const bool ended = runToEnd("\"" + binDir() + "morvane.exe\" \"" + file + "\"", 30000, {},
                                nullptr, nullptr, &code, nullptr, &trail);
    settleRun(trail);
    const long long morvaneEnd = timeOf(trail.first("morvane.exe"), true);
    const long long importerEnd = timeOf(trail.first("regedit.exe"), true);
    const long long gameStart = timeOf(trail.first("game.exe"), false);
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, 0u);
    waitFor([&] { return linesOf("game.exe").size() == 1; }, 10000);
    std::vector<std::string> importer = linesOf("regedit.exe");
    ASSERT_GE(importer.size(), 2u) << ::testing::PrintToString(logLines());
    const std::string last = importer.back();
    ASSERT_TRUE(startsWith(last, "ended ")) << last;
    // Morvane ended soon after its importer, and only then started the game.
    ASSERT_NE(importerEnd, -1) << "the importer was not seen, or had not ended with Morvane";
    ASSERT_NE(morvaneEnd, -1);
    EXPECT_GE(morvaneEnd - importerEnd, 0);
    EXPECT_LT(morvaneEnd - importerEnd, 1000)
        << (gameStart == -1 ? std::string("the game's start was not seen")
                            : "the game was started " + std::to_string(gameStart - importerEnd) +
                                  " ms after the importer ended");
    EXPECT_EQ(std::vector<std::string>(importer.begin() + 1, importer.end() - 1), c.lines);
    EXPECT_TRUE(startsWith(logLines().back(), "game.exe ran "))
        << ::testing::PrintToString(logLines());
    EXPECT_EQ(driverValues(), appliedValues(3));
  }
}

TEST_F(StartedPrograms, ForeignFocusedWindowGetsNoEnter) {
  importerActs("quiet");
  plant(kRoot + "\\foreign.exe");
  DWORD foreign = 0;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string line = "\"" + kRoot + "\\foreign.exe\" dialog 8000";
  ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  foreign = process.dwProcessId;
  CloseHandle(process.hThread);
  // Its question is up and in front before Morvane starts.
  ASSERT_TRUE(waitFor(
      [&] {
        HWND box = findWindowOf(foreign, "#32770", "Stand-in question");
        return box && GetForegroundWindow() == box;
      },
      10000));
  run(settingFile(3, ""));
  WaitForSingleObject(process.hProcess, 15000);
  CloseHandle(process.hProcess);
  const std::vector<std::string> lines = linesOf("foreign.exe");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            std::vector<std::string>{"enters 0"});
}

// Started from a shortcut, Morvane is not the foreground program, and the importer's question
// comes up behind the window the user is in, without the focus. It is answered all the same,
// with the button its Enter would press, and that other window gets nothing.
TEST_F(StartedPrograms, QuestionBehindAnotherProgramsFocusedBoxIsAnsweredAndThatBoxGetsNothing) {
  const struct {
    const char* how;
    std::vector<std::string> lines;  // what the importer logs after its start, its end aside
    DWORD code;
    std::string values;
  } cases[] = {
      {"behind", {"asked behind", "read 3", "imported 3"}, 0, appliedValues(3)},
      // Enter presses the box's default button, whichever that is: here No, so nothing is in.
      {"behind-no", {"asked behind", "said no"}, 3, noDriverValues()},
  };
  plant(kRoot + "\\game.exe");
  plant(kRoot + "\\foreign.exe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    DeleteFileA(log_.c_str());
    deleteDriverKeys();
    messages_.clear();
    endProcessesNamed("regedit.exe");  // the importer followed below is this run's
    importerActs(c.how);
    HANDLE foreign = startListeningBox(kRoot + "\\foreign.exe", log_);
    ASSERT_NE(foreign, nullptr) << ::testing::PrintToString(logLines());
    const std::string file = kRoot + "\\started.mvs";
    ASSERT_TRUE(writeFileBytes(file, settingFile(3, kRoot + "\\game.exe")));
    // Morvane's box is timed in the step that answers it, so it is never answered unseen, and
    // both ends as the system recorded them: the importer logs its end before its process has
    // ended, on a busy machine a good while before, which would count against Morvane.
    ProcessTrail trail;
    long long saidAt = -1;
    auto answer = [&](DWORD pid) {
      DWORD seenAt = 0;
      if (answerMessage(pid, messages_, &seenAt) && saidAt == -1)
        saidAt = onProcessClock(seenAt);
    };
    DWORD code = 99;
    const bool ended = runToEnd("\"" + binDir() + "morvane.exe\" \"" + file + "\"", 30000, answer,
                                nullptr, nullptr, &code, nullptr, &trail);
    settleRun(trail);
    const long long morvaneEnd = timeOf(trail.first("morvane.exe"), true);
    const long long importerEnd = timeOf(trail.first("regedit.exe"), true);
    Sleep(300);  // anything sent to the other program's box has reached it by now
    const std::vector<std::string> foreignLines = linesOf("foreign.exe");
    // Gone before the next case starts its own: a second one starting while this one still
    // ends came up without its window once on a busy machine.
    TerminateProcess(foreign, 99);
    WaitForSingleObject(foreign, 10000);
    CloseHandle(foreign);
    ASSERT_TRUE(ended) << "morvane.exe did not end by itself";
    EXPECT_EQ(code, c.code);
    ASSERT_FALSE(foreignLines.empty());
    EXPECT_EQ(std::vector<std::string>(foreignLines.begin() + 1, foreignLines.end()),
              std::vector<std::string>{"up in front"});
    waitFor([&] { return linesOf("game.exe").size() == 1; }, 10000);
    const std::vector<std::string> importer = linesOf("regedit.exe");
    ASSERT_GE(importer.size(), 2u) << ::testing::PrintToString(logLines());
    const std::string last = importer.back();
    ASSERT_TRUE(startsWith(last, "ended ")) << last;
    // Morvane went on soon after its importer ended, to its end or to saying that the values
    // are not in, and started the game only then. Where it goes on to its end, that time holds
    // the game's start, which Wine's CreateProcess waits on: under the emulator that wait alone
    // takes about 350 ms on an idle machine, and it came to over a second on a busy one.
    ASSERT_NE(importerEnd, -1) << "the importer was not seen, or had not ended with Morvane";
    const long long wentOn = c.code == 0 ? morvaneEnd : saidAt;
    ASSERT_NE(wentOn, -1) << (c.code == 0 ? "Morvane's end was not seen" : "no box was seen");
    EXPECT_GE(wentOn - importerEnd, 0);
    EXPECT_LT(wentOn - importerEnd, c.code == 0 && runsEmulated() ? 2000 : 1000);
    EXPECT_EQ(messages_.size(), c.code == 0 ? 0u : 1u);
    EXPECT_EQ(std::vector<std::string>(importer.begin() + 1, importer.end() - 1), c.lines);
    EXPECT_TRUE(startsWith(logLines().back(), "game.exe ran "))
        << ::testing::PrintToString(logLines());
    EXPECT_EQ(driverValues(), c.values);
  }
}

TEST_F(StartedPrograms, SixMorvanesAtOnceEachImportTheirOwnPatchBeforeTheirGame) {
  // A slow importer: each import takes about three seconds, so the last copy waits for five.
  importerActs("slow");
  plant(kRoot + "\\game.exe");
  const int levels[] = {1, 2, 3, 4, 5, 6};
  std::vector<HANDLE> runs;
  for (int level : levels) {
    const std::string file = kRoot + "\\level" + std::to_string(level) + ".mvs";
    ASSERT_TRUE(writeFileBytes(
        file, settingFile(level, kRoot + "\\game.exe level" + std::to_string(level))));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = "\"" + binDir() + "morvane.exe\" \"" + file + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    CloseHandle(process.hThread);
    runs.push_back(process.hProcess);
  }
  for (HANDLE started : runs) {
    EXPECT_EQ(WaitForSingleObject(started, 90000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(started, &code);
    EXPECT_EQ(code, 0u) << "a copy that did not get its turn";
    CloseHandle(started);
  }
  waitFor([&] { return linesOf("game.exe").size() == 6; }, 10000);

  // The imports did not overlap, each read a patch of its own whole, and each game started
  // after its own values were in.
  std::vector<std::string> lines, imports;
  waitFor(
      [&] {
        lines = logLines();
        imports.clear();
        for (const std::string& line : lines) {
          if (startsWith(line, "regedit.exe read ") || startsWith(line, "regedit.exe imported "))
            imports.push_back(line.substr(12));
        }
        return imports.size() >= 12;
      },
      10000);
  ASSERT_EQ(imports.size(), 12u) << ::testing::PrintToString(lines);
  std::vector<std::string> levelsRead;
  for (std::size_t i = 0; i < imports.size(); i += 2) {
    const std::string level = imports[i].substr(5);
    EXPECT_EQ(imports[i], "read " + level);
    EXPECT_EQ(imports[i + 1], "imported " + level);
    levelsRead.push_back(level);
  }
  std::sort(levelsRead.begin(), levelsRead.end());
  EXPECT_EQ(levelsRead, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}))
      << ::testing::PrintToString(lines);
  for (int level : levels) {
    SCOPED_TRACE(level);
    const std::string value = std::to_string(level);
    const auto imported = std::find(lines.begin(), lines.end(), "regedit.exe imported " + value);
    const auto game = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      const std::string tail = " level" + value;
      return startsWith(line, "game.exe ran ") && line.size() > tail.size() &&
             line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    });
    ASSERT_NE(imported, lines.end());
    ASSERT_NE(game, lines.end());
    EXPECT_LT(imported - lines.begin(), game - lines.begin());
  }
  EXPECT_EQ(driverValues(), appliedValues(std::stoi(imports.back().substr(9))));
}

}  // namespace
}  // namespace morvane_test

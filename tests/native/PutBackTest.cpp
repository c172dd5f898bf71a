// Putting the driver's values back after a game: what goes back, what is left alone, games that
// overlap, and what a headless run says and ends with. The registry here is the recording host's
// values as stored, by view.
#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingHost.h"
#include "SettingFiles.h"
#include "launch/PutBack.h"
#include "launch/RunApp.h"
#include "launch/Startup.h"

namespace morvane {
namespace {

StoredValue dword(unsigned long number) {
  StoredValue value;
  value.known = value.present = true;
  value.type = 4;  // REG_DWORD
  for (int i = 0; i < 4; ++i)
    value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
  return value;
}
StoredValue string(const std::string& text) {
  StoredValue value;
  value.known = value.present = true;
  value.type = 1;  // REG_SZ
  value.data = text + '\0';
  return value;
}
StoredValue binary(const std::string& bytes) {
  StoredValue value = string("");
  value.type = 3;  // REG_BINARY
  value.data = bytes;
  return value;
}
StoredValue absent() {
  StoredValue value;
  value.known = true;
  return value;
}

// The six values' places in the host's registry, in patch order.
std::string at(int view, int row) {
  int count = 0;
  const FieldInfo& info = *driverValuesInPatchOrder(count)[row];
  return storedKey(view, driverKeyPath(info.key), info.registryValue);
}
constexpr int kRows = 6;
const std::string kLedger = "C:\\WINDOWS\\morvane-putback.txt";
const std::string kGame = "C:\\Games\\Quake\\quake.exe";

// A registry for each row and view: what the values were before, of every kind, some absent.
std::vector<StoredValue> someValues() {
  return {dword(0), string("7"), absent(), binary(std::string("\x01\x00\xff", 3)),
          absent(), dword(1)};
}
// What an import leaves: one value for each row, told apart by `seed`.
std::vector<StoredValue> imported(unsigned long seed) {
  std::vector<StoredValue> values;
  for (int row = 0; row < kRows; ++row)
    values.push_back(dword(seed * 10 + static_cast<unsigned long>(row)));
  return values;
}

void setAll(RecordingHost& host, int view, const std::vector<StoredValue>& values) {
  for (int row = 0; row < kRows; ++row) {
    if (values[row].present)
      host.stored[at(view, row)] = values[row];
    else
      host.stored.erase(at(view, row));
  }
}
std::vector<StoredValue> valuesIn(RecordingHost& host, int view) {
  std::vector<StoredValue> values;
  int count = 0;
  for (const FieldInfo* info : driverValuesInPatchOrder(count)) {
    if (info)
      values.push_back(host.readStoredValue(view, driverKeyPath(info->key), info->registryValue));
  }
  return values;
}

class PutBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.existingFiles = {kGame};
    host.existingFolders = {"C:\\Games\\Quake"};
    setAll(host, 0, someValues());
    // Beside the six, under their key: never touched.
    host.stored["0:SOFTWARE\\ATI Technologies\\DDHAL\\Other"] = string("keep");
  }

  // A headless run of a setting file with the put-back as given, and its game.
  void runFile(int putBack, const std::string& game = kGame) {
    host.files["C:\\q.mvs"] = settingFileOf({{Field::putBack, putBack}}, "Quake", game);
    host.commandLineText = "morvane.exe C:\\q.mvs";
    MemorySettings settings;
    Form_Load(settings, host);
  }

  // One game's start in the window's way, its import leaving `values`.
  void startGame(PutBack& putBack, const std::vector<StoredValue>& values) {
    host.onImport = [this, values] { setAll(host, 0, values); };
    MemorySettings settings;
    settings.setText(Field::applicationPath, kGame);
    GameId game = 0;
    runApp(settings, host, RunFrom::window, std::string(), &putBack, &game);
    EXPECT_NE(game, 0u);
  }

  RecordingHost host;
};

TEST_F(PutBackTest, EachValueGetsItsTypeAndDataBackOnceTheGameHasEnded) {
  host.onImport = [this] { setAll(host, 0, imported(1)); };
  bool sawGameValues = false;
  host.whileGameRuns = [&] { sawGameValues = valuesIn(host, 0) == imported(1); };
  runFile(1);
  EXPECT_TRUE(sawGameValues) << "the game's values were not there while it ran";
  EXPECT_EQ(valuesIn(host, 0), someValues());
  EXPECT_EQ(host.stored["0:SOFTWARE\\ATI Technologies\\DDHAL\\Other"], string("keep"));
  EXPECT_EQ(host.exitCode, kExitDone);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.files.count(kLedger), 0u) << "the ledger was left behind";
  // The turn is held to apply and to put back, never while the game runs.
  const auto wait = std::find(host.calls.begin(), host.calls.end(), "wait for game 101");
  ASSERT_NE(wait, host.calls.end());
  EXPECT_EQ(std::count(host.calls.begin(), wait, "unlock"), 1);
  EXPECT_EQ(std::count(host.calls.begin(), wait, "lock 60000"), 1);
  EXPECT_EQ(std::count(wait, host.calls.end(), "lock 60000"), 1);
  EXPECT_EQ(host.calls.end()[-2], "unlock");
}

TEST_F(PutBackTest, HeadlessRunsSayHowThePutBackWent) {
  const struct {
    const char* what;
    int putBack;
    std::string game;
    bool gameStartFails, secondTurnTimesOut, unwritable, changedMeanwhile;
    int exitCode;
    std::vector<StoredValue> after;
    std::string message;  // the start of the one message said, "" for none
  } cases[] = {
      {"off: the game's values stay, and nothing waits for the game", 0, kGame, false, false, false,
       false, kExitDone, imported(1), ""},
      {"a game that did not start: its values go back at once", 1, kGame, true, false, false, false,
       kExitNotStarted, someValues(), "The application could not be started"},
      {"no application: nothing to wait for, the values stay", 1, "", false, false, false, false,
       kExitDone, imported(1), ""},
      {"another Morvane keeps the turn", 1, kGame, false, true, false, false, kExitPutBackNoTurn,
       imported(1), putBackNoTurnMessage},
      {"a value that cannot be put back is named, the rest go back", 1, kGame, false, false, true,
       false, kExitNotPutBack, someValues(),
       "The values from before the game were not all put back. This one keeps the game's "
       "value:\n\nPerspective Correction, first slider\n\nAccess is denied."},
      {"a value someone changed meanwhile is left", 1, kGame, false, false, false, true, kExitDone,
       someValues(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host = RecordingHost();
    SetUp();
    host.gameStartFails = c.gameStartFails;
    host.onImport = [this] { setAll(host, 0, imported(1)); };
    std::vector<StoredValue> expected = c.after;
    if (c.unwritable) {
      host.unwritableStored.insert(at(0, 1));
      expected[1] = imported(1)[1];
    }
    if (c.changedMeanwhile) {
      host.whileGameRuns = [this] { host.stored[at(0, 4)] = dword(99); };
      expected[4] = dword(99);
    }
    if (c.secondTurnTimesOut) {
      host.whileGameRuns = [this] { host.lockTimesOut = true; };
    }
    runFile(c.putBack, c.game);
    EXPECT_EQ(host.exitCode, c.exitCode);
    EXPECT_EQ(valuesIn(host, 0), expected);
    const bool waited =
        std::any_of(host.calls.begin(), host.calls.end(),
                    [](const std::string& call) { return call.rfind("wait for game", 0) == 0; });
    EXPECT_EQ(waited, c.putBack == 1 && !c.gameStartFails && !c.game.empty());
    if (c.message.empty()) {
      EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    } else {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].substr(0, c.message.size()), c.message);
    }
  }
}

TEST_F(PutBackTest, OverlappingGamesLeaveTheLaterValuesUntilBothHaveEndedWhicheverEndsFirst) {
  for (const bool firstEndsFirst : {true, false}) {
    SCOPED_TRACE(firstEndsFirst ? "the first game ends first" : "the later game ends first");
    host = RecordingHost();
    SetUp();
    PutBack first;
    PutBack later;
    startGame(first, imported(1));
    startGame(later, imported(2));
    EXPECT_EQ(valuesIn(host, 0), imported(2));
    EXPECT_EQ((firstEndsFirst ? first : later).finish(host), PutBackOutcome::done);
    EXPECT_EQ(valuesIn(host, 0), imported(2)) << "put back over a game that still runs";
    EXPECT_EQ((firstEndsFirst ? later : first).finish(host), PutBackOutcome::done);
    EXPECT_EQ(valuesIn(host, 0), someValues());
    EXPECT_EQ(host.files.count(kLedger), 0u);
  }
}

TEST_F(PutBackTest, LedgerOfRunsThatNoLongerRunCountsForNothing) {
  // Left by a machine switched off while a game ran: its values stay, as they always did, and
  // what goes back after the next game is what was there when it started.
  PutBackLedger stale;
  stale.games = {"gone"};
  stale.before = imported(7);
  stale.after = imported(8);
  host.files[kLedger] = writePutBackLedger(stale);
  PutBack putBack;
  startGame(putBack, imported(1));
  EXPECT_EQ(putBack.finish(host), PutBackOutcome::done);
  EXPECT_EQ(valuesIn(host, 0), someValues());
}

TEST_F(PutBackTest, EachViewGetsBackItsOwnValuesWhereTheImportLanded) {
  host.views = 2;
  setAll(host, 1, imported(5));
  PutBack putBack;
  host.onImport = [this] { setAll(host, 1, imported(1)); };  // the other view's editor imported
  MemorySettings settings;
  settings.setText(Field::applicationPath, kGame);
  GameId game = 0;
  runApp(settings, host, RunFrom::window, std::string(), &putBack, &game);
  EXPECT_EQ(putBack.finish(host), PutBackOutcome::done);
  EXPECT_EQ(valuesIn(host, 0), someValues());
  EXPECT_EQ(valuesIn(host, 1), imported(5));
  EXPECT_EQ(
      std::count_if(host.calls.begin(), host.calls.end(),
                    [](const std::string& call) { return call.rfind("put back 0:", 0) == 0; }),
      0)
      << "a view the import did not change was written";
}

TEST(PutBackLedgerText, ReadsBackWhatItWroteAndRefusesWhatItDidNot) {
  PutBackLedger ledger;
  ledger.games = {"Morvane.PutBack.12.345.0", "Morvane.PutBack.7.8.1"};
  ledger.before = {dword(15), absent(), StoredValue(), binary(std::string("\0\xff\x10", 3))};
  ledger.after = {string("3"), dword(0), absent(), absent()};
  PutBackLedger read;
  ASSERT_TRUE(readPutBackLedger(writePutBackLedger(ledger), read));
  EXPECT_EQ(read.games, ledger.games);
  EXPECT_EQ(read.before, ledger.before);
  EXPECT_EQ(read.after, ledger.after);

  // Cut short, a value's line that no ledger holds, or one too many.
  const std::string good = writePutBackLedger(ledger);
  const std::string lastCut = good.substr(0, good.rfind("-\r\n"));
  for (const std::string& damaged :
       {std::string(), std::string("not a ledger\r\n"), lastCut, good + "4 0g\r\n-\r\n",
        good + "4 123\r\n-\r\n", good + "x\r\n-\r\n", good + "-\r\n"}) {
    SCOPED_TRACE(damaged);
    EXPECT_FALSE(readPutBackLedger(damaged, read));
  }
}

}  // namespace
}  // namespace morvane

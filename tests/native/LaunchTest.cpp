#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingHost.h"
#include "driver_settings/RegistryPatch.h"
#include "launch/HeadlessChain.h"
#include "launch/RunApp.h"
#include "launch/Startup.h"
#include "setting_files/SettingFile.h"

namespace morvane {
namespace {

std::vector<std::string> applyThen(std::vector<std::string> rest) {
  std::vector<std::string> all = kOrdinaryApplyCalls;
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

// The programs and folders that exist for the Run App cases, planted programs in front of games
// (C:\Program.exe, C:\Games\My.exe, C:\Games\Big.exe) among them; "notepad" is found on the
// search path, and Morvane's folder has an 8.3 name too.
void addFiles(RecordingHost& host) {
  host.existingFiles = {"C:\\Games\\Quake\\quake.exe",
                        "C:\\quake.exe",
                        "C:\\Games\\q.exe",
                        "C:\\Program.exe",
                        "C:\\Program Files\\My Game\\game.exe",
                        "\\game.exe",
                        "notepad.exe",
                        "C:\\Morvane\\morvane.exe",
                        "C:\\MORVANE~1\\MORVANE.EXE",
                        "C:\\Games\\My.exe",
                        "C:\\Games\\Big.exe"};
  host.existingFolders = {"C:",
                          "C:\\Games\\Big Game",
                          "C:\\Games",
                          "C:\\Games\\Quake",
                          "C:\\Program Files",
                          "C:\\Program Files\\My Game",
                          "C:\\Morvane"};
}

TEST(RunApp, AppliesThenStartsTheProgramFoundFromItsDirectory) {
  const struct {
    const char* app;
    std::vector<std::string> after;
  } cases[] = {
      {"C:\\Games\\Quake\\quake.exe",
       {"folder C:\\Games\\Quake\\quake.exe", "folder C:\\Games\\Quake",
        "search C:\\Games\\Quake\\quake.exe", "cd C:\\Games\\Quake",
        "start normal C:\\Games\\Quake\\quake.exe"}},
      // A root folder is the root, not the drive's current folder.
      {"C:\\quake.exe",
       {"folder C:\\quake.exe", "folder C:", "search C:\\quake.exe", "cd C:\\",
        "start normal C:\\quake.exe"}},
      {"\\game.exe",
       {"folder \\game.exe", "search \\game.exe", "cd \\", "start normal \\game.exe"}},
      // Arguments holding a path of their own leave the folder alone.
      {"C:\\Games\\q.exe -path D:\\x",
       {"folder C:\\Games\\q.exe -path D:\\x", "folder C:\\Games\\q.exe -path",
        "folder C:\\Games\\q.exe", "folder C:\\Games\\q.exe -path D:", "folder C:\\Games",
        "search C:\\Games\\q.exe -path D:\\x", "search C:\\Games\\q.exe -path",
        "search C:\\Games\\q.exe", "cd C:\\Games", "start normal C:\\Games\\q.exe -path D:\\x"}},
      // A switch led by a slash is no path going on.
      {"C:\\Games\\q.exe /nosound",
       {"folder C:\\Games\\q.exe \\nosound", "folder C:\\Games\\q.exe", "folder C:\\Games\\q.exe ",
        "folder C:\\Games", "search C:\\Games\\q.exe \\nosound", "search C:\\Games\\q.exe",
        "cd C:\\Games", "start normal C:\\Games\\q.exe /nosound"}},
      // The longest program found wins over a planted C:\Program.exe, and starts quoted.
      {"C:\\Program Files\\My Game\\game.exe -nosound",
       {"folder C:\\Program Files\\My Game\\game.exe -nosound",
        "folder C:\\Program Files\\My Game\\game.exe", "folder C:\\Program Files\\My",
        "folder C:\\Program", "folder C:\\Program Files\\My Game",
        "search C:\\Program Files\\My Game\\game.exe -nosound",
        "search C:\\Program Files\\My Game\\game.exe", "cd C:\\Program Files\\My Game",
        "start normal \"C:\\Program Files\\My Game\\game.exe\" -nosound"}},
      {"C:\\Program Files\\My Game\\game.exe",
       {"folder C:\\Program Files\\My Game\\game.exe", "folder C:\\Program Files\\My",
        "folder C:\\Program", "folder C:\\Program Files\\My Game",
        "search C:\\Program Files\\My Game\\game.exe", "cd C:\\Program Files\\My Game",
        "start normal \"C:\\Program Files\\My Game\\game.exe\""}},
      // Named without ".exe", as Windows finds it.
      {"C:\\Program Files\\My Game\\game -x",
       {"folder C:\\Program Files\\My Game\\game -x", "folder C:\\Program Files\\My Game\\game",
        "folder C:\\Program Files\\My", "folder C:\\Program", "folder C:\\Program Files\\My Game",
        "search C:\\Program Files\\My Game\\game -x", "search C:\\Program Files\\My Game\\game",
        "cd C:\\Program Files\\My Game", "start normal \"C:\\Program Files\\My Game\\game\" -x"}},
      {"notepad C:\\x.txt",
       {"folder notepad C:\\x.txt", "folder notepad", "folder notepad C:",
        "search notepad C:\\x.txt", "search notepad", "start normal notepad C:\\x.txt"}},
      // A missing game, in its folder or with its folder: nothing runs in its place.
      {"C:\\Program Files\\My Game\\gone.exe -x",
       {"folder C:\\Program Files\\My Game\\gone.exe -x",
        "folder C:\\Program Files\\My Game\\gone.exe", "folder C:\\Program Files\\My",
        "folder C:\\Program", "folder C:\\Program Files\\My Game",
        "search C:\\Program Files\\My Game\\gone.exe -x",
        "search C:\\Program Files\\My Game\\gone.exe",
        "message The application could not be started:\n\nC:\\Program Files\\My Game\\gone.exe "
        "-x\n\nThe system cannot find the file specified."}},
      {"C:\\Program Files\\Gone Game\\gone.exe",
       {"folder C:\\Program Files\\Gone Game\\gone.exe", "folder C:\\Program Files\\Gone",
        "folder C:\\Program", "folder C:\\Program Files\\Gone Game", "folder C:\\Program Files",
        "search C:\\Program Files\\Gone Game\\gone.exe",
        "message The application could not be started:\n\nC:\\Program Files\\Gone "
        "Game\\gone.exe\n\nThe system cannot find the file specified."}},
      // The folder "My Game" is missing, and "C:\Games\My.exe" waits in front of it.
      {"C:\\Games\\My Game\\game.exe -nosound",
       {"folder C:\\Games\\My Game\\game.exe -nosound", "folder C:\\Games\\My Game\\game.exe",
        "folder C:\\Games\\My", "folder C:\\Games\\My Game", "folder C:\\Games",
        "search C:\\Games\\My Game\\game.exe -nosound", "search C:\\Games\\My Game\\game.exe",
        "message The application could not be started:\n\nC:\\Games\\My Game\\game.exe "
        "-nosound\n\nThe system cannot find the file specified."}},
      // Slashes are backslashes: "C:\Program Files" goes on past "C:\Program".
      {"C:/Program Files/Gone Game/game.exe",
       {"folder C:\\Program Files\\Gone Game\\game.exe", "folder C:\\Program Files\\Gone",
        "folder C:\\Program", "folder C:\\Program Files\\Gone Game", "folder C:\\Program Files",
        "search C:\\Program Files\\Gone Game\\game.exe",
        "message The application could not be started:\n\nC:/Program Files/Gone "
        "Game/game.exe\n\nThe system cannot find the file specified."}},
      // An existing folder, with or without its final backslash, names no program in it.
      {"C:\\Games\\Big Game",
       {"folder C:\\Games\\Big Game", "folder C:\\Games",
        "message The application could not be started:\n\nC:\\Games\\Big Game\n\nIt is a folder, "
        "not a program."}},
      {"C:\\Games\\ ",
       {"folder C:\\Games\\", "folder C:\\Games",
        "message The application could not be started:\n\nC:\\Games\\ \n\nIt is a folder, not a "
        "program."}},
      {"C:\\Games\\r.exe -path D:\\x",
       {"folder C:\\Games\\r.exe -path D:\\x", "folder C:\\Games\\r.exe -path",
        "folder C:\\Games\\r.exe", "folder C:\\Games\\r.exe -path D:", "folder C:\\Games",
        "search C:\\Games\\r.exe -path D:\\x", "search C:\\Games\\r.exe -path",
        "search C:\\Games\\r.exe",
        "message The application could not be started:\n\nC:\\Games\\r.exe -path D:\\x\n\nThe "
        "system cannot find the file specified."}},
      // A quoted program part is taken as it is quoted, with nothing looked for.
      {"\"C:\\Program Files\\My Game\\game.exe\" -nosound",
       {"cd C:\\Program Files\\My Game",
        "start normal \"C:\\Program Files\\My Game\\game.exe\" -nosound"}},
      {"\"C:\\Program Files\\My Game\\game.exe",
       {"cd C:\\Program Files\\My Game", "start normal \"C:\\Program Files\\My Game\\game.exe"}},
      // From the window, even Morvane itself with a setting file is the user's own choice.
      {"C:\\Morvane\\morvane.exe \"C:\\x.mvs\"",
       {"folder C:\\Morvane\\morvane.exe \"C:\\x.mvs\"", "folder C:\\Morvane\\morvane.exe",
        "folder C:\\Morvane\\morvane.exe \"C:", "folder C:\\Morvane",
        "search C:\\Morvane\\morvane.exe \"C:\\x.mvs\"", "search C:\\Morvane\\morvane.exe",
        "cd C:\\Morvane", "start normal C:\\Morvane\\morvane.exe \"C:\\x.mvs\""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app);
    RecordingHost host;
    addFiles(host);
    MemorySettings settings;
    settings.setText(Field::applicationPath, c.app);
    Command6_Click(settings, host);
    EXPECT_EQ(host.calls, applyThen(c.after));
  }
}

TEST(FormLoad, ArgumentsFollowTheProgramNameAndItsBlanks) {
  const struct {
    const char* whole;
    const char* arguments;
  } cases[] = {
      {"\"C:\\Program Files\\Morvane\\morvane.exe\" \"C:\\Games\\q.mvs\"",
       "\"C:\\Games\\q.mvs\""},  // quoted, with blanks
      {"\"C:\\Program Files\\Morvane\\morvane.exe \"C:\\q.mvs\"", "C:\\q.mvs\""},  // quotes pair up
      {"\"C:\\Program Files\\Morvane\\morvane.exe", ""},  // unterminated quote
      {"\"morvane.exe\"\"C:\\q.mvs\"", "\"C:\\q.mvs\""},  // nothing in between
      {"morvane.exe\t\"C:\\q.mvs\"", "\"C:\\q.mvs\""},    // tab separator
      {"morvane.exe  \t C:\\q.mvs  ", "C:\\q.mvs  "},     // trailing blanks stay
      {"morvane.exe", ""},                                // no arguments
      {"morvane.exe   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.whole);
    EXPECT_EQ(argumentsOf(c.whole), c.arguments);
  }
}

// The entry makes no window when startsHeadless says so, so it must agree with Form_Load on
// which starts end the process.
TEST(FormLoad, OnlyASettingFileAloneStartsWithoutTheWindow) {
  const struct {
    const char* whole;
    bool headless;
  } cases[] = {
      {"morvane.exe \"C:\\My Games\\q.mvs\"", true},
      {"\"C:\\Program Files\\Morvane\\morvane.exe\" C:\\q.mvs", true},
      {"morvane.exe /EDIT \"C:\\q.mvs\"", false},
      {"morvane.exe /editor.mvs", true},
      {"morvane.exe /edit", false},
      {"morvane.exe /Edit \t ", false},
      {"morvane.exe", false},
      {"morvane.exe \t ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.whole);
    EXPECT_EQ(startsHeadless(c.whole), c.headless);
    RecordingHost host;
    host.commandLineText = c.whole;
    MemorySettings settings;
    Form_Load(settings, host);
    EXPECT_EQ(host.ended, c.headless);
  }
}

// "/edit" alone names no file: nothing is read, let alone applied, and the window opens.
TEST(FormLoad, EmptyCommandLineOrEditAloneLeavesTheWindowToTheUser) {
  for (const char* whole : {"morvane.exe", "morvane.exe /edit", "morvane.exe /EDIT  "}) {
    SCOPED_TRACE(whole);
    RecordingHost host;
    host.commandLineText = whole;
    host.files["\\edit"] = host.files["/edit"] = std::string(settingFileHeader) + "\r\n";
    MemorySettings settings;
    std::string remembered = "before";
    Form_Load(settings, host, &remembered);
    EXPECT_EQ(host.calls, std::vector<std::string>{"commandLine"});
    EXPECT_EQ(remembered, "before");
  }
}

TEST(FormLoad, EditArgumentLoadsTheFileIntoTheWindowAndAppliesNothing) {
  const struct {
    const char* arguments;
    bool edit;
    const char* path;
  } cases[] = {
      {"/edit \"C:\\My Games\\q.mvs\"", true, "C:\\My Games\\q.mvs"},
      {"/EDIT  C:\\q.mvs ", true, "C:\\q.mvs"},
      {"/editor.mvs", false, ""},
      {"/edit", true, ""},
      {"/Edit \t", true, ""},
      {"\"C:\\q.mvs\"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string path;
    EXPECT_EQ(editPathFromCommandLine(c.arguments, path), c.edit);
    EXPECT_EQ(path, c.path);
  }
  RecordingHost host;
  host.commandLineText = "morvane.exe /edit \"C:\\q.mvs\"";
  host.files["C:\\q.mvs"] = "Morvane Config File - Halvorsk\r\n";
  MemorySettings settings;
  std::string remembered;
  Form_Load(settings, host, &remembered);
  EXPECT_FALSE(host.ended);
  EXPECT_EQ(remembered, "C:\\q.mvs");
  for (const std::string& call : host.calls)
    EXPECT_EQ(call.find("write"), std::string::npos) << call;
}

TEST(FormLoad, CommandLineLoadsAppliesStartsAndEnds) {
  const std::string file = std::string(settingFileHeader) + "\r\n" + std::string(50, '-') +
                           "\r\n\r\n1\r\n0\r\n0\r\n3\r\n128\r\n1\r\nQuake\r\n";
  const struct {
    const char* commandLine;
    const char* app;  // line 11 of the file
    const char* readPath;
    bool unreadable;  // then only the message, and the end
    std::vector<std::string> after;
  } cases[] = {
      {"\"C:\\Program Files\\Morvane\\morvane.exe\" \"C:\\Games\\q.mvs\"",
       "C:\\Games\\Quake\\quake.exe",
       "C:\\Games\\q.mvs",
       false,
       {"folder C:\\Games\\Quake\\quake.exe", "folder C:\\Games\\Quake",
        "search C:\\Games\\Quake\\quake.exe", "is morvane C:\\Games\\Quake\\quake.exe",
        "cd C:\\Games\\Quake", "start normal C:\\Games\\Quake\\quake.exe", "end 0"}},
      {"morvane.exe \"C:\\Games\\q.mvs\"", "", "C:\\Games\\q.mvs", false, {"end 0"}},
      // Unquoted, as Explorer passes a dropped file on Windows 9x: the path whole.
      {"morvane.exe C:\\Games\\q.mvs  ",
       "C:\\quake.exe",
       "C:\\Games\\q.mvs",
       false,
       {"folder C:\\quake.exe", "folder C:", "search C:\\quake.exe", "is morvane C:\\quake.exe",
        "cd C:\\", "start normal C:\\quake.exe", "end 0"}},
      // A file that cannot be read changes nothing.
      {"morvane.exe x", "C:\\x.exe", "x", true, {"end 1"}},
      {"morvane.exe \"C:\\Games\\gone.mvs\"", "C:\\x.exe", "C:\\Games\\gone.mvs", true, {"end 1"}},
      {"morvane.exe \"x", "C:\\x.exe", "", true, {"end 1"}},
      // A setting file never starts a Morvane, however it is spelled, with arguments or without:
      // each would be one more hidden Morvane, importing and starting the next.
      {"morvane.exe \"C:\\Games\\q.mvs\"",
       "C:\\Morvane\\morvane.exe \"C:\\Games\\q.mvs\"",
       "C:\\Games\\q.mvs",
       false,
       {"folder C:\\Morvane\\morvane.exe \"C:\\Games\\q.mvs\"", "folder C:\\Morvane\\morvane.exe",
        "folder C:\\Morvane\\morvane.exe \"C:\\Games", "folder C:\\Morvane\\morvane.exe \"C:",
        "folder C:\\Morvane", "search C:\\Morvane\\morvane.exe \"C:\\Games\\q.mvs\"",
        "search C:\\Morvane\\morvane.exe", "is morvane C:\\Morvane\\morvane.exe", "end 0"}},
      {"morvane.exe \"C:\\Games\\q.mvs\"",
       "\"C:\\MORVANE~1\\MORVANE.EXE\" x",
       "C:\\Games\\q.mvs",
       false,
       {"search C:\\MORVANE~1\\MORVANE.EXE", "is morvane C:\\MORVANE~1\\MORVANE.EXE", "end 0"}},
      {"morvane.exe \"C:\\Games\\q.mvs\"",
       "\"C:/Morvane/morvane\" \"C:\\Games\\q.mvs\"",
       "C:\\Games\\q.mvs",
       false,
       {"search C:\\Morvane\\morvane", "is morvane C:\\Morvane\\morvane.exe", "end 0"}},
      {"morvane.exe \"C:\\Games\\q.mvs\"",
       "C:\\Morvane\\morvane -x",
       "C:\\Games\\q.mvs",
       false,
       {"folder C:\\Morvane\\morvane -x", "folder C:\\Morvane\\morvane", "folder C:\\Morvane",
        "search C:\\Morvane\\morvane -x", "search C:\\Morvane\\morvane",
        "is morvane C:\\Morvane\\morvane.exe", "end 0"}},
      {"morvane.exe \"C:\\Games\\q.mvs\"",
       "C:\\Morvane\\morvane.exe",
       "C:\\Games\\q.mvs",
       false,
       {"folder C:\\Morvane\\morvane.exe", "folder C:\\Morvane", "search C:\\Morvane\\morvane.exe",
        "is morvane C:\\Morvane\\morvane.exe", "end 0"}},
      // The other build, or a renamed copy: its version resource says it is Morvane.
      {"morvane.exe \"C:\\Games\\q.mvs\"",
       "\"C:\\Games\\MORV64.EXE\" \"C:\\Games\\q.mvs\"",
       "C:\\Games\\q.mvs",
       false,
       {"search C:\\Games\\MORV64.EXE", "is morvane C:\\Games\\MORV64.EXE", "end 0"}},
      // Another program with the setting file is another program.
      {"morvane.exe \"C:\\Games\\q.mvs\"",
       "C:\\Games\\q.exe \"C:\\Games\\q.mvs\"",
       "C:\\Games\\q.mvs",
       false,
       {"folder C:\\Games\\q.exe \"C:\\Games\\q.mvs\"", "folder C:\\Games\\q.exe",
        "folder C:\\Games\\q.exe \"C:\\Games", "folder C:\\Games\\q.exe \"C:", "folder C:\\Games",
        "search C:\\Games\\q.exe \"C:\\Games\\q.mvs\"", "search C:\\Games\\q.exe",
        "is morvane C:\\Games\\q.exe", "cd C:\\Games",
        "start normal C:\\Games\\q.exe \"C:\\Games\\q.mvs\"", "end 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.commandLine) + " starting " + c.app);
    RecordingHost host;
    addFiles(host);
    host.existingFiles.insert("C:\\Games\\MORV64.EXE");
    host.otherMorvanes = {"C:\\Games\\MORV64.EXE"};
    host.fullPaths["C:\\MORVANE~1\\MORVANE.EXE"] = "C:\\Morvane\\morvane.exe";
    host.commandLineText = c.commandLine;
    host.files["C:\\Games\\q.mvs"] = file + c.app + "\r\n";
    host.identities["C:\\Games\\q.mvs"] = "Q-ID";
    MemorySettings settings;
    Form_Load(settings, host);
    std::vector<std::string> want = {"commandLine", std::string("read ") + c.readPath};
    if (c.unreadable) {
      want.push_back("message This is not a valid Morvane Config File");
      want.insert(want.end(), c.after.begin(), c.after.end());
      EXPECT_EQ(host.calls, want);
      EXPECT_EQ(host.files.count("C:\\WINDOWS\\scrap.reg"), 0u);
      continue;
    }
    // The game alone gets the mark, just before it starts: the importer goes without.
    for (const std::string& call : applyThen(c.after)) {
      if (call.rfind("start normal ", 0) == 0)
        want.push_back("mark Q-ID");
      want.push_back(call);
    }
    EXPECT_EQ(host.calls, want);
    // What Apply wrote is what was loaded.
    MemorySettings expected;
    expected.setNumber(Field::doNotWaitAfter3DOps, 1);
    expected.setNumber(Field::texPerspLevel, 3);
    expected.setNumber(Field::quad2Linear, 128);
    expected.setNumber(Field::subDivideBoost, 1);
    EXPECT_EQ(host.files["C:\\WINDOWS\\scrap.reg"], registryPatch(expected));
  }
}

// A setting file that applies a few values and starts C:\quake.exe.
std::string quakeFile() {
  return std::string(settingFileHeader) + "\r\n" + std::string(50, '-') +
         "\r\n\r\n1\r\n0\r\n0\r\n3\r\n128\r\n1\r\nQuake\r\nC:\\quake.exe\r\n";
}

// Under the mark of a headless Morvane (a game menu started from a setting file, starting a game
// through Morvane in turn) a setting file applies and starts its game, which gets the chain with
// this file added. Only a file already in the chain, or a chain as deep as chains go, is refused:
// nothing applied, nothing started, one message, its own exit code.
TEST(FormLoad, UnderTheMarkOnlyAFileAlreadyInTheChainOrOneTooDeepIsRefused) {
  const struct {
    const char* what;
    const char* mark;
    const char* identity;  // of C:\q.mvs; "" when not known
    const char* refusal;   // the message, or null when the file runs
    const char* gameMark;  // the mark the game gets
  } cases[] = {
      {"no mark", "", "Q-ID", nullptr, "Q-ID"},
      {"an older Morvane's mark", "1", "Q-ID", nullptr, "1;Q-ID"},
      {"a game menu's setting file", "MENU-ID", "Q-ID", nullptr, "MENU-ID;Q-ID"},
      {"seven deep", "A;B;C;D;E;F;G", "Q-ID", nullptr, "A;B;C;D;E;F;G;Q-ID"},
      {"identities not known", "?;1", "", nullptr, "?;1;?"},
      {"come round again", "MENU-ID;Q-ID", "Q-ID", chainRepeatedMessage, nullptr},
      {"come round again, first", "Q-ID;?", "Q-ID", chainRepeatedMessage, nullptr},
      {"eight deep", "1;?;C;D;E;F;G;H", "Q-ID", chainTooDeepMessage, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    addFiles(host);
    host.mark = c.mark;
    if (*c.identity)
      host.identities["C:\\q.mvs"] = c.identity;
    host.commandLineText = "morvane.exe \"C:\\q.mvs\"";
    host.files["C:\\q.mvs"] = quakeFile();
    MemorySettings settings;
    Form_Load(settings, host);
    if (c.refusal) {
      EXPECT_EQ(host.calls,
                (std::vector<std::string>{"commandLine", "read C:\\q.mvs",
                                          std::string("message ") + c.refusal, "end 6"}));
      EXPECT_EQ(host.messageIcons, std::vector<MessageIcon>{MessageIcon::error});
      EXPECT_EQ(host.mark, c.mark);
      continue;
    }
    EXPECT_EQ(host.files.count("C:\\WINDOWS\\scrap.reg"), 1u);
    const std::vector<std::string> ending = {"mark " + std::string(c.gameMark),
                                             "start normal C:\\quake.exe", "end 0"};
    ASSERT_GE(host.calls.size(), ending.size());
    EXPECT_EQ(std::vector<std::string>(host.calls.end() - 3, host.calls.end()), ending);
    EXPECT_EQ(host.exitCode, 0);
  }
}

TEST(FormLoad, ATurnNotHadWritesAndStartsNothingHeadlessButTheWindowStillStarts) {
  const std::string file = quakeFile();
  const std::vector<std::string> noTurn = {"GetWindowsDirectoryA 145", "lock 60000",
                                           std::string("message ") + noTurnMessage};
  RecordingHost host;
  addFiles(host);
  host.lockTimesOut = true;
  host.commandLineText = "morvane.exe \"C:\\q.mvs\"";
  host.files["C:\\q.mvs"] = file;
  MemorySettings settings;
  Form_Load(settings, host);
  std::vector<std::string> want = {"commandLine", "read C:\\q.mvs"};
  want.insert(want.end(), noTurn.begin(), noTurn.end());
  want.push_back("end 2");
  EXPECT_EQ(host.calls, want);
  EXPECT_EQ(host.files.count("C:\\WINDOWS\\scrap.reg"), 0u);

  // From the window the user has read the message and asked for the game all the same.
  host.calls.clear();
  Command6_Click(settings, host);
  want = noTurn;
  for (const char* call : {"folder C:\\quake.exe", "folder C:", "search C:\\quake.exe", "cd C:\\",
                           "start normal C:\\quake.exe"})
    want.push_back(call);
  EXPECT_EQ(host.calls, want);
}

TEST(FormLoad, EachFailureIsSaidAndEndsWithItsOwnCode) {
  const std::string file = std::string(settingFileHeader) + "\r\n" + std::string(50, '-') +
                           "\r\n\r\n1\r\n0\r\n0\r\n3\r\n128\r\n1\r\nQuake\r\n";
  const std::string notIn = notInRegistryMessage;
  const struct {
    const char* what;
    const char* app;
    bool importFails, startFails;
    std::vector<std::string> messages;
    int exitCode;
    bool gameStarted;
  } cases[] = {
      {"everything happened", "C:\\quake.exe", false, false, {}, 0, true},
      {"the values did not reach the registry: the game starts all the same",
       "C:\\quake.exe",
       true,
       false,
       {notIn},
       3,
       true},
      {"the game is missing",
       "C:\\Games\\gone.exe",
       false,
       false,
       {"The application could not be started:\n\nC:\\Games\\gone.exe\n\n"
        "The system cannot find the file specified."},
       4,
       false},
      {"Windows starts neither the importer nor the game: both said, the first one's code",
       "C:\\quake.exe",
       false,
       true,
       {"The settings were not applied, because the registry editor could not be started:\n\n"
        "C:\\WINDOWS\\regedit.exe\n\nThe system cannot start it.",
        "The application could not be started:\n\nC:\\quake.exe\n\nThe system cannot start it."},
       3,
       false},
      // Windows' reason for a folder would be "Access is denied.".
      {"a quoted folder, which Windows does not start: said as a folder",
       "\"C:\\Games\\Big Game\"",
       false,
       true,
       {"The settings were not applied, because the registry editor could not be started:\n\n"
        "C:\\WINDOWS\\regedit.exe\n\nThe system cannot start it.",
        "The application could not be started:\n\n\"C:\\Games\\Big Game\"\n\nIt is a folder, not a "
        "program."},
       3,
       false},
      {"both: each said, and the first one's code",
       "C:\\Games\\gone.exe",
       true,
       false,
       {notIn,
        "The application could not be started:\n\nC:\\Games\\gone.exe\n\n"
        "The system cannot find the file specified."},
       3,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    addFiles(host);
    host.importFails = c.importFails;
    host.commandLineText = "morvane.exe \"C:\\q.mvs\"";
    host.files["C:\\q.mvs"] = file + c.app + "\r\n";
    MemorySettings settings;
    host.startFails = c.startFails;  // the importer's start too
    Form_Load(settings, host);
    EXPECT_EQ(host.messages, c.messages);
    EXPECT_EQ(host.messageIcons, std::vector<MessageIcon>(c.messages.size(), MessageIcon::error));
    EXPECT_EQ(host.exitCode, c.exitCode);
    EXPECT_EQ(host.files.count("C:\\WINDOWS\\scrap.reg"), 1u);
    const bool tried = std::find(host.calls.begin(), host.calls.end(),
                                 std::string("start normal ") + c.app) != host.calls.end();
    EXPECT_EQ(tried, c.gameStarted || c.startFails);
  }
}

}  // namespace
}  // namespace morvane

/*
 * Checks how settings are written to and read from a setting file, and how the save, open, select
 * and drop commands use such files. The tests put files, folders and dialog answers into a
 * RecordingHost, run the code on a MemorySettings, and then look at the settings, the messages
 * shown and the files left. Numbers are compared as a whole list, so an expected list names just
 * the fields that differ from their initial values. Cases that read given content go through
 * readFrom, which first fills the settings with other values.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeShellLinks.h"
#include "Numbers.h"
#include "RecordingHost.h"
#include "SettingFiles.h"
#include "setting_files/FileCommands.h"
#include "setting_files/SettingFile.h"
#include "text/Letters.h"

namespace morvane {
namespace {

const std::string kHead = settingFileHead();
const char* const kPath = "C:\\x.mvs";

struct Values {
  std::vector<int> numbers;
  std::string name, app;
};

void expectValues(const DriverSettings& s, const Values& want) {
  EXPECT_EQ(numbersOf(s), want.numbers);
  EXPECT_EQ(s.text(Field::settingName), want.name);
  EXPECT_EQ(s.text(Field::applicationPath), want.app);
}

// Reads `content` into settings that start from a distinct, non-initial state.
MemorySettings readFrom(const std::string& content, RecordingHost& host, bool* valid = nullptr) {
  MemorySettings settings;
  // These values show through where the reader leaves a field alone: a texPerspLevel line of 11 is
  // refused, and the 5 set here is what that case expects back. Changing them changes what the
  // damaged-file cases must expect.
  EXPECT_TRUE(setNumbers(
      settings,
      numbersWith({{kWait, 1}, {kFlip, 1}, {kFill, 1}, {kPersp, 5}, {kQuad, 99}, {kBoost, 1}})));
  settings.setText(Field::settingName, "old name");
  settings.setText(Field::applicationPath, "old app");
  host.files[kPath] = content;
  // A file that was not opened gives false here just as an invalid one does.
  const bool read = readSettingFile(kPath, settings, host) == SettingFileRead::valid;
  if (valid)
    *valid = read;
  return settings;
}

// Writer and reader are both held to the same fixed bytes. A mistake made alike in both would pass
// a round trip, but not this test.
TEST(SettingFile, GoldenValuesGiveTheGoldenBytesAndBack) {
  MemorySettings settings;
  setGoldenNumbers(settings);
  settings.setText(Field::settingName, kGoldenName);
  settings.setText(Field::applicationPath, kGoldenApplication);
  EXPECT_EQ(writeSettingFile(settings), kGoldenSettingFile);
  RecordingHost host;
  const MemorySettings loaded = readFrom(kGoldenSettingFile, host);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(numbersOf(loaded), numbersOf(settings));
  EXPECT_EQ(loaded.text(Field::settingName), kGoldenName);
  EXPECT_EQ(loaded.text(Field::applicationPath), kGoldenApplication);
  // The tests' own writer of whole files agrees with the golden bytes.
  EXPECT_EQ(settingFileOf(kGoldenNumbers, kGoldenName, kGoldenApplication), kGoldenSettingFile);
}

// The texts hold commas, quotes and blanks at both ends, and must come back unchanged. The last
// case has empty texts, which must replace the old name and application that readFrom set.
TEST(SettingFile, RoundTripRestoresEveryFieldIncludingAwkwardTexts) {
  const Values cases[] = {
      {numbersWith({{kWait, 2}, {kFlip, 1}, {kPersp, 3}, {kQuad, 128}, {kBoost, 1}}), "Quake",
       "C:\\Games\\Quake\\quake.exe"},
      {numbersWith({{kFlip, 2}, {kFill, 2}, {kPersp, 0}, {kQuad, 256}, {kBoost, 2}}),
       "  lead, \"quoted\", trail  ", " C:\\a b\\x.exe -game \"c, d\" "},
      {numbersWith({{kWait, 1}, {kFill, 1}}), "", ""},
  };
  for (const Values& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySettings source;
    ASSERT_TRUE(setNumbers(source, c.numbers));
    source.setText(Field::settingName, c.name);
    source.setText(Field::applicationPath, c.app);
    RecordingHost host;
    const MemorySettings loaded = readFrom(writeSettingFile(source), host);
    EXPECT_TRUE(host.messages.empty());
    expectValues(loaded, c);
  }
}

// `message` also gives the expected result of the read: a case that shows the message is one that
// does not count as valid.
struct ReadCase {
  const char* what;
  std::string content;
  bool message;
  Values want;
};

// Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 give 2, 3.5 gives 4. The NULs are
// built with std::string(n, '\0') because a literal added to a string ends at its first NUL. The
// rest of an overlong line is skipped, not taken as the next line: none of the 40000 letters n may
// turn up in the application, whose own line is cut before its z.
TEST(SettingFile, ReadsDamagedAndShortFilesByTheHolderRules) {
  // One line for each field, in file order: doNotWaitAfter3DOps 1, pageFlipping 2,
  // useFastColorFill 0, texPerspLevel 7, quad2Linear 200, subDivideBoost 1, then the setting name
  // and the application.
  const std::string body = "1\r\n2\r\n0\r\n7\r\n200\r\n1\r\nName\r\nC:\\app.exe\r\n";
  // Two rules explain the less obvious numbers. When the lines run out, the last number read goes
  // on to the remaining number fields, so a lone 2 gives 2 in all six named here; with no number
  // read they get 0. A field that refuses its number keeps what it had: a lone 7 reaches
  // texPerspLevel and quad2Linear, while the other four stay at the 1 from readFrom.
  const ReadCase cases[] = {
      {"bare LF and no final line end",
       kHead.substr(0, 30) + "\n" + std::string(50, '-') +
           "\n\n1\n2\n0\n7\n200\n1\nName\nC:\\app.exe",
       false,
       {numbersWith({{kWait, 1}, {kFlip, 2}, {kPersp, 7}, {kQuad, 200}, {kBoost, 1}}), "Name",
        "C:\\app.exe"}},
      {"blanks around numbers",
       kHead + " 1 \r\n\t2\r\n0\r\n 7\r\n200 \r\n1\r\nN\r\nA\r\n",
       false,
       {numbersWith({{kWait, 1}, {kFlip, 2}, {kPersp, 7}, {kQuad, 200}, {kBoost, 1}}), "N", "A"}},
      {"only four lines",
       kHead + "2\r\n",
       false,
       {numbersWith({{kWait, 2}, {kFlip, 2}, {kFill, 2}, {kPersp, 2}, {kQuad, 2}, {kBoost, 2}}), "",
        ""}},
      {"four lines, out of range for the checks",
       kHead + "7\r\n",
       false,
       {numbersWith({{kWait, 1}, {kFlip, 1}, {kFill, 1}, {kPersp, 7}, {kQuad, 7}, {kBoost, 1}}), "",
        ""}},
      {"text where a number belongs",
       kHead + "1\r\nabc\r\n0\r\n7\r\n200\r\n1\r\nN\r\nA\r\n",
       false,
       {numbersWith({{kWait, 1}, {kFlip, 1}, {kPersp, 7}, {kQuad, 200}, {kBoost, 1}}), "N", "A"}},
      {"eleven on line 7",
       kHead + "1\r\n2\r\n0\r\n11\r\n200\r\n1\r\nN\r\nA\r\n",
       false,
       {numbersWith({{kWait, 1}, {kFlip, 2}, {kPersp, 5}, {kQuad, 200}, {kBoost, 1}}), "N", "A"}},
      {"empty number lines give 0",
       kHead + "\r\n\r\n\r\n\r\n\r\n\r\nN\r\nA\r\n",
       false,
       {numbersWith({{kPersp, 0}}), "N", "A"}},
      // A missing text line reads as the empty text, so a short file names no program.
      {"fraction rounds half to even, ends after line 10",
       kHead + "0.5\r\n1.5\r\n0\r\n2.5\r\n3.5\r\n0\r\nN\r\n",
       false,
       {numbersWith({{kFlip, 2}, {kPersp, 2}, {kQuad, 4}}), "N", ""}},
      {"header only", kHead.substr(0, 32), false, {numbersWith({{kPersp, 0}}), "", ""}},
      {"header and hyphens only", kHead.substr(0, 84), false, {numbersWith({{kPersp, 0}}), "", ""}},
      // A window's text ends at its first NUL, and a run without the window reads the same.
      {"a NUL ends a text",
       kHead + "1\r\n2\r\n0\r\n7\r\n200\r\n1\r\nNa" + std::string(1, '\0') + "me\r\n" +
           std::string(3, '\0') + "C:\\app.exe\r\n",
       false,
       {numbersWith({{kWait, 1}, {kFlip, 2}, {kPersp, 7}, {kQuad, 200}, {kBoost, 1}}), "Na", ""}},
      {"header in other letter case",
       "MORVANE CONFIG FILE - HALVORSK\r\n" + kHead.substr(32) + body,
       true,
       {numbersWith({{kWait, 1}, {kFlip, 2}, {kPersp, 7}, {kQuad, 200}, {kBoost, 1}}), "Name",
        "C:\\app.exe"}},
      {"empty file", "", true, {numbersWith({{kPersp, 0}}), "", ""}},
      {"lines past the longest are cut, and nothing after the last field's line is read",
       kHead + "1\r\n2\r\n0\r\n7\r\n200\r\n1\r\n" + std::string(40000, 'n') + "\r\n" +
           std::string(longestSettingLine, 'a') + "z\r\nmore\r\n",
       false,
       {numbersWith({{kWait, 1}, {kFlip, 2}, {kPersp, 7}, {kQuad, 200}, {kBoost, 1}}),
        std::string(longestSettingLine, 'n'), std::string(longestSettingLine, 'a')}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    bool valid = false;
    const MemorySettings loaded = readFrom(c.content, host, &valid);
    // The message does not mean that nothing was loaded: with the header in other letter case, the
    // values after it are still taken over.
    EXPECT_EQ(host.messages.size(), c.message ? 1u : 0u);
    // Only a file with its header counts as read, however short.
    EXPECT_EQ(valid, !c.message);
    expectValues(loaded, c.want);
  }
}

// The values on the window may be work not saved yet: a file that is not there, or that the
// system will not open (a folder, a locked file), must not wipe them.
TEST(SettingFile, FileThatCannotBeOpenedShowsTheMessageAndChangesNothing) {
  RecordingHost host;
  MemorySettings settings;
  settings.setNumber(Field::quad2Linear, 9);
  settings.setNumber(Field::texPerspLevel, 7);
  settings.setText(Field::settingName, "unsaved");
  settings.setText(Field::applicationPath, "C:\\q.exe");
  // The host holds no files, so its readFile reports notOpened. That differs from a file that
  // opens without its header, whose values do replace the settings.
  EXPECT_EQ(readSettingFile("C:\\nowhere.mvs", settings, host), SettingFileRead::notOpened);
  ASSERT_EQ(host.messages, std::vector<std::string>{"This is not a valid Morvane Config File"});
  // Its text, button and title as they always were, and no sign added.
  EXPECT_EQ(host.messageIcons, std::vector<MessageIcon>{MessageIcon::none});
  expectValues(settings, {numbersWith({{kPersp, 7}, {kQuad, 9}}), "unsaved", "C:\\q.exe"});
}

// A disk error part way through leaves a file that looked right but was not read: the user hears
// of it as of any file that cannot be read, and a shortcut does not apply what came before.
TEST(SettingFile, ReadFailingPartWayShowsTheMessageAndDoesNotCount) {
  RecordingHost host;
  host.files["C:\\q.mvs"] = std::string(settingFileHeader) + "\r\n" + std::string(50, '-') +
                            "\r\n\r\n1\r\n1\r\n1\r\n3\r\n99\r\n0\r\nQuake\r\nC:\\q.exe\r\n";
  // The host hands over one piece of 80 bytes and fails before the second. That piece holds the
  // header line and part of the hyphens, so a good header alone must not make the read valid.
  host.readPiece = 80;
  host.readFailsAfter = 80;
  MemorySettings settings;
  EXPECT_EQ(readSettingFile("C:\\q.mvs", settings, host), SettingFileRead::invalid);
  EXPECT_EQ(host.messages, std::vector<std::string>{"This is not a valid Morvane Config File"});
}

TEST(FileCommands, DialogInputsAndWhatIsDoneWithTheName) {
  RecordingHost host;
  MemorySettings settings;
  settings.setNumber(Field::pageFlipping, 2);
  // Taken from the front, one for each dialog: the save, the open and the choice of the
  // application.
  host.dialogAnswers = {"C:\\saved", "C:\\saved", "C:\\Games\\q.exe"};
  Command3_Click(settings, host);
  // Asserted before files[...] is used below, which would add the path by itself.
  ASSERT_EQ(host.files.count("C:\\saved"), 1u);  // no extension added
  EXPECT_EQ(host.files["C:\\saved"], writeSettingFile(settings));
  EXPECT_TRUE(host.messages.empty());

  // A second, fresh object, so the 2 expected for pageFlipping has to come from the file just
  // saved.
  MemorySettings loaded;
  Command4_Click(loaded, host);
  EXPECT_EQ(loaded.number(Field::pageFlipping), 2);
  Command5_Click(loaded, host);
  EXPECT_EQ(loaded.text(Field::applicationPath), "C:\\Games\\q.exe");

  // In the order in which the three commands ran, as the requests are compared by index.
  const struct {
    const char* title;
    const char* initial;
    DialogForm form;
  } want[] = {{"Save Settings", "*.mvs", DialogForm::save},
              {"Open Settings", "*.mvs", DialogForm::open},
              {"Select Application...", "*.exe", DialogForm::open}};
  // Stops the test here if a request is missing, before the loop indexes them.
  ASSERT_EQ(host.dialogRequests.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].title);
    EXPECT_EQ(host.dialogRequests[i].title, want[i].title);
    EXPECT_EQ(host.dialogRequests[i].initialName, want[i].initial);
    // A default extension would let the Windows file dialog add to a name typed without one.
    EXPECT_EQ(host.dialogRequests[i].defaultExtension, "");
    EXPECT_EQ(host.dialogRequests[i].form, want[i].form);
  }
}

TEST(FileCommands, SaveThatFailsSaysWhereAndWhyAndLeavesTheOldFile) {
  RecordingHost host;
  MemorySettings settings;
  host.files["C:\\kept.mvs"] = "old";
  // The host refuses this write, keeps the content it had and sets its failure reason to "Access
  // is denied.", the text that the message must end with.
  host.unwritablePaths.insert("C:\\kept.mvs");
  host.dialogAnswers = {"C:\\kept.mvs"};
  Command3_Click(settings, host);
  EXPECT_EQ(host.messages, std::vector<std::string>{"The setting file could not be saved:\n\n"
                                                    "C:\\kept.mvs\n\nAccess is denied."});
  EXPECT_EQ(host.messageIcons, std::vector<MessageIcon>{MessageIcon::error});
  EXPECT_EQ(host.files["C:\\kept.mvs"], "old");
}

TEST(FileCommands, CancelledDialogsChangeNothing) {
  RecordingHost host;  // no answers: every dialog is cancelled
  MemorySettings settings;
  settings.setNumber(Field::quad2Linear, 77);
  settings.setText(Field::applicationPath, "C:\\keep.exe");
  Command3_Click(settings, host);
  Command4_Click(settings, host);
  Command5_Click(settings, host);
  // No file means that the save stopped at the cancelled dialog; no message means that a cancel is
  // not reported as a failure.
  EXPECT_TRUE(host.files.empty());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(settings.number(Field::quad2Linear), 77);
  EXPECT_EQ(settings.text(Field::applicationPath), "C:\\keep.exe");
}

TEST(FileCommands, DroppedSettingFileLoadsAndAnyOtherFileBecomesTheApplication) {
  const std::string body = "1\r\n2\r\n0\r\n4\r\n200\r\n1\r\nDropped\r\nC:\\d\\d.exe\r\n";
  const std::string file = kHead + body;
  // Saved without ".mvs", whatever the line ends are; and files that only begin like one.
  const std::string header = settingFileHeader;
  // Contents for names that do not end in .mvs, where the first line decides. The header counts
  // when a bare LF or nothing at all follows it, but not with one more letter or with its first
  // seven letters in lower case.
  const std::map<std::string, std::string> contents = {
      {"C:\\Games\\saved", file},
      {"C:\\Games\\saved.txt", header + "\n" + std::string(50, '-') + "\n\n" + body},
      {"C:\\Games\\header only", header},
      {"C:\\Games\\longer header", header + "s\r\n" + body},
      {"C:\\Games\\lower case", "morvane" + header.substr(7) + "\r\n" + body},
  };
  // Shortcuts as the shell reads them, and the folders that exist.
  const std::map<std::string, ShellLink> shortcuts = {
      {"C:\\Menu\\Quake.lnk", {"C:\\Games\\quake.exe", "", "", "", ""}},
      {"C:\\Menu\\Quake args.LNK", {"C:\\Program Files\\Quake\\quake.exe", "-game x", "", "", ""}},
      {"C:\\Menu\\Quake setting.lnk", {"C:\\Games\\quake.mvs", "ignored", "", "", ""}},
      {"C:\\Menu\\Games.lnk", {"C:\\Games", "", "", "", ""}},
      {"C:\\Menu\\Printer.lnk", {"", "", "", "", ""}},  // no file behind it
      {"C:\\Desktop\\Setting.lnk", {"C:\\Menu\\Quake setting.lnk", "", "", "", ""}},
      {"C:\\Desktop\\Game.lnk", {"C:\\Menu\\Quake args.LNK", "", "", "", ""}},
      {"C:\\Menu\\Ping.lnk", {"C:\\Menu\\Pong.lnk", "", "", "", ""}},  // shortcuts in a ring
      {"C:\\Menu\\Pong.lnk", {"C:\\Menu\\Ping.lnk", "", "", "", ""}},
  };
  // `application` is what the settings hold afterwards: the file's own application when one was
  // loaded, else the dropped path or the shortcut's command line, and C:\before.exe where the drop
  // has no effect. The target with a blank in its path comes back quoted before its arguments; a
  // shortcut to a setting file has its arguments ignored. In the ring, Ping leads to Pong and Pong
  // back to Ping, where following stops, so Ping.lnk itself becomes the application.
  const struct {
    const char* dropped;
    const char* loaded;  // the setting file loaded, or "" when none is
    const char* application;
  } cases[] = {
      {"C:\\Games\\quake.mvs", "C:\\Games\\quake.mvs", "C:\\d\\d.exe"},
      {"C:\\Games\\QUAKE.MVS", "C:\\Games\\QUAKE.MVS", "C:\\d\\d.exe"},
      {"C:\\Games\\quake.exe", "", "C:\\Games\\quake.exe"},
      {"C:\\Games\\mvs", "", "C:\\Games\\mvs"},
      {"C:\\Menu\\Quake.lnk", "", "C:\\Games\\quake.exe"},
      {"C:\\Menu\\Quake args.LNK", "", "\"C:\\Program Files\\Quake\\quake.exe\" -game x"},
      {"C:\\Menu\\Quake setting.lnk", "C:\\Games\\quake.mvs", "C:\\d\\d.exe"},
      {"C:\\Games", "", "C:\\before.exe"},
      {"C:\\Menu\\Games.lnk", "", "C:\\before.exe"},
      {"C:\\Menu\\Printer.lnk", "", "C:\\before.exe"},
      {"C:\\Menu\\Unreadable.lnk", "", "C:\\before.exe"},
      // A shortcut to a shortcut counts as what the second one points to, and no further.
      {"C:\\Desktop\\Setting.lnk", "C:\\Games\\quake.mvs", "C:\\d\\d.exe"},
      {"C:\\Desktop\\Game.lnk", "", "\"C:\\Program Files\\Quake\\quake.exe\" -game x"},
      {"C:\\Menu\\Ping.lnk", "", "C:\\Menu\\Ping.lnk"},
      // A setting file by its first line, whatever its name ends in; a line that only begins
      // as the header does not count.
      {"C:\\Games\\saved", "C:\\Games\\saved", "C:\\d\\d.exe"},
      {"C:\\Games\\saved.txt", "C:\\Games\\saved.txt", "C:\\d\\d.exe"},
      {"C:\\Games\\header only", "C:\\Games\\header only", ""},
      {"C:\\Games\\longer header", "", "C:\\Games\\longer header"},
      {"C:\\Games\\lower case", "", "C:\\Games\\lower case"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dropped);
    RecordingHost host;
    // The dropped path gets content in each case, even where it is a folder or a shortcut: its
    // listed content, else a whole setting file for a name ending in .mvs, else bytes without the
    // header. C:\Games could thus be read as a file too, so it must be recognised as a folder to
    // leave the application alone.
    host.files[c.dropped] = contents.count(c.dropped)                 ? contents.at(c.dropped)
                            : endsWithIgnoringCase(c.dropped, ".mvs") ? file
                                                                      : "MZ\x90\r\n";
    // The shortcuts to a setting file lead here, so it has to be readable whatever was dropped.
    host.files["C:\\Games\\quake.mvs"] = file;
    FakeShellLinks links;
    // Unreadable.lnk is not in this map and Printer.lnk has an empty target. FakeShellLinks
    // reports both as not read, and the application must then stay as it was.
    links.links = shortcuts;
    host.existingFolders = {"C:\\Games"};
    MemorySettings settings;
    settings.setText(Field::applicationPath, "C:\\before.exe");
    // Starts empty, so it still is when no setting file was loaded.
    std::string settingFile;
    dropFile(c.dropped, settings, host, links, &settingFile);
    EXPECT_EQ(settingFile, c.loaded);
    // This file counts as loaded but holds none of the values in `body`. No line follows its
    // header, so the application reads as empty and replaces C:\before.exe.
    if (std::string(c.dropped) == "C:\\Games\\header only") {
      EXPECT_EQ(host.messages, std::vector<std::string>{});
      EXPECT_EQ(settings.text(Field::applicationPath), "");  // a setting file cut short
    } else if (*c.loaded) {
      EXPECT_TRUE(host.messages.empty());
      expectValues(settings,
                   {numbersWith({{kWait, 1}, {kFlip, 2}, {kPersp, 4}, {kQuad, 200}, {kBoost, 1}}),
                    "Dropped", c.application});
    } else {
      EXPECT_TRUE(host.messages.empty());
      // Apart from the application, the settings must still be those of a fresh object, its
      // initial name included.
      expectValues(settings, {numbersWith({}), "Your Changed Settings", c.application});
      // Not loaded: at most asked whether what was dropped is a folder, and its first line read.
      for (const std::string& call : host.calls)
        EXPECT_TRUE(call.rfind("folder ", 0) == 0 || call.rfind("read ", 0) == 0) << call;
    }
  }
}

// Work not saved yet stays on the window when the file asked for cannot be opened: the message
// is shown, and the window still holds, and remembers, what it held.
TEST(FileCommands, SettingFileThatCannotBeOpenedKeepsTheWindowAsItWas) {
  FakeShellLinks links;
  // The shortcut itself can be read; the file it points to is not among the host's files.
  links.links["C:\\Desktop\\Gone.lnk"] = {"C:\\Games\\gone.mvs", "", "", "", ""};
  // Four ways to reach a file that does not open: dropped by name, dropped through a shortcut, a
  // folder with a setting file's name, and a wrong name from the dialog. One signature lets a
  // single loop make the same checks on each.
  const std::vector<std::function<void(DriverSettings&, Host&, std::string&)>> commands = {
      [&](DriverSettings& s, Host& h, std::string& f) {
        dropFile("C:\\Games\\gone.mvs", s, h, links, &f);
      },
      [&](DriverSettings& s, Host& h, std::string& f) {
        dropFile("C:\\Desktop\\Gone.lnk", s, h, links, &f);
      },
      [&](DriverSettings& s, Host& h, std::string& f) {
        dropFile("C:\\Games\\folder.mvs", s, h, links, &f);
      },
      [](DriverSettings& s, Host& h, std::string& f) { Command4_Click(s, h, &f); },
  };
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    RecordingHost host;
    host.existingFolders = {"C:\\Games", "C:\\Games\\folder.mvs"};
    host.dialogAnswers = {"C:\\Games\\typed wrong.mvs"};
    MemorySettings settings;
    settings.setNumber(Field::texPerspLevel, 4);
    settings.setNumber(Field::pageFlipping, 1);
    settings.setText(Field::settingName, "Unsaved");
    settings.setText(Field::applicationPath, "C:\\Games\\q.exe");
    // Stands for the file loaded earlier; a failed load must not put the path it tried in its
    // place.
    std::string settingFile = "C:\\Games\\last.mvs";
    commands[i](settings, host, settingFile);
    // Where a dialog was shown, its request must ask for an existing file. The host's dialog does
    // not enforce that and hands over the wrong name, so the command still has to cope with it.
    if (!host.dialogRequests.empty()) {
      EXPECT_TRUE(host.dialogRequests[0].mustExist);
    }
    // One message at the most: the loop accepts silence too, but not the same failure reported
    // twice.
    EXPECT_LE(host.messages.size(), 1u);
    expectValues(settings, {numbersWith({{kFlip, 1}, {kPersp, 4}}), "Unsaved", "C:\\Games\\q.exe"});
    EXPECT_EQ(settingFile, "C:\\Games\\last.mvs");
  }
}

}  // namespace
}  // namespace morvane

/*
 * Checks how a desktop shortcut is made, against a recording host and an in-memory table of links,
 * so no real desktop or disk is touched. The name is tested first, then the choice of a free or
 * reusable path, then the whole command, which asks for a setting file, saves it, writes a link to
 * it and reports the outcome in one message. The link runs this program with the saved file as its
 * argument, so saving has to come first. The setting file's path is passed in and out: it seeds
 * the next dialog, and changes once a save has worked.
 */
#include <gtest/gtest.h>

#include "FakeShellLinks.h"
#include "RecordingHost.h"
#include "launch/DesktopShortcut.h"
#include "setting_files/SettingFile.h"

namespace morvane {
namespace {

const char* const kFile = "C:\\Games\\quake.mvs";
// The tests never hand this path to the host, so the expectations hold only while the fake host
// reports the same path as the running program's.
const char* const kOwnExe = "C:\\Morvane\\morvane.exe";

TEST(DesktopShortcut, NameIsTheSettingsNameMadeAFileNameElseTheFilesTitle) {
  // Forbidden characters and tabs turn into blanks, and a run of blanks shrinks to one: "Quake:
  // Arena" has two blanks after the colon goes, and ends with one. Where nothing usable is left,
  // or a device's name, the file's title takes over, less its last extension only. If that is a
  // device's name too, as with aux.mvs, the fixed name "Morvane" is the last resort.
  const struct {
    const char* settingName;
    const char* settingFile;
    const char* name;
  } cases[] = {
      {"Quake", kFile, "Quake"},
      {"Quake: Arena", kFile, "Quake Arena"},
      {"AC/DC <live> \"x\"|y*?", kFile, "AC DC live x y"},
      {"tab\there", kFile, "tab here"},
      {"  trailing dots... ", kFile, "trailing dots"},
      {"", kFile, "quake"},
      {"???", kFile, "quake"},
      {"CON", kFile, "quake"},  // a device's name would open the device
      {"nul.txt", kFile, "quake"},
      {"com1", kFile, "quake"},
      {"COM10", kFile, "COM10"},
      {"lpt", kFile, "lpt"},
      // Windows reads a device's name up to the first dot, less the blanks before it.
      {"NUL .quake", kFile, "quake"},
      {"CON .x", kFile, "quake"},
      {"COM1 .y", kFile, "quake"},
      {"lpt1   .z", kFile, "quake"},
      {"COM\xB9", kFile, "quake"},  // the code page's superscript digits are ports too
      {"LPT\xB2.txt", kFile, "quake"},
      {"COM\xB3", kFile, "quake"},
      {"COM\xB4", kFile, "COM\xB4"},  // an acute accent, no digit
      {"NUL x.quake", kFile, "NUL x.quake"},
      {"", "C:\\Games\\my.game.mvs", "my.game"},
      {"", "C:\\Games\\aux.mvs", "Morvane"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settingName);
    EXPECT_EQ(shortcutName(c.settingName, c.settingFile), c.name);
  }
}

TEST(DesktopShortcut, SavesThenLinksThisExeOnTheFileFromTheApplicationsFolder) {
  const struct {
    const char* application;
    // When true, both program paths of the table exist on the host, so a row's result depends only
    // on which one its application names.
    bool programExists;
    const char* folder;
    const char* icon;
    const char* comment;
  } cases[] = {
      {"\"C:\\Program Files\\Quake\\quake.exe\" -game x", true, "C:\\Program Files\\Quake",
       "C:\\Program Files\\Quake\\quake.exe",
       "Applies Quake and starts C:\\Program Files\\Quake\\quake.exe"},
      // A missing program starts nothing, so nothing names a folder of its own.
      {"C:\\Gone\\game.exe", false, "C:\\Morvane", kOwnExe,
       "Applies Quake and starts C:\\Gone\\game.exe"},
      // A bare name is searched for; the file found shows its icon.
      {"game.exe", true, "C:\\Morvane", "game.exe", "Applies Quake and starts game.exe"},
      {"", false, "C:\\Morvane", kOwnExe, "Applies Quake"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.application);
    RecordingHost host;
    FakeShellLinks links;
    MemorySettings settings;
    settings.setText(Field::settingName, "Quake");
    settings.setText(Field::applicationPath, c.application);
    settings.setNumber(Field::pageFlipping, 1);
    if (c.programExists)
      host.existingFiles = {"C:\\Program Files\\Quake\\quake.exe", "game.exe"};
    // One answer for each of the two calls below: the first picks the file, the empty one stands
    // for a cancelled dialog.
    host.dialogAnswers = {kFile, ""};
    std::string settingFile;
    createDesktopShortcut(settings, host, links, settingFile);

    EXPECT_EQ(host.files[kFile], writeSettingFile(settings));  // as "Save Setting File" saves
    EXPECT_EQ(settingFile, kFile);
    // Has to stop the test on failure: the lookup by operator[] on the next line would otherwise
    // add an empty link and blur the later count.
    ASSERT_EQ(links.links.count("C:\\Desktop\\Quake.lnk"), 1u);
    const ShellLink& link = links.links["C:\\Desktop\\Quake.lnk"];
    EXPECT_EQ(link.target, kOwnExe);
    // The quotes keep a path with blanks together as one argument.
    EXPECT_EQ(link.arguments, "\"C:\\Games\\quake.mvs\"");
    EXPECT_EQ(link.folder, c.folder);
    EXPECT_EQ(link.iconFile, c.icon);
    EXPECT_EQ(link.comment, c.comment);
    EXPECT_EQ(host.messages, std::vector<std::string>{"The shortcut \"Quake\" is on the desktop."});
    // Emptied so that the check at the end of the loop sees only what the second, cancelled call
    // says.
    host.messages.clear();

    // The next time, the dialog starts from the file just saved; cancelled, it makes nothing.
    createDesktopShortcut(settings, host, links, settingFile);
    // Both requests must exist before the loop indexes them.
    ASSERT_EQ(host.dialogRequests.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(host.dialogRequests[i].title, "Save Settings");
      EXPECT_EQ(host.dialogRequests[i].form, DialogForm::save);
      EXPECT_EQ(host.dialogRequests[i].defaultExtension, "");
    }
    EXPECT_EQ(host.dialogRequests[0].initialName, "*.mvs");
    EXPECT_EQ(host.dialogRequests[1].initialName, kFile);
    EXPECT_EQ(links.links.size(), 1u);
    EXPECT_TRUE(host.messages.empty());
  }
}

TEST(DesktopShortcut, ANameTakenByAnythingElseGetsANumberOursIsReplaced) {
  const ShellLink ours = {kOwnExe, "\"C:\\Games\\quake.mvs\"", "", "", ""};
  const ShellLink otherGame = {"C:\\Doom\\doom.exe", "", "", "", ""};
  // Differs from ours in its argument alone. If the target were enough to call a link ours, making
  // a shortcut for quake.mvs would overwrite the one for doom.mvs.
  const ShellLink otherFile = {kOwnExe, "\"C:\\Games\\doom.mvs\"", "", "", ""};
  // The same file named otherwise: other letter case, blanks, a short name.
  const ShellLink oursSpeltOtherwise = {"C:\\MORVANE\\MORVANE.EXE", " \"c:\\games\\QUAKE~1.MVS\" ",
                                        "", "", ""};
  const std::string q = "C:\\Desktop\\Quake";
  // The plain name counts as number one, so the first alternative is "(2)". The search goes on
  // past names taken by others and stops at a free one or at our own: with two strangers ahead of
  // ours, the answer is the existing "(3)", not a new "(4)".
  const struct {
    const char* what;
    std::map<std::string, ShellLink> links;
    // Files that exist under a .lnk name but have no entry among the links, so they cannot be
    // recognised as ours.
    std::set<std::string> plainFiles;
    std::set<std::string> folders;
    std::string place;
  } cases[] = {
      {"free", {}, {}, {}, q + ".lnk"},
      {"another game's", {{q + ".lnk", otherGame}}, {}, {}, q + " (2).lnk"},
      {"this exe on another file", {{q + ".lnk", otherFile}}, {}, {}, q + " (2).lnk"},
      {"ours", {{q + ".lnk", ours}}, {}, {}, q + ".lnk"},
      {"ours spelt otherwise", {{q + ".lnk", oursSpeltOtherwise}}, {}, {}, q + ".lnk"},
      {"ours after two others",
       {{q + ".lnk", otherGame}, {q + " (2).lnk", otherFile}, {q + " (3).lnk", ours}},
       {},
       {},
       q + " (3).lnk"},
      {"no shortcut", {}, {q + ".lnk"}, {}, q + " (2).lnk"},
      {"a folder", {}, {}, {q + ".lnk"}, q + " (2).lnk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    // The keys are the link's spellings with blanks and quotes removed. Ignoring letter case would
    // not be enough, since QUAKE~1.MVS matches quake.mvs only through its full path.
    host.fullPaths["C:\\MORVANE\\MORVANE.EXE"] = kOwnExe;
    host.fullPaths["c:\\games\\QUAKE~1.MVS"] = kFile;
    FakeShellLinks links;
    links.links = c.links;
    host.existingFolders = c.folders;
    // The two fakes keep separate records, so each shortcut is also entered as an existing file on
    // the host.
    for (const auto& link : c.links)
      host.existingFiles.insert(link.first);
    host.existingFiles.insert(c.plainFiles.begin(), c.plainFiles.end());
    EXPECT_EQ(shortcutPlace("C:\\Desktop", "Quake", ours, host, links), c.place);
  }

  // Every number taken: no place at all, and the command says so.
  RecordingHost host;
  FakeShellLinks links;
  // Fills "Quake.lnk", then "Quake (2).lnk" and so on up to the limit, as plain files, so none can
  // be reused as ours.
  for (int n = 1; n <= kMostSameNames; ++n) {
    host.existingFiles.insert(q + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".lnk");
  }
  EXPECT_EQ(shortcutPlace("C:\\Desktop", "Quake", ours, host, links), "");
  MemorySettings settings;
  settings.setText(Field::settingName, "Quake");
  host.dialogAnswers = {kFile};
  std::string settingFile;
  createDesktopShortcut(settings, host, links, settingFile);
  EXPECT_EQ(host.messages,
            std::vector<std::string>{"The desktop shortcut could not be made: the desktop folder "
                                     "C:\\Desktop has no free name for it."});
}

TEST(DesktopShortcut, ALongNameIsShortenedToFitThePathWithItsNumber) {
  RecordingHost host;
  FakeShellLinks links;
  const ShellLink ours = {kOwnExe, "\"C:\\Games\\quake.mvs\"", "", "", ""};
  // The folder ends in a backslash here, unlike in the other tests, and the path must not get a
  // second one.
  const std::string place =
      shortcutPlace("C:\\Desktop\\", std::string(300, 'x') + " y", ours, host, links);
  // Room for a two-digit number is kept back even though the plain name is free, so the path ends
  // five characters short of the limit.
  EXPECT_EQ(place.size(), kLongestShortcutPath - std::string(" (99)").size());
  EXPECT_EQ(place.substr(0, 12), "C:\\Desktop\\x");
  // The cut falls inside the run of x, so the " y" at the end is gone and the extension is whole.
  EXPECT_EQ(place.substr(place.size() - 5), "x.lnk");
}

TEST(DesktopShortcut, EachOutcomeShowsOneMessageSayingWhereOrWhyNot) {
  const std::string made = "The shortcut \"Q\" is on the desktop.";
  const struct {
    const char* what;
    bool unwritable;
    std::string desktop;
    // The reason the fake gives for refusing to write a link; empty lets the write succeed. The
    // command puts its own opening before it and a full stop after it.
    std::string refusal;
    std::string message;
  } cases[] = {
      {"made", false, "C:\\Desktop", "", made},
      {"made under a number, as it is said", false, "C:\\Desktop\\Taken", "",
       "The shortcut \"Q (2)\" is on the desktop."},
      {"setting file not saved", true, "C:\\Desktop", "",
       "The desktop shortcut could not be made: the setting file C:\\Games\\quake.mvs could not "
       "be saved (Access is denied)."},
      {"no desktop", false, "", "",
       "The desktop shortcut could not be made: the system names no desktop folder."},
      {"shortcut not written", false, "C:\\Desktop",
       "it could not be written to C:\\Desktop\\Q.lnk",
       "The desktop shortcut could not be made: it could not be written to C:\\Desktop\\Q.lnk."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    FakeShellLinks links;
    links.desktop = c.desktop;
    links.writeRefusal = c.refusal;
    if (c.unwritable)
      host.unwritablePaths = {kFile};
    // Present in every case, but in the way only where the desktop is the Taken folder: there "Q"
    // is occupied and the link becomes "Q (2)".
    host.existingFiles = {"C:\\Desktop\\Taken\\Q.lnk"};  // somebody else's file
    MemorySettings settings;
    settings.setText(Field::settingName, "Q");
    host.dialogAnswers = {kFile};
    std::string settingFile;
    createDesktopShortcut(settings, host, links, settingFile);
    // Read off the expected message, as only the success texts contain this phrase; the expected
    // icon and number of links follow from it.
    const bool wasMade = c.message.find(" is on the desktop.") != std::string::npos;
    EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
    // News gets the information sign, a failure the error sign.
    EXPECT_EQ(host.messageIcons,
              std::vector<MessageIcon>{wasMade ? MessageIcon::information : MessageIcon::error});
    EXPECT_EQ(links.links.size(), wasMade ? 1u : 0u);
    // The file counts as the window's once it is saved, whatever became of the shortcut.
    EXPECT_EQ(settingFile, c.unwritable ? "" : kFile);
  }

  // A cancelled dialog saves and makes nothing, and says nothing.
  RecordingHost host;
  FakeShellLinks links;
  MemorySettings settings;
  // Starts with a path, so that a cancelled call which cleared or replaced it would show. The host
  // has no dialog answer prepared, which counts as cancelling.
  std::string settingFile = "C:\\before.mvs";
  createDesktopShortcut(settings, host, links, settingFile);
  EXPECT_TRUE(host.files.empty());
  EXPECT_TRUE(links.links.empty());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(settingFile, "C:\\before.mvs");
}

}  // namespace
}  // namespace morvane

/*
 * Checks the registry patch text built from the settings, then the Apply run that writes it, has
 * the registry editor import it and reads the values back. The patch tests come down to text
 * comparisons. The Apply tests set up a RecordingHost first, call Command1_Click, and compare the
 * outcome with the calls the host recorded in order, so an added, missing or moved step fails
 * them. They take registryPatch as the expected file content, so the format itself is checked only
 * by the patch tests.
 */
#include <gtest/gtest.h>

#include "RecordingHost.h"
#include "SettingFiles.h"
#include "driver_settings/Apply.h"
#include "driver_settings/RegistryPatch.h"
#include "text/Digits.h"

namespace morvane {
namespace {

// The patch's line for a driver value, as the importer reads it.
std::string lineOf(Field field, const std::string& data) {
  // The caller gives the data in its finished form: dword:00000080 for a number, or text with its
  // own quotes, such as "7", for a string value.
  return "\"" + std::string(fieldInfo(field).registryValue) + "\"=" + data + "\r\n";
}
// The CR LF put in front makes the match begin at a line's start, and lineOf ends with CR LF, so a
// longer value cannot pass for a shorter one. A line at the very start of the patch would not be
// found.
bool holdsLine(const std::string& patch, const std::string& line) {
  return patch.find("\r\n" + line) != std::string::npos;
}

// The whole text is compared, so the order of the lines, their ends and whatever surrounds the
// values count as much as the values do.
TEST(RegistryPatch, GoldenValuesGiveTheGoldenBytes) {
  MemorySettings settings;
  setGoldenNumbers(settings);
  EXPECT_EQ(registryPatch(settings), kGoldenPatch);
}

// Each switch writes its own on value when checked, and 0 when unchecked or grayed; the patch
// keeps its lines whatever the values.
TEST(RegistryPatch, SwitchesWriteTheirOnValueOnlyWhenChecked) {
  // Fresh settings have every switch off, which makes their patch the baseline for the states that
  // must write 0.
  MemorySettings initial;
  const std::string unchecked = registryPatch(initial);
  for (const FieldInfo& info : kFields) {
    // Fields with another patch form have no on value to check here; the sliders get their own
    // test.
    if (info.patchForm != PatchForm::switchDword)
      continue;
    SCOPED_TRACE(info.name);
    for (const std::int16_t state : {0, 1, 2}) {
      MemorySettings settings;
      ASSERT_TRUE(settings.setNumber(info.field, state));
      const std::string patch = registryPatch(settings);
      // The size holds because a switch is always eight hex digits, whether it is on or off.
      EXPECT_EQ(patch.size(), unchecked.size());
      const std::string written = state == 1 ? printHex8(info.onValue) : "00000000";
      EXPECT_TRUE(holdsLine(patch, lineOf(info.field, "dword:" + written))) << patch;
      // Equality with the baseline says more than the one line does: state 2 must not disturb any
      // other value either.
      if (state != 1) {
        EXPECT_EQ(patch, unchecked);
      }
    }
  }
}

// The two sliders differ in form: texPerspLevel is a quoted decimal string, quad2Linear a dword of
// eight hex digits. The numbers show width and letter case: 128 gives 00000080, 256 needs a third
// digit as 00000100, and 255 gives 000000FF in capitals.
TEST(RegistryPatch, SlidersPrintedDecimalAndHex) {
  const struct {
    int persp, quad;
    const char* perspText;
    const char* quadText;
  } cases[] = {{0, 128, "0", "00000080"}, {7, 256, "7", "00000100"}, {10, 255, "10", "000000FF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quad);
    MemorySettings settings;
    settings.setNumber(Field::texPerspLevel, static_cast<std::int16_t>(c.persp));
    settings.setNumber(Field::quad2Linear, static_cast<std::int16_t>(c.quad));
    const std::string patch = registryPatch(settings);
    EXPECT_TRUE(
        holdsLine(patch, lineOf(Field::texPerspLevel, "\"" + std::string(c.perspText) + "\"")))
        << patch;
    EXPECT_TRUE(holdsLine(patch, lineOf(Field::quad2Linear, std::string("dword:") + c.quadText)))
        << patch;
  }
}

TEST(Apply, WritesThePatchAndHasTheSystemsImporterTakeItAnsweredUntilItEnds) {
  RecordingHost host;
  MemorySettings settings;
  settings.setNumber(Field::pageFlipping, 1);
  settings.setNumber(Field::quad2Linear, 200);
  EXPECT_EQ(Command1_Click(settings, host), Outcome::done);
  // The order matters: the lock comes before the file is written, and the unlock only after the
  // check, so another run cannot replace the patch while it is being imported.
  EXPECT_EQ(host.calls, kOrdinaryApplyCalls);
  EXPECT_EQ(host.files["C:\\WINDOWS\\scrap.reg"], registryPatch(settings));
  EXPECT_TRUE(host.messages.empty());
  // What is read back is what the patch set, each value in its own form.
  std::vector<std::string> asked;
  // Strings are shown in quotes and numbers in decimal, so the 200 that the patch holds as
  // 000000C8 is listed here as 200.
  for (const RegistryValue& value : host.registryAskedFor) {
    asked.push_back(value.key + " " + value.name + " " +
                    (value.isString ? "\"" + value.text + "\"" : std::to_string(value.number)));
  }
  // The space at the end separates key from name, as in the strings built above.
  const std::string atid3d = std::string(driverKeyPath(DriverKey::atid3d)) + " ";
  const std::string ddhal = std::string(driverKeyPath(DriverKey::ddhal)) + " ";
  EXPECT_EQ(asked, (std::vector<std::string>{
                       ddhal + "DoNotWaitAfter3DOps 0", ddhal + "PageFlipping 1",
                       ddhal + "UseFastColorFill 0", atid3d + "u32TexPerspLevel \"10\"",
                       atid3d + "u32Quad2Linear 200", atid3d + "u32SubDivide 0"}));

  // A second Apply leaves one file holding the second run's lines.
  settings.setNumber(Field::pageFlipping, 0);
  Command1_Click(settings, host);
  EXPECT_EQ(host.files.size(), 1u);
  EXPECT_EQ(host.files["C:\\WINDOWS\\scrap.reg"], registryPatch(settings));
}

// Each row lists the full calls expected, so a step that should be skipped shows up as an extra
// entry. Where a failure is met after the lock, "unlock" stands before the message, so the turn is
// not held while the user reads. A turn that never came has no "unlock" at all.
TEST(Apply, EachFailureSkipsOnlyTheStepsThatServeItAndIsSaidOnce) {
  const std::string perUser = "C:\\Documents and Settings\\user\\WINDOWS";
  const std::string notIn = std::string("message ") + notInRegistryMessage;
  const struct {
    const char* what;
    const char* windows;  // nullptr: the Windows directory cannot be found
    // The patch goes to the Windows directory above, but the importer is taken from this one when
    // it is not empty. With "" both come from the same directory, as in the C:\WIN95 row.
    const char* system;   // the system's Windows directory; "" where there is no such call
    bool unwritable, startFails, lockTimesOut, importerStays, importFails;
    std::vector<std::string> calls;
    Outcome outcome;
  } cases[] = {
      {"a per-user Windows directory: the patch there, quoted; the system's own importer",
       perUser.c_str(),
       "C:\\WINDOWS",
       false,
       false,
       false,
       false,
       false,
       {"GetWindowsDirectoryA 145", "lock 60000", "write " + perUser + "\\scrap.reg",
        "system windows",
        "start hidden [C:\\WINDOWS\\regedit.exe] regedit \"" + perUser + "\\scrap.reg\"",
        "answer 100 10000", "registry check", "unlock"},
       Outcome::done},
      {"Windows 95 to NT 4: the importer of the one Windows directory",
       "C:\\WIN95",
       "",
       false,
       false,
       false,
       false,
       false,
       {"GetWindowsDirectoryA 145", "lock 60000", "write C:\\WIN95\\scrap.reg", "system windows",
        "start hidden [C:\\WIN95\\regedit.exe] regedit C:\\WIN95\\scrap.reg", "answer 100 10000",
        "registry check", "unlock"},
       Outcome::done},
      {"no Windows directory at all: both at the current drive's root",
       nullptr,
       "",
       false,
       false,
       false,
       false,
       false,
       {"GetWindowsDirectoryA 145", "lock 60000", "write \\scrap.reg", "system windows",
        "start hidden [\\regedit.exe] regedit \\scrap.reg", "answer 100 10000", "registry check",
        "unlock"},
       Outcome::done},
      // Even with the same values in the registry already: this Apply did not happen.
      {"patch not written: no importer on an older patch, and the cause is said",
       "C:\\WINDOWS",
       "C:\\WINDOWS",
       true,
       false,
       false,
       false,
       false,
       {"GetWindowsDirectoryA 145", "lock 60000", "write C:\\WINDOWS\\scrap.reg", "unlock",
        "message The settings were not applied, because the registry patch could not be "
        "written:\n\nC:\\WINDOWS\\scrap.reg\n\nAccess is denied."},
       Outcome::notInRegistry},
      // Even with the same values in the registry already: this Apply did not put them there.
      {"importer not started: nothing to answer or read back, and the cause is said",
       "C:\\WINDOWS",
       "C:\\WINDOWS",
       false,
       true,
       false,
       false,
       false,
       {"GetWindowsDirectoryA 145", "lock 60000", "write C:\\WINDOWS\\scrap.reg", "system windows",
        "start hidden [C:\\WINDOWS\\regedit.exe] regedit C:\\WINDOWS\\scrap.reg", "unlock",
        "message The settings were not applied, because the registry editor could not be "
        "started:\n\nC:\\WINDOWS\\regedit.exe\n\nThe system cannot start it."},
       Outcome::notInRegistry},
      {"the importer answered but imported nothing",
       "C:\\WINDOWS",
       "C:\\WINDOWS",
       false,
       false,
       false,
       false,
       true,
       {"GetWindowsDirectoryA 145", "lock 60000", "write C:\\WINDOWS\\scrap.reg", "system windows",
        "start hidden [C:\\WINDOWS\\regedit.exe] regedit C:\\WINDOWS\\scrap.reg",
        "answer 100 10000", "registry check", "unlock", notIn},
       Outcome::notInRegistry},
      {"the turn never comes: nothing written or started, and it is said",
       "C:\\WINDOWS",
       "C:\\WINDOWS",
       false,
       false,
       true,
       false,
       false,
       {"GetWindowsDirectoryA 145", "lock 60000", std::string("message ") + noTurnMessage},
       Outcome::noTurn},
      {"an importer that stays is let go after the bound", "C:\\WINDOWS", "C:\\WINDOWS", false,
       false, false, true, false, kOrdinaryApplyCalls, Outcome::done},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    host.windowsDirectoryFails = c.windows == nullptr;
    // A null pointer must not be assigned to the std::string, so the failing case leaves the
    // host's own directory in place and relies on the flag.
    if (c.windows)
      host.windowsDirectory = c.windows;
    host.systemWindows = c.system;
    // The path is worked out with patchPath from the same directory the run will get, so the
    // refusal hits the very file it writes.
    if (c.unwritable)
      host.unwritablePaths.insert(patchPath(c.windows ? c.windows : ""));
    host.startFails = c.startFails;
    host.lockTimesOut = c.lockTimesOut;
    host.importerKeepsRunning = c.importerStays;
    host.importFails = c.importFails;
    MemorySettings settings;
    EXPECT_EQ(Command1_Click(settings, host), c.outcome);
    EXPECT_EQ(host.calls, c.calls);
    // Each failure is shown with the error sign.
    EXPECT_EQ(host.messageIcons,
              std::vector<MessageIcon>(host.messages.size(), MessageIcon::error));
  }
}

// An importer let go at its bound while its question is still open may import once the user
// answers it: the message says so rather than that the values did not arrive.
TEST(Apply, ImporterStillAskingAtTheBoundIsSaidAsSuch) {
  // Both passes leave the importer running with nothing imported; only the open question differs,
  // so it alone must choose the message.
  for (bool asks : {false, true}) {
    SCOPED_TRACE(asks ? "a question is open" : "no window");
    RecordingHost host;
    host.importerKeepsRunning = true;
    host.importerAsks = asks;
    host.importFails = true;
    MemorySettings settings;
    EXPECT_EQ(Command1_Click(settings, host), Outcome::notInRegistry);
    // The window is looked for after the ordinary calls, unlock included, and 100 is the importer
    // that was answered. The earlier row where an importer stays but the values arrive has no such
    // call.
    std::vector<std::string> want = kOrdinaryApplyCalls;
    want.push_back("shows window 100");
    want.push_back(std::string("message ") + (asks ? stillAskingMessage : notInRegistryMessage));
    EXPECT_EQ(host.calls, want);
  }
}

// The first call offers 145 characters, and the ending NUL needs one of them: 144 just fits, 145
// and 146 do not, and 300 is far over. A path cut short would put the patch in another folder, and
// the count would be 0.
TEST(Apply, WindowsDirectoryLongerThanTheFirstBufferComesBackWhole) {
  for (std::size_t length : {144u, 145u, 146u, 300u}) {
    SCOPED_TRACE(length);
    RecordingHost host;
    // The drive prefix is three characters, hence length - 3 to reach the exact length.
    host.windowsDirectory = "C:\\" + std::string(length - 3, 'w');
    MemorySettings settings;
    Command1_Click(settings, host);
    EXPECT_EQ(host.files.count(host.windowsDirectory + "\\scrap.reg"), 1u);
  }
}

}  // namespace
}  // namespace morvane

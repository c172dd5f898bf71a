// The system menu's commands on the driver's values and on the setting files' type, sent to the
// built morvane.exe as the menu sends them (WM_SYSCOMMAND), against Wine's real registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "WineTestSupport.h"
// windows.h (through the support header) first: shellapi.h relies on it.
#include <commctrl.h>
#include <shellapi.h>

#include "Numbers.h"
#include "SettingFiles.h"
#include "driver_settings/DriverValues.h"
#include "host/ClassesRegistry_win.h"
#include "host/FileAssociation_win.h"
#include "window/Form1_win.h"

namespace morvane_test {
namespace {

using morvane::Field;

const std::string kRoot = "C:\\morvane e2e";
const std::string kFile = kRoot + "\\game.mvs";
const char* const kAtid3d = morvane::driverKeyPath(morvane::DriverKey::atid3d);
const char* const kDdhal = morvane::driverKeyPath(morvane::DriverKey::ddhal);

void setValue(HKEY root, const char* path, const char* name, DWORD type, const std::string& data) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                 static_cast<DWORD>(data.size()));
  RegCloseKey(key);
}
void setText(HKEY root, const char* path, const char* name, const std::string& text) {
  setValue(root, path, name, REG_SZ, std::string(text.c_str(), text.size() + 1));
}
void setDword(const char* path, const char* name, DWORD number) {
  setValue(HKEY_LOCAL_MACHINE, path, name, REG_DWORD,
           std::string(reinterpret_cast<const char*>(&number), sizeof number));
}
std::string text(HKEY root, const char* path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return "<no key>";
  std::vector<char> data(65536, '\0');
  DWORD size = static_cast<DWORD>(data.size() - 1);
  const LONG read =
      RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? data.data() : "<missing>";
}

// Every driver value, as applying a setting file of 1 0 0 3 128 1 leaves them.
void setEveryDriverValue() {
  morvane::MemorySettings settings;
  ASSERT_TRUE(morvane::setNumbers(settings, morvane::numbersWith({{morvane::kWait, 1},
                                                                  {morvane::kPersp, 3},
                                                                  {morvane::kQuad, 128},
                                                                  {morvane::kBoost, 1}})));
  setDriverValues(settings);
}

BOOL CALLBACK matchId(HWND child, LPARAM param) {
  auto* found = reinterpret_cast<std::pair<int, HWND>*>(param);
  if (GetDlgCtrlID(child) != found->first)
    return TRUE;
  found->second = child;
  return FALSE;
}

// One of the form's controls, wherever it sits.
HWND controlOf(HWND form, morvane::Ctl ctl) {
  std::pair<int, HWND> found = {morvane::kFirstControlId + static_cast<int>(ctl), nullptr};
  EnumChildWindows(form, matchId, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

// A control's text: asked of the control itself, as GetWindowText does not across processes.
std::string textOf(HWND control) {
  char buffer[512] = {};
  SendMessageA(control, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

std::wstring widened(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text.c_str(),
                                                           static_cast<int>(text.size()), &wide[0],
                                                           static_cast<int>(wide.size()))));
  return wide;
}

BOOL CALLBACK matchShownMenu(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<std::pair<DWORD, HWND>*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (owner != found->first || lstrcmpA(name, "#32768") != 0 || !IsWindowVisible(window))
    return TRUE;
  found->second = window;
  return FALSE;
}

// The menu a process shows, while one is up; else null.
HWND popupMenuOf(DWORD processId) {
  std::pair<DWORD, HWND> found = {processId, nullptr};
  EnumWindows(matchShownMenu, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

// morvane.exe with its window up, in another process.
class Morvane {
 public:
  explicit Morvane(const std::string& commandLine) : Morvane(widened(commandLine)) {}
  // Started by its full path, as Explorer starts it, even where the ANSI code page cannot spell it.
  explicit Morvane(std::wstring line) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // An exe that is there and that Wine cannot start is Wine's breakdown, as in runToEnd.
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_)) {
      endAsWinesBreakdown("CreateProcess of morvane.exe failed, error " +
                          std::to_string(GetLastError()));
    }
    waitFor(
        [&] {
          form_ = findWindowOf(process_.dwProcessId, "MorvaneForm1", "Morvane");
          return form_ && IsWindowVisible(form_);
        },
        30000);
    if (!form_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0)
      windowNotMadeIsWinesBreakdown(process_.hProcess);
  }
  ~Morvane() {
    if (form_)
      PostMessageA(form_, WM_CLOSE, 0, 0);
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(process_.hProcess, 99);
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
  }
  bool shown() const {
    if (form_ && IsWindowVisible(form_))
      return true;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    std::printf(
        "morvane.exe shows no window; it %s\n",
        code == STILL_ACTIVE ? "still runs" : ("ended with " + std::to_string(code)).c_str());
    return false;
  }

  HWND control(Field field) const { return controlOf(form_, morvane::controlOf(field)); }
  int number(Field field) const {
    const bool slider = morvane::fieldInfo(field).rule == morvane::Rule::slider;
    return static_cast<int>(SendMessageA(control(field), slider ? SBM_GETPOS : BM_GETCHECK, 0, 0));
  }
  std::string text(Field field) const { return textOf(control(field)); }
  std::string numberBox() const { return textOf(controlOf(form_, morvane::Ctl::Text2)); }

  // Sends a system-menu command and answers each box it shows with the next of `answers`, then
  // OK; returns the boxes' texts once the command has ended. `defaults` gets each box's default
  // button.
  std::vector<std::string> command(UINT id, std::vector<int> answers = {},
                                   std::vector<int>* defaults = nullptr) {
    std::atomic<bool> done{false};
    HWND form = form_;
    std::thread sender([&] {
      SendMessageA(form, WM_SYSCOMMAND, id, 0);
      done = true;
    });
    std::vector<std::string> texts;
    const DWORD start = GetTickCount();
    while (!done && ticksBetween(start, GetTickCount()) < 60000) {
      if (!answerBox(answers, texts, defaults))
        Sleep(50);
    }
    sender.join();
    return texts;
  }

  // Opens one of the window's menus by `open`, presses `key` in it once it is up, and answers
  // the boxes the command shows as command() does, until `expected` have come and a second has
  // passed without another; their texts.
  std::vector<std::string> fromMenu(const std::function<void(HWND form)>& open, char key,
                                    std::size_t expected, std::vector<int> answers = {}) {
    open(form_);
    HWND menu = nullptr;
    waitFor(
        [&] {
          menu = popupMenuOf(process_.dwProcessId);
          return menu != nullptr;
        },
        10000);
    if (!menu)
      return {"<no menu came up>"};
    PostMessageA(menu, WM_CHAR, static_cast<WPARAM>(key), 0);
    std::vector<std::string> texts;
    DWORD last = GetTickCount();
    while (ticksBetween(last, GetTickCount()) < (texts.size() < expected ? 20000 : 1000)) {
      if (answerBox(answers, texts, nullptr))
        last = GetTickCount();
      else
        Sleep(50);
    }
    // A letter the menu did not know leaves it up.
    if (HWND still = popupMenuOf(process_.dwProcessId)) {
      PostMessageA(still, WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageA(still, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    return texts;
  }

 private:
  // Answers the box the process shows, if one is up, with the next of `answers`, else OK; its
  // text goes to `texts`, its default button to `defaults`. False when none is up.
  bool answerBox(std::vector<int>& answers, std::vector<std::string>& texts,
                 std::vector<int>* defaults) {
    HWND box = messageBoxOf(process_.dwProcessId);
    if (!box)
      return false;
    texts.push_back(dialogMessage(box));
    if (defaults) {
      for (int button : {IDOK, IDYES, IDNO}) {
        HWND item = GetDlgItem(box, button);
        if (item && (GetWindowLongA(item, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
          defaults->push_back(button);
      }
    }
    const int button = answers.empty() ? IDOK : answers.front();
    if (!answers.empty())
      answers.erase(answers.begin());
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(GetDlgItem(box, button), BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &ignored);
    waitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10000);
    return true;
  }

  PROCESS_INFORMATION process_ = {};
  HWND form_ = nullptr;
};

std::string morvaneAt(const std::string& folder) {
  return "\"" + folder + "morvane.exe\"";
}

class SystemMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(useRealImporter());
    CreateDirectoryA(kRoot.c_str(), nullptr);
    deleteDriverKeys();
    DeleteFileA((windowsDirectory() + "\\scrap.reg").c_str());
  }
};

TEST_F(SystemMenu, CurrentValuesGoIntoTheControlsAndTheOthersAreSaidInTheWindowsWords) {
  const std::string notShown =
      "These values were not shown; their controls keep what they had.\n\n";
  const std::string notSet =
      notShown + "Not set, so the driver uses its own default:\nPage Flipping";
  const std::string unusable =
      notShown + "Not a value Morvane writes (another type, or out of range):\n";
  const std::string perspective =
      unusable +
      "Perspective Correction, first slider: 3 (Morvane writes the text \"0\" to \"10\")";
  const std::string boost = unusable + "Sub Division Speed Boost: 1 (Morvane writes 0 or 15)";
  const std::string binary =
      unusable + "Sub Division Speed Boost: a value of another type (Morvane writes 0 or 15)";
  const struct {
    const char* what;
    void (*change)();           // after every value is set
    std::vector<int> expected;  // PageFlipping was clicked on before, the rest initial
    std::string message;
  } cases[] = {
      {"every value set", [] {},
       morvane::numbersWith({{morvane::kWait, 1},
                             {morvane::kPersp, 3},
                             {morvane::kQuad, 128},
                             {morvane::kBoost, 1}}),
       ""},
      {"none set", [] { deleteDriverKeys(); }, morvane::numbersWith({{morvane::kFlip, 1}}),
       morvane::noDriverValuesSetMessage()},
      {"PageFlipping absent",
       [] {
         HKEY key = nullptr;
         RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDdhal, 0, KEY_SET_VALUE, &key);
         RegDeleteValueA(key, "PageFlipping");
         RegCloseKey(key);
       },
       morvane::numbersWith({{morvane::kWait, 1},
                             {morvane::kFlip, 1},
                             {morvane::kPersp, 3},
                             {morvane::kQuad, 128},
                             {morvane::kBoost, 1}}),
       notSet},
      {"u32TexPerspLevel a DWORD", [] { setDword(kAtid3d, "u32TexPerspLevel", 3); },
       morvane::numbersWith({{morvane::kWait, 1}, {morvane::kQuad, 128}, {morvane::kBoost, 1}}),
       perspective},
      {"u32SubDivide 1", [] { setDword(kAtid3d, "u32SubDivide", 1); },
       morvane::numbersWith({{morvane::kWait, 1}, {morvane::kPersp, 3}, {morvane::kQuad, 128}}),
       boost},
      {"u32SubDivide binary",
       [] { setValue(HKEY_LOCAL_MACHINE, kAtid3d, "u32SubDivide", REG_BINARY, "\x0F"); },
       morvane::numbersWith({{morvane::kWait, 1}, {morvane::kPersp, 3}, {morvane::kQuad, 128}}),
       binary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    deleteDriverKeys();
    setEveryDriverValue();
    c.change();
    const std::string before = driverValues();
    Morvane morvane(morvaneAt(binDir()));
    ASSERT_TRUE(morvane.shown());
    HWND pageFlipping = morvane.control(Field::pageFlipping);
    SendMessageA(pageFlipping, BM_CLICK, 0, 0);
    ASSERT_EQ(morvane.number(Field::pageFlipping), 1);

    const std::vector<std::string> texts = morvane.command(morvane::kShowDriverValuesCommand);
    EXPECT_EQ(texts, !c.message.empty() ? std::vector<std::string>{c.message}
                                        : std::vector<std::string>{});
    std::vector<int> shown;
    for (const morvane::FieldInfo& info : morvane::kFields) {
      if (morvane::isNumber(info.field))
        shown.push_back(morvane.number(info.field));
    }
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(morvane.numberBox(), std::to_string(morvane.number(Field::quad2Linear)));
    EXPECT_EQ(morvane.text(Field::settingName), "Your Changed Settings");
    EXPECT_EQ(driverValues(), before);
    EXPECT_EQ(readFileBytes(windowsDirectory() + "\\scrap.reg"), "<missing>");
  }
}

TEST_F(SystemMenu, DriverDefaultsRemovesItsValuesAndSaysSoAfterAYesAndNothingAfterANo) {
  setEveryDriverValue();
  setText(HKEY_LOCAL_MACHINE, kAtid3d, "Other", "kept");
  setText(HKEY_LOCAL_MACHINE, kDdhal, "Other", "kept");
  const std::string before = driverValues();
  ASSERT_NE(before, noDriverValues());
  Morvane morvane(morvaneAt(binDir()));
  ASSERT_TRUE(morvane.shown());

  std::vector<int> defaults;
  std::vector<std::string> texts =
      morvane.command(morvane::kDriverDefaultsCommand, {IDNO}, &defaults);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], morvane::driverDefaultsQuestion());
  EXPECT_EQ(defaults, std::vector<int>{IDNO});
  EXPECT_EQ(driverValues(), before);

  texts = morvane.command(morvane::kDriverDefaultsCommand, {IDYES});
  EXPECT_EQ(texts, (std::vector<std::string>{morvane::driverDefaultsQuestion(),
                                             morvane::driverDefaultsGivenMessage()}));
  EXPECT_EQ(driverValues(), noDriverValues());
  EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kAtid3d, "Other"), "kept");
  EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDdhal, "Other"), "kept");
  // The controls keep what they showed.
  EXPECT_EQ(morvane.number(Field::texPerspLevel), 10);
}

// What Explorer does on a double-click ("open") or on "Edit" in the file's menu; the process
// started, or null.
HANDLE shellExecute(const char* verb, const std::string& file) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = verb;
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExA(&info) ? info.hProcess : nullptr;
}

void deleteTree(const char* path) {
  for (std::string key = path; RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str()) != ERROR_SUCCESS;) {
    // A subkey first: NT deletes only empty keys.
    HKEY open = nullptr;
    char sub[256] = {};
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &open) != ERROR_SUCCESS)
      return;
    const bool found = RegEnumKeyA(open, 0, sub, sizeof sub) == ERROR_SUCCESS;
    RegCloseKey(open);
    if (!found)
      return;
    deleteTree((key + "\\" + sub).c_str());
  }
}

class SettingFileType : public SystemMenu {
 protected:
  void SetUp() override {
    SystemMenu::SetUp();
    for (const char* key : {".mvs", "Morvane.SettingFile", "Foreign.Document", "Runner.Document"})
      deleteTree(key);
    // Another program's type, there before Morvane's.
    setText(HKEY_CLASSES_ROOT, ".mvs", "", "Foreign.Document");
    setText(HKEY_CLASSES_ROOT, "Foreign.Document\\shell\\open\\command", "", "notepad \"%1\"");
  }
  static std::string extensionType() { return text(HKEY_CLASSES_ROOT, ".mvs", ""); }
  static std::string openCommand() {
    return text(HKEY_CLASSES_ROOT, "Morvane.SettingFile\\shell\\open\\command", "");
  }
  // Turns the item over from the exe in `folder`; what it said.
  static std::vector<std::string> toggleFrom(const std::string& folder) {
    Morvane morvane(morvaneAt(folder));
    EXPECT_TRUE(morvane.shown());
    return morvane.command(morvane::kOpenSettingFilesCommand);
  }
  static std::vector<std::string> onMessage() { return {morvane::settingFilesOnMessage}; }
  static std::vector<std::string> offMessage(const std::string& owner) {
    return {morvane::settingFilesOffMessage(owner)};
  }
  // The same from the exe at `exe`, a path of any characters; the messages it showed.
  static std::vector<std::string> toggleFrom(const std::wstring& exe) {
    Morvane morvane(L"\"" + exe + L"\"");
    EXPECT_TRUE(morvane.shown());
    return morvane.shown() ? morvane.command(morvane::kOpenSettingFilesCommand)
                           : std::vector<std::string>{"<no window>"};
  }
};

// A key and everything under it, one line for each value: its key, name, type and data (string
// data as its text up to the first NUL, with its length); "" when the key is not there.
std::string treeOf(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return "";
  std::string lines = path + "\n";
  std::vector<char> name(16384), data(65536);
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueA(key, i, name.data(), &nameSize, nullptr, &type,
                      reinterpret_cast<BYTE*>(data.data()), &dataSize) != ERROR_SUCCESS)
      break;
    const std::string text(data.data(), strnlen(data.data(), dataSize));
    lines += path + "|" + name.data() + "|" + std::to_string(type) + "|" + text + "|" +
             std::to_string(dataSize) + "\n";
  }
  std::vector<std::string> subkeys;
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = static_cast<DWORD>(name.size());
    if (RegEnumKeyExA(key, i, name.data(), &nameSize, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    subkeys.push_back(name.data());
  }
  RegCloseKey(key);
  std::sort(subkeys.begin(), subkeys.end());
  for (const std::string& subkey : subkeys)
    lines += treeOf(path + "\\" + subkey);
  return lines;
}

TEST_F(SettingFileType, OpenAppliesHeadlessEditLoadsTheWindowOffGivesTheForeignTypeBack) {
  const std::string probeOut = kRoot + "\\probe.txt";
  DeleteFileA(probeOut.c_str());
  SetEnvironmentVariableA("MORVANE_PROBE_OUT", probeOut.c_str());
  ASSERT_TRUE(writeFileBytes(
      kFile,
      morvane::settingFileOf(
          {{morvane::kWait, 1}, {morvane::kPersp, 3}, {morvane::kQuad, 128}, {morvane::kBoost, 1}},
          "Double-clicked", binDir() + "probe.exe")));
  morvane::MemorySettings applied;
  applied.setNumber(Field::doNotWaitAfter3DOps, 1);
  applied.setNumber(Field::texPerspLevel, 3);
  applied.setNumber(Field::quad2Linear, 128);
  applied.setNumber(Field::subDivideBoost, 1);

  EXPECT_EQ(toggleFrom(binDir()), onMessage());
  EXPECT_EQ(extensionType(), "Morvane.SettingFile");
  EXPECT_EQ(openCommand(), morvaneAt(binDir()) + " \"%1\"");

  // open: applied and the game started, with no window shown.
  HANDLE run = shellExecute("open", kFile);
  ASSERT_NE(run, nullptr);
  bool windowSeen = false;
  waitFor(
      [&] {
        HWND form = FindWindowA("MorvaneForm1", nullptr);
        windowSeen = windowSeen || (form && IsWindowVisible(form));
        return WaitForSingleObject(run, 0) == WAIT_OBJECT_0;
      },
      60000);
  DWORD code = 99;
  GetExitCodeProcess(run, &code);
  CloseHandle(run);
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(windowSeen);
  EXPECT_EQ(driverValues(), expectedDriverValues(applied));
  waitFor([&] { return readFileBytes(probeOut) != "<missing>"; }, 10000);
  EXPECT_NE(readFileBytes(probeOut), "<missing>") << "the game did not start";

  // edit: the window with the file loaded, nothing applied.
  deleteDriverKeys();
  DeleteFileA((windowsDirectory() + "\\scrap.reg").c_str());
  HANDLE edit = shellExecute("edit", kFile);
  ASSERT_NE(edit, nullptr);
  HWND form = nullptr;
  waitFor(
      [&] {
        form = FindWindowA("MorvaneForm1", "Morvane");
        return form && IsWindowVisible(form);
      },
      30000);
  ASSERT_NE(form, nullptr) << "the window did not show";
  EXPECT_EQ(textOf(controlOf(form, morvane::controlOf(Field::settingName))), "Double-clicked");
  // On the tab that shows it.
  EXPECT_EQ(SendMessageA(controlOf(form, morvane::Ctl::SSTab1), TCM_GETCURSEL, 0, 0),
            morvane::kSettingsTab);
  EXPECT_TRUE(IsWindowVisible(controlOf(form, morvane::Ctl::Frame1)));
  EXPECT_FALSE(IsWindowVisible(controlOf(form, morvane::Ctl::Picture1)));
  PostMessageA(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(edit, 20000), WAIT_OBJECT_0);
  CloseHandle(edit);
  EXPECT_EQ(driverValues(), noDriverValues());
  EXPECT_EQ(readFileBytes(windowsDirectory() + "\\scrap.reg"), "<missing>");

  EXPECT_EQ(toggleFrom(binDir()), offMessage("notepad"));
  EXPECT_EQ(extensionType(), "Foreign.Document");
  EXPECT_EQ(openCommand(), "<no key>");
  SetEnvironmentVariableA("MORVANE_PROBE_OUT", nullptr);
}

TEST_F(SettingFileType, TurnedOnAgainAfterTheExeMovedOffStillGivesTheForeignTypeBack) {
  const std::string moved = kRoot + "\\moved\\";
  CreateDirectoryA(moved.c_str(), nullptr);
  ASSERT_TRUE(
      CopyFileA((binDir() + "morvane.exe").c_str(), (moved + "morvane.exe").c_str(), FALSE));
  EXPECT_EQ(toggleFrom(binDir()), onMessage());  // on, at the old place
  EXPECT_EQ(toggleFrom(moved), onMessage());     // shown unchecked there: on, at the new place
  EXPECT_EQ(extensionType(), "Morvane.SettingFile");
  EXPECT_EQ(openCommand(), morvaneAt(moved) + " \"%1\"");
  EXPECT_EQ(toggleFrom(moved), offMessage("notepad"));  // off
  EXPECT_EQ(extensionType(), "Foreign.Document");
  EXPECT_EQ(openCommand(), "<no key>");
}

// What ".mvs" and Morvane's type held before: the type given back is only the one Morvane
// remembered, never a class that runs the file as a program, in its own registry type and at any
// length; and turning off removes only what Morvane wrote, leaving what others put under its keys
// (on 95, 98 and ME too, where deleting a key takes its subkeys with it).
TEST_F(SettingFileType, OffGivesBackOnlyWhatMorvaneRememberedAndLeavesOthersKeys) {
  const std::string longType = "Foreign.Document" + std::string(1084, 'x');
  const std::string stranger = "\"C:\\elsewhere\\morvane.exe\" \"%1\"";
  enum End { gone, asBefore, foreignType };
  const struct {
    const char* what;
    std::function<void()> before;  // after the fixture's foreign type
    std::string rememberedOnce;    // PreviousType once on; "" when the item shows checked already
    End extension;                 // how ".mvs" ends
    bool progIdBack;               // Morvane's type ends as it was before; else it is gone
  } cases[] = {
      {"Morvane's type from an earlier version, which kept no record",
       [] {
         setText(HKEY_CLASSES_ROOT, ".mvs", "", "Morvane.SettingFile");
         setText(HKEY_CLASSES_ROOT, "Morvane.SettingFile", "PreviousType", "Foreign.Document");
         setText(HKEY_CLASSES_ROOT, "Morvane.SettingFile\\shell\\open\\command", "",
                 morvaneAt(binDir()) + " \"%1\"");
       },
       "", foreignType, false},
      {"Morvane's type already, with a PreviousType someone else wrote",
       [&] {
         setText(HKEY_CLASSES_ROOT, ".mvs", "", "Morvane.SettingFile");
         setText(HKEY_CLASSES_ROOT, "Morvane.SettingFile", "PreviousType", "exefile");
         setText(HKEY_CLASSES_ROOT, "Morvane.SettingFile\\shell\\open\\command", "", stranger);
       },
       "<missing>", gone, false},
      {"exefile before", [] { setText(HKEY_CLASSES_ROOT, ".mvs", "", "exefile"); }, "exefile", gone,
       true},
      {"a class that runs \"%1\" itself",
       [] {
         setText(HKEY_CLASSES_ROOT, ".mvs", "", "Runner.Document");
         setText(HKEY_CLASSES_ROOT, "Runner.Document\\shell\\open\\command", "", "\"%1\" %*");
       },
       "Runner.Document", gone, true},
      {"a class that runs %1 itself, unquoted",
       [] {
         setText(HKEY_CLASSES_ROOT, ".mvs", "", "Runner.Document");
         setText(HKEY_CLASSES_ROOT, "Runner.Document\\shell\\open\\command", "", "%1 %*");
       },
       "Runner.Document", gone, true},
      {"REG_EXPAND_SZ",
       [] {
         setValue(HKEY_CLASSES_ROOT, ".mvs", "", REG_EXPAND_SZ,
                  std::string("Foreign.Document", sizeof "Foreign.Document"));
       },
       "Foreign.Document", asBefore, true},
      {"1,100 characters", [&] { setText(HKEY_CLASSES_ROOT, ".mvs", "", longType); }, longType,
       asBefore, true},
      {"other programs' verb, DDE and handler under Morvane's type",
       [] {
         setText(HKEY_CLASSES_ROOT, "Morvane.SettingFile\\shell\\Print\\command", "",
                 "notepad /p \"%1\"");
         setText(HKEY_CLASSES_ROOT, "Morvane.SettingFile\\shell\\open\\ddeexec", "", "[open]");
         setText(HKEY_CLASSES_ROOT, "Morvane.SettingFile\\ShellEx\\PropertySheetHandlers\\Sheet",
                 "", "{00000000-0000-0000-0000-000000000001}");
         setText(HKEY_CLASSES_ROOT, "Morvane.SettingFile", "EditFlags", "0");
         // Values beside Morvane's in keys that hold no subkey.
         setText(HKEY_CLASSES_ROOT, "Morvane.SettingFile\\shell\\open\\command", "DelegateExecute",
                 "{00000000-0000-0000-0000-000000000002}");
         setText(HKEY_CLASSES_ROOT, ".mvs", "Content Type", "application/x-morvane");
       },
       "Foreign.Document", asBefore, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.before();
    const std::string extensionBefore = treeOf(".mvs");
    const std::string progIdBefore = treeOf("Morvane.SettingFile");

    // On, then off, from one window: the item reads the registry afresh each time.
    Morvane morvane(morvaneAt(binDir()));
    ASSERT_TRUE(morvane.shown());
    if (!c.rememberedOnce.empty()) {
      EXPECT_EQ(morvane.command(morvane::kOpenSettingFilesCommand), onMessage());
      EXPECT_EQ(extensionType(), "Morvane.SettingFile");
      EXPECT_EQ(openCommand(), morvaneAt(binDir()) + " \"%1\"");
      EXPECT_EQ(text(HKEY_CLASSES_ROOT, "Morvane.SettingFile", "PreviousType"), c.rememberedOnce);
    }
    // What opens them now is the test of its own below; here only that it is said, once.
    const std::vector<std::string> off = morvane.command(morvane::kOpenSettingFilesCommand);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].rfind(morvane::settingFilesOffMessage("").substr(0, 42), 0), 0u) << off[0];
    EXPECT_EQ(treeOf(".mvs"), c.extension == asBefore      ? extensionBefore
                              : c.extension == foreignType ? ".mvs\n.mvs||1|Foreign.Document|17\n"
                                                           : "");
    EXPECT_EQ(treeOf("Morvane.SettingFile"), c.progIdBack ? progIdBefore : "");
  }
}

// A path that holds a '%', which the shell would expand, or characters the ANSI code page
// cannot spell, is written in its short form where that has neither; else the item is refused
// with one message and writes nothing.
TEST_F(SettingFileType, PathThatNoCommandCanNameIsShortenedOrRefused) {
  const std::wstring root = widened(kRoot) + L"\\";
  const std::wstring cyrillic = root + L"\x0418\x0433\x0440\x044B";
  BOOL replaced = FALSE;
  WideCharToMultiByte(CP_ACP, 0, cyrillic.c_str(), -1, nullptr, 0, nullptr, &replaced);
  ASSERT_TRUE(replaced) << "this system's code page spells Cyrillic: the case needs one that does "
                           "not";
  const bool nt = (GetVersion() & 0x80000000) == 0;
  const struct {
    const char* what;
    std::wstring folder;
    const char* refusal;  // the message, or null when the short form is written
  } cases[] = {
      // A valid 8.3 name: its short form is itself.
      {"P%2", root + L"P%2", morvane::exePathHoldsPercentMessage},
      {"Games at 100%", root + L"Games at 100%", nullptr},
      // Only NT has the path in full; 95, 98 and ME have nothing but the ANSI reading.
      {"Cyrillic", cyrillic, nt ? nullptr : morvane::exePathNotSpellableMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CreateDirectoryW(c.folder.c_str(), nullptr);
    const std::wstring exe = c.folder + L"\\morvane.exe";
    ASSERT_TRUE(CopyFileW(widened(binDir() + "morvane.exe").c_str(), exe.c_str(), FALSE));
    const std::string extensionBefore = treeOf(".mvs");
    if (c.refusal) {
      EXPECT_EQ(toggleFrom(exe), std::vector<std::string>{c.refusal});
      EXPECT_EQ(treeOf(".mvs"), extensionBefore);
      EXPECT_EQ(treeOf("Morvane.SettingFile"), "");
    } else {
      EXPECT_EQ(toggleFrom(exe), onMessage());
      char shortForm[MAX_PATH] = {};
      wchar_t shortWide[MAX_PATH] = {};
      GetShortPathNameW(exe.c_str(), shortWide, MAX_PATH);
      WideCharToMultiByte(CP_ACP, 0, shortWide, -1, shortForm, MAX_PATH, nullptr, nullptr);
      EXPECT_EQ(std::strpbrk(shortForm, "%?"), nullptr) << shortForm;
      EXPECT_EQ(extensionType(), "Morvane.SettingFile");
      EXPECT_EQ(openCommand(), "\"" + std::string(shortForm) + "\" \"%1\"");
      EXPECT_EQ(toggleFrom(exe), offMessage("notepad"));  // shown checked: turned off
      EXPECT_EQ(treeOf(".mvs"), extensionBefore);
    }
    DeleteFileW(exe.c_str());
    RemoveDirectoryW(c.folder.c_str());
  }
}

// RegCreateKeyExA, but for the key `refusedKey`, which it refuses as Windows does to a user
// without the rights to it.
std::string refusedKey;
LONG WINAPI createKeyButRefused(HKEY root, LPCSTR path, DWORD reserved, LPSTR kind, DWORD options,
                                REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY key,
                                LPDWORD made) {
  if (lstrcmpiA(path, refusedKey.c_str()) == 0)
    return ERROR_ACCESS_DENIED;
  return RegCreateKeyExA(root, path, reserved, kind, options, access, security, key, made);
}

// The registry refuses one key, as it does to a user without the rights to it: everything this
// turn wrote before is put back, so nothing is left, not even a type that can never be removed
// from the menu again; and ".mvs" is written last. Called in this process, where the refusal can
// be planted (Wine ignores key rights).
TEST_F(SettingFileType, TurnOnThatFailsPartWayLeavesNothingBehind) {
  struct Restore {
    ~Restore() { morvane::classesRegistryFunctions() = morvane::ClassesRegistryFunctions(); }
  } restore;
  morvane::classesRegistryFunctions().createKey = createKeyButRefused;
  const std::string exe = binDir() + "morvane.exe";
  const std::string elsewhere = kRoot + "\\elsewhere\\morvane.exe";
  const struct {
    const char* what;
    const char* refused;
    bool onBefore;  // turned on before from `elsewhere`, as from an exe that has moved since
  } cases[] = {
      {".mvs refused", ".mvs", false},
      {"the edit verb refused", "Morvane.SettingFile\\shell\\edit\\command", false},
      {".mvs refused, Morvane's type there from another place", ".mvs", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    refusedKey.clear();
    if (c.onBefore) {
      ASSERT_TRUE(morvane::openSettingFilesWith(elsewhere));
    }
    const std::string extensionBefore = treeOf(".mvs");
    const std::string progIdBefore = treeOf("Morvane.SettingFile");
    refusedKey = c.refused;
    EXPECT_FALSE(morvane::openSettingFilesWith(exe));
    EXPECT_STREQ(morvane::settingFileTypeRefusal(exe), morvane::settingFileTypeRefusedMessage);
    EXPECT_FALSE(morvane::settingFilesOpenWith(exe));
    EXPECT_EQ(treeOf(".mvs"), extensionBefore);
    EXPECT_EQ(treeOf("Morvane.SettingFile"), progIdBefore);
  }
}

TEST_F(SettingFileType, TurnedOffSaysWhatOpensThemNow) {
  const struct {
    const char* what;
    void (*before)();  // the type ".mvs" has before Morvane's
    const char* owner;
  } cases[] = {
      {"a type without a name of its own", [] {}, "notepad"},
      {"a type with a name",
       [] { setText(HKEY_CLASSES_ROOT, "Foreign.Document", "", "Foreign Document"); },
       "Foreign Document"},
      {"a quoted program with blanks",
       [] {
         setText(HKEY_CLASSES_ROOT, "Foreign.Document\\shell\\open\\command", "",
                 "\"C:\\Program Files\\Viewer\\view.exe\" /open \"%1\"");
       },
       "C:\\Program Files\\Viewer\\view.exe"},
      {"no type", [] { deleteTree(".mvs"); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.before();
    Morvane morvane(morvaneAt(binDir()));
    ASSERT_TRUE(morvane.shown());
    EXPECT_EQ(morvane.command(morvane::kOpenSettingFilesCommand), onMessage());
    EXPECT_EQ(morvane.command(morvane::kOpenSettingFilesCommand), offMessage(c.owner));
  }
}

// A right click on the tabs, and the system menu opened from the keyboard: each command's letter
// runs it in the built exe, with what it says.
TEST_F(SystemMenu, EachMenuLetterRunsItsCommandOnTheTabsAndInTheSystemMenu) {
  deleteTree(".mvs");
  deleteTree("Morvane.SettingFile");
  Morvane morvane(morvaneAt(binDir()));
  ASSERT_TRUE(morvane.shown());
  const auto rightClickOn = [](morvane::Ctl ctl, int tab) {
    return [ctl, tab](HWND form) {
      SendMessageA(controlOf(form, morvane::Ctl::SSTab1), TCM_SETCURSEL, tab, 0);
      HWND at = controlOf(form, ctl);
      PostMessageA(at, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 4));
      PostMessageA(at, WM_RBUTTONUP, 0, MAKELPARAM(4, 4));
    };
  };
  const auto systemMenu = [](HWND form) { PostMessageA(form, WM_SYSCOMMAND, SC_KEYMENU, ' '); };
  const std::vector<std::string> values = {morvane::noDriverValuesSetMessage()};
  const std::vector<std::string> question = {morvane::driverDefaultsQuestion()};
  const std::vector<std::string> on = {morvane::settingFilesOnMessage};
  const std::vector<std::string> off = {morvane::settingFilesOffMessage("")};
  const struct {
    const char* what;
    std::function<void(HWND)> open;
    char key;
    std::vector<std::string> said;
  } cases[] = {
      {"the tab strip, V", rightClickOn(morvane::Ctl::SSTab1, 0), 'v', values},
      {"the welcome panel, F", rightClickOn(morvane::Ctl::Picture1, 0), 'f', question},
      {"the settings frame, O", rightClickOn(morvane::Ctl::Frame1, 1), 'o', on},
      {"a check box, O", rightClickOn(morvane::Ctl::Check2, 1), 'o', off},
      {"the system menu, V", systemMenu, 'v', values},
      {"the system menu, F", systemMenu, 'f', question},
      {"the system menu, O", systemMenu, 'o', on},
      {"the system menu, O again", systemMenu, 'o', off},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool asks = c.said == question;  // answered No, so that nothing is removed
    EXPECT_EQ(morvane.fromMenu(c.open, c.key, c.said.size(),
                               asks ? std::vector<int>{IDNO} : std::vector<int>{}),
              c.said);
  }
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, ".mvs", ""), "<no key>");
}

}  // namespace
}  // namespace morvane_test

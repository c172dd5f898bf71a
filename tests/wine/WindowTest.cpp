// Form1 itself, driven by the messages a user's actions produce.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: commctrl.h relies on it.
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "LinkFiles.h"
#include "RecordingHost.h"
#include "SettingFiles.h"
#include "WineTestSupport.h"
#include "driver_settings/Apply.h"
#include "driver_settings/DriverValues.h"
#include "host/Compat_win.h"
#include "host/Host_win.h"
#include "setting_files/SettingFile.h"
#include "window/Form1_win.h"

namespace morvane {
namespace {

using morvane_test::readFileBytes;
using morvane_test::waitFor;

// A file for a test to write, on the prefix's own drive C: rather than beside the exes, which
// several prefixes share when tests run in each of them side by side.
std::string scratchFile(const char* name) {
  CreateDirectoryA("C:\\morvane window", nullptr);
  return std::string("C:\\morvane window\\") + name;
}

std::string textOf(HWND window) {
  char buffer[512] = {};
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

// Runs the form's message loop for a while, as WinMain's loop would.
void pump(Form1& form, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  MSG message;
  while (GetTickCount() - start < milliseconds) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (form.translate(message))
        continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
}

// Pumps as pump does until `done` holds, for at most `milliseconds`; true if it did.
bool pumpUntil(Form1& form, const std::function<bool()>& done, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= milliseconds)
      return false;
    pump(form, 20);
  }
  return true;
}

void pressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT down = {};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    inputs.push_back(down);
  }
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT up = {};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *--it;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The real host needs the window as owner of its message boxes and dialogs; a fake does not.
void ownBy(Win32Host& host, HWND window) {
  host.setOwner(window);
}
void ownBy(Host&, HWND) {}

// Form1 made and shown as WinMain makes it, over the host it is given.
template <class HostType>
class FormWith : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the check's own message is built, which may call the system too.
    const bool made = form_.create(GetModuleHandleA(nullptr));
    const DWORD error = GetLastError();
    ASSERT_TRUE(made) << "the window was not made; the last error was " << error;
    ownBy(host_, form_.window());
    form_.show();
    pump(form_, 100);
  }
  HWND c(Ctl id) { return form_.control(id); }
  void click(Ctl id) { SendMessageA(c(id), BM_CLICK, 0, 0); }
  // Replaces a box's whole text in one edit, as pasting over a selection does.
  void paste(Ctl id, const std::string& text) {
    SendMessageA(c(id), EM_SETSEL, 0, -1);
    SendMessageA(c(id), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void selectTab(int tab) { SendMessageA(c(Ctl::SSTab1), TCM_SETCURSEL, tab, 0); }
  // A scroll bar reports to the window it sits in, with itself as lParam.
  void scroll(Ctl id, int code, int position = 0) {
    SendMessageA(GetParent(c(id)), WM_HSCROLL, MAKEWPARAM(code, position),
                 reinterpret_cast<LPARAM>(c(id)));
  }
  int position(Ctl id) { return static_cast<int>(SendMessageA(c(id), SBM_GETPOS, 0, 0)); }
  int check(Ctl id) { return static_cast<int>(SendMessageA(c(id), BM_GETCHECK, 0, 0)); }

  HostType host_;
  Form1 form_{host_};
};

using Window = FormWith<RecordingHost>;

// Check1 grayed, Check2 on, Check3 off, HScroll1 4, HScroll2 200, Check4 on.
const Changes kDroppedNumbers = {{kWait, 2},   {kFlip, 1},  {kPersp, 4},
                                 {kQuad, 200}, {kBoost, 1}, {Field::putBack, 1}};

struct Expected {
  Ctl id;
  const char* text;
  int value;  // check state or slider position; -1 where there is none
};

TEST_F(Window, EveryControlStartsWithItsTextValueAndPlace) {
  const Expected table[] = {
      {Ctl::Command6, "Run App", -1},
      {Ctl::Command1, "Apply", -1},
      {Ctl::Command2, "Close", -1},
      {Ctl::Label8, "Morvane", -1},
      {Ctl::Label2, "Here is where you save && load settings for certain applications", -1},
      {Ctl::Label3, "Setting Name :", -1},
      {Ctl::Combo1, "Your Changed Settings", -1},
      {Ctl::Command3, "Save Setting File", -1},
      {Ctl::Command4, "Load Setting File", -1},
      {Ctl::Label4, "Application to run (if any)", -1},
      {Ctl::Text1, "", -1},
      {Ctl::Command5, "...", -1},
      {Ctl::Check5, "&Put these values back when the game ends", 0},
      {Ctl::Check1, "Do not wait after doing 3D operations", 0},
      {Ctl::Check2,
       "Page Flipping - Faster but may not work in all programs or may flicker too much", 0},
      {Ctl::Check3, "Use Fast Colour Fills", 0},
      {Ctl::Label6, "F A S T", -1},
      {Ctl::Label12, "S L O W", -1},
      {Ctl::Label14, "S L O W", -1},
      {Ctl::Label15, "F A S T", -1},
      {Ctl::Text2, "0", -1},
      {Ctl::Check4, "Sub Division Speed Boost (Not very much)", 0},
      {Ctl::HScroll1, "", 10},
      {Ctl::HScroll2, "", 0},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(testing::Message() << "row " << static_cast<int>(e.id) << ", " << e.text);
    ASSERT_NE(c(e.id), nullptr);
    EXPECT_EQ(textOf(c(e.id)), e.text);
    if (e.value >= 0) {
      const bool slider = entryOf(e.id).kind == Kind::scroll;
      EXPECT_EQ(slider ? position(e.id) : check(e.id), e.value);
    }
  }
  EXPECT_EQ(textOf(c(Ctl::Label9)).rfind("This application allows you to change settings", 0), 0u);
  EXPECT_EQ(textOf(c(Ctl::Label13)).rfind("The next setting directly affects", 0), 0u);

  // Every windowed control of the table stands where the table puts it, scaled for the DPI: its
  // size, and its place within its container's client area. A control on a tab page is placed
  // from the tab control's corner, as the layout was drawn, wherever the page itself begins.
  // Where a label's text needs more room than the table gives it, the label is wider or taller
  // and what follows it lower, and its containers taller (the texts' own test checks that each
  // fits); nothing moves up or sideways, and nothing else changes size.
  const int dpi = form_.dpi();
  const auto px = [dpi](int twips) { return MulDiv(twips, dpi, kTwipsPerInch); };
  RECT tab;
  GetWindowRect(c(Ctl::SSTab1), &tab);
  for (int i = 0; i < kControlCount; ++i) {
    const ControlEntry& entry = kControls[i];
    if (entry.kind == Kind::image)
      continue;  // windowless
    SCOPED_TRACE(testing::Message() << "row " << i << ", " << entry.text);
    HWND window = c(entry.id);
    ASSERT_NE(window, nullptr);
    RECT rect;
    GetWindowRect(window, &rect);
    POINT origin = {0, 0};
    if (isPage(entry.container)) {
      origin = {tab.left, tab.top};
    } else {
      ClientToScreen(GetParent(window), &origin);
    }
    OffsetRect(&rect, -origin.x, -origin.y);
    const RECT drawn = {px(entry.left), px(entry.top), px(entry.left + entry.width),
                        px(entry.top + entry.height)};
    EXPECT_GE(rect.top, drawn.top);
    if (entry.kind == Kind::label) {
      EXPECT_LE(rect.left, drawn.left);
      EXPECT_GE(rect.right, drawn.right);
      EXPECT_GE(rect.bottom - rect.top, drawn.bottom - drawn.top);
      continue;
    }
    EXPECT_EQ(rect.left, drawn.left);
    EXPECT_EQ(rect.right, drawn.right);
    const bool holdsOthers =
        entry.kind == Kind::tab || entry.kind == Kind::panel || entry.kind == Kind::frame;
    if (holdsOthers) {
      EXPECT_GE(rect.bottom - rect.top, drawn.bottom - drawn.top);
    } else if (entry.kind != Kind::combo) {  // a combo box's height includes its list
      EXPECT_EQ(rect.bottom - rect.top, drawn.bottom - drawn.top);
    }
  }

  // The window: its caption, a system menu ending in its own commands but no other box, off the
  // taskbar, its client area, Welcome first.
  EXPECT_EQ(textOf(form_.window()), "Morvane");
  const LONG style = GetWindowLongA(form_.window(), GWL_STYLE);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  HMENU menu = GetSystemMenu(form_.window(), FALSE);
  const struct {
    UINT id;
    const char* text;
  } commands[] = {
      {kCreateShortcutCommand, "Create &Desktop Shortcut..."},
      {kShowDriverValuesCommand, "Show Current Driver &Values"},
      {kDriverDefaultsCommand, "Driver De&faults..."},
      {kOpenSettingFilesCommand, "&Open Setting Files with Morvane"},
  };
  const int count = static_cast<int>(sizeof commands / sizeof commands[0]);
  const int items = GetMenuItemCount(menu);
  ASSERT_GE(items, count + 1);
  EXPECT_EQ(GetMenuState(menu, items - count - 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  for (int i = 0; i < count; ++i) {
    const int at = items - count + i;
    char text[64] = {};
    GetMenuStringA(menu, at, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(GetMenuItemID(menu, at), commands[i].id);
    EXPECT_STREQ(text, commands[i].text);
  }
  EXPECT_NE(GetWindow(form_.window(), GW_OWNER), nullptr);
  RECT client;
  GetClientRect(form_.window(), &client);
  EXPECT_EQ(client.right, px(kFormWidth));
  EXPECT_GE(client.bottom, px(kFormHeight));
  EXPECT_EQ(form_.selectedTab(), 0);
  EXPECT_TRUE(IsWindowVisible(c(Ctl::Label9)));
  EXPECT_FALSE(IsWindowVisible(c(Ctl::Check1)));
}

TEST_F(Window, NumberBoxAndSliderFollowEachOther) {
  selectTab(2);
  paste(Ctl::Text2, "");
  for (char digit : std::string("128")) {  // each key on the way moves the slider
    SendMessageA(c(Ctl::Text2), WM_CHAR, digit, 0);
    EXPECT_EQ(textOf(c(Ctl::Text2)), std::to_string(position(Ctl::HScroll2)));
  }
  EXPECT_EQ(position(Ctl::HScroll2), 128);
  for (const char* typed : {"300", "letters", "", "-1"}) {
    SCOPED_TRACE(typed);
    paste(Ctl::Text2, typed);
    EXPECT_EQ(position(Ctl::HScroll2), 128);
    EXPECT_EQ(textOf(c(Ctl::Text2)), typed);  // the box keeps what was typed
  }
  // Dragging updates the box at every step; arrows and the track move by one.
  for (int step : {40, 41, 42}) {
    scroll(Ctl::HScroll2, SB_THUMBTRACK, step);
    EXPECT_EQ(textOf(c(Ctl::Text2)), std::to_string(step));
  }
  scroll(Ctl::HScroll2, SB_THUMBPOSITION, 42);
  scroll(Ctl::HScroll2, SB_LINERIGHT);
  EXPECT_EQ(textOf(c(Ctl::Text2)), "43");
  scroll(Ctl::HScroll2, SB_PAGELEFT);
  scroll(Ctl::HScroll2, SB_PAGELEFT);
  EXPECT_EQ(position(Ctl::HScroll2), 41);
  EXPECT_EQ(textOf(c(Ctl::Text2)), "41");
  scroll(Ctl::HScroll2, SB_RIGHT);
  EXPECT_EQ(textOf(c(Ctl::Text2)), "256");
  scroll(Ctl::HScroll2, SB_LINERIGHT);  // already at the end
  EXPECT_EQ(position(Ctl::HScroll2), 256);

  // HScroll1 changes nothing else.
  scroll(Ctl::HScroll1, SB_LINELEFT);
  EXPECT_EQ(position(Ctl::HScroll1), 9);
  EXPECT_EQ(position(Ctl::HScroll2), 256);
  EXPECT_EQ(textOf(c(Ctl::Text2)), "256");
  // The rule refuses before the control could clamp.
  EXPECT_FALSE(form_.setNumber(Field::texPerspLevel, 11));
  EXPECT_FALSE(form_.setNumber(Field::quad2Linear, 257));
  EXPECT_FALSE(form_.setNumber(Field::quad2Linear, -1));
  EXPECT_EQ(position(Ctl::HScroll1), 9);
  EXPECT_EQ(position(Ctl::HScroll2), 256);
}

// The face a control's font asks for and the face the system gave it.
std::pair<std::string, std::string> facesOf(HWND control) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  LOGFONTA asked = {};
  GetObjectA(font, sizeof asked, &asked);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  char given[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof given, given);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {asked.lfFaceName, given};
}

TEST_F(Window, EveryFaceAskedForIsOneOfWinesOwnNotALinuxSubstitute) {
  // A Linux substitute has other metrics, so labels lose lines.
  const struct {
    Ctl control;
    const char* face;
  } cases[] = {
      {Ctl::Label8, "Tahoma"},         // bold, 8.25 point
      {Ctl::Label9, "Tahoma"},         // 8.25 point
      {Ctl::Label1, "Tahoma"},         // 6.75 point
      {Ctl::Check2, "MS Sans Serif"},  // the dialog font, on every other control
      {Ctl::Text2, "MS Sans Serif"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << "row " << static_cast<int>(row.control));
    EXPECT_EQ(facesOf(c(row.control)).first, row.face);
  }
  for (int i = 0; i < kControlCount; ++i) {
    HWND control = c(kControls[i].id);
    if (!control || !SendMessageA(control, WM_GETFONT, 0, 0))
      continue;  // no text of its own
    SCOPED_TRACE(testing::Message() << "row " << i << ", " << kControls[i].text);
    const auto faces = facesOf(control);
    EXPECT_EQ(faces.second, faces.first);
  }
}

TEST_F(Window, NumberBoxShowsTheSlidersValueOnceTheUserMovesOn) {
  selectTab(2);
  ASSERT_TRUE(form_.setNumber(Field::quad2Linear, 128));
  const struct {
    const char* typed;
    int slider;         // where the slider stands after the typing
    const char* shown;  // what the box shows after Tab has taken the focus away
  } cases[] = {
      {"2567", 128, "128"}, {"1e2", 128, "128"}, {"abc", 128, "128"},
      {"", 128, "128"},     {"77", 77, "77"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.typed);
    SetFocus(c(Ctl::Text2));
    paste(Ctl::Text2, row.typed);
    pump(form_, 50);
    EXPECT_EQ(textOf(c(Ctl::Text2)), row.typed);  // typing stays free while the box has the focus
    pressKeys({VK_TAB});
    pump(form_, 150);
    ASSERT_NE(GetFocus(), c(Ctl::Text2));
    EXPECT_EQ(position(Ctl::HScroll2), row.slider);
    EXPECT_EQ(textOf(c(Ctl::Text2)), row.shown);
  }

  // A long paste is cut at the box's limit at once.
  SetFocus(c(Ctl::Text2));
  paste(Ctl::Text2, std::string(100000, '1'));
  EXPECT_EQ(textOf(c(Ctl::Text2)), std::string(kNumberBoxLimit, '1'));
  EXPECT_EQ(position(Ctl::HScroll2), 77);
}

TEST_F(Window, CheckBoxClicksToggleAndCheckAGrayedBox) {
  selectTab(1);
  click(Ctl::Check1);
  EXPECT_EQ(check(Ctl::Check1), BST_CHECKED);
  click(Ctl::Check1);
  EXPECT_EQ(check(Ctl::Check1), BST_UNCHECKED);
  ASSERT_TRUE(form_.setNumber(Field::pageFlipping, 2));
  EXPECT_EQ(check(Ctl::Check2), BST_INDETERMINATE);
  click(Ctl::Check2);
  EXPECT_EQ(check(Ctl::Check2), BST_CHECKED);
  // The put-back's box by its access key, as by a click; it is never grayed.
  pressKeys({VK_MENU, 'P'});
  pump(form_, 200);
  EXPECT_EQ(check(Ctl::Check5), BST_CHECKED);
  pressKeys({VK_MENU, 'P'});
  pump(form_, 200);
  EXPECT_EQ(check(Ctl::Check5), BST_UNCHECKED);
  EXPECT_FALSE(form_.setNumber(Field::putBack, 2));
}

bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// A menu item's access key: the letter after its single '&', in lower case; 0 for none.
char accessKeyOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '&' && text[i + 1] == '&') {
      ++i;
    } else if (text[i] == '&') {
      const char key = text[i + 1];
      return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key;
    }
  }
  return 0;
}

// A menu's items as "<id> <text>", with " (checked)" where they are.
std::vector<std::string> itemsOf(HMENU menu) {
  std::vector<std::string> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[128] = {};
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
    if (state & MF_SEPARATOR)
      continue;
    items.push_back(std::to_string(GetMenuItemID(menu, i)) + " " + text +
                    ((state & MF_CHECKED) ? " (checked)" : ""));
  }
  return items;
}

TEST_F(Window, EverySystemMenuItemHasALetterOfItsOwn) {
  HMENU menu = GetSystemMenu(form_.window(), FALSE);
  std::vector<std::string> faults;
  std::map<char, std::string> taken;
  for (const std::string& item : itemsOf(menu)) {
    const char key = accessKeyOf(item);
    if (!key)
      faults.push_back(item + ": no letter");
    else if (!taken.emplace(key, item).second)
      faults.push_back(item + ": '" + key + "' is " + taken[key] + "'s too");
  }
  EXPECT_EQ(faults, std::vector<std::string>{});
  for (const MenuCommand& command : kMenuCommands) {
    char text[128] = {};
    GetMenuStringA(menu, command.id, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, command.text);
  }
}

// The player at a menu of the form: once it is up, presses `key` in it, and Esc when the menu
// did not know the key and stayed up. Run by a timer on the form's own thread, whose menu loop
// dispatches it, so that nothing but that thread touches the menu.
struct MenuPlayer {
  char key = 0;
  HWND menu = nullptr;
  DWORD pressedAt = 0;
};
MenuPlayer menuPlayer;
void CALLBACK playMenu(HWND, UINT, UINT_PTR, DWORD) {
  MenuPlayer& player = menuPlayer;
  if (!player.menu) {
    HWND found = morvane_test::findWindowOf(GetCurrentProcessId(), "#32768", nullptr);
    if (!found || !IsWindowVisible(found))
      return;
    player.menu = found;
    player.pressedAt = GetTickCount();
    PostMessageA(found, WM_CHAR, static_cast<WPARAM>(player.key), 0);
  } else if (IsWindowVisible(player.menu) &&
             morvane_test::ticksBetween(player.pressedAt, GetTickCount()) > 5000) {
    PostMessageA(player.menu, WM_KEYDOWN, VK_ESCAPE, 0);
    player.pressedAt = GetTickCount();
  }
}

// The items of the menus the form is about to show, read on the form's own thread as the menu
// tells its owner (WM_INITMENUPOPUP), while the form's procedure is wrapped in this one.
WNDPROC formProcedure = nullptr;
std::vector<std::string> itemsShown;
LRESULT CALLBACK recordingMenus(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITMENUPOPUP)
    itemsShown = itemsOf(reinterpret_cast<HMENU>(w));
  return CallWindowProcA(formProcedure, window, message, w, l);
}

// A right click anywhere on the tabs brings up the driver's and the file type's commands under
// the system menu's own ids and texts; a letter in it runs the command as the system menu would.
TEST_F(Window, RightClickOnTheTabsOffersTheSystemMenusCommands) {
  const struct {
    const char* where;
    int tab;
    Ctl control;  // clicked with the right button, or, for Shift+F10, focused
    bool keyboard;
    char key;
    std::string said;
  } cases[] = {
      {"the tab strip", 0, Ctl::SSTab1, false, 'v',
       std::string("message ") + noDriverValuesSetMessage()},
      {"the welcome panel", 0, Ctl::Picture1, false, 'f',
       std::string("ask ") + driverDefaultsQuestion()},
      {"the settings frame", 1, Ctl::Frame1, false, 'v',
       std::string("message ") + noDriverValuesSetMessage()},
      {"a check box", 1, Ctl::Check2, false, 'f', std::string("ask ") + driverDefaultsQuestion()},
      {"Shift+F10 on a check box", 1, Ctl::Check2, true, 'v',
       std::string("message ") + noDriverValuesSetMessage()},
  };
  std::vector<std::string> expected;
  for (const MenuCommand& command : kMenuCommands) {
    if (command.onTabs)
      expected.push_back(std::to_string(command.id) + " " + command.text);
  }
  formProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(form_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingMenus)));
  for (const auto& spot : cases) {
    SCOPED_TRACE(spot.where);
    selectTab(spot.tab);
    host_.calls.clear();
    itemsShown.clear();
    menuPlayer = MenuPlayer{spot.key};
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, playMenu);
    if (spot.keyboard) {
      SetFocus(c(spot.control));
      pressKeys({VK_SHIFT, VK_F10});
    } else {
      PostMessageA(c(spot.control), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 4));
      PostMessageA(c(spot.control), WM_RBUTTONUP, 0, MAKELPARAM(4, 4));
    }
    // What the player is shown: questions and messages.
    const auto said = [&] {
      std::vector<std::string> shown;
      for (const std::string& call : host_.calls) {
        if (startsWith(call, "ask ") || startsWith(call, "message "))
          shown.push_back(call);
      }
      return shown;
    };
    pumpUntil(
        form_, [&] { return !said().empty(); }, 15000);
    KillTimer(nullptr, timer);
    pump(form_, 100);
    EXPECT_EQ(itemsShown, expected);
    EXPECT_EQ(said(), std::vector<std::string>{spot.said});
  }
  SetWindowLongPtrA(form_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(formProcedure));
}

// The caption of the tab a control stands on.
std::string tabOf(const ControlEntry& entry) {
  Container in = entry.container;
  while (!isPage(in)) {
    for (const ControlEntry& container : kControls) {
      if (container.provides == in && container.kind != Kind::tab) {
        in = container.container;
        break;
      }
    }
  }
  for (const Page& page : kPages) {
    if (page.container == in)
      return page.caption;
  }
  return "";
}

// The messages that name a driver value use the window's own words for it: the start of its
// check box's text, or its slider's tab.
TEST(WindowWords, DriverValuesAreNamedInTheWindowsOwnWords) {
  for (const FieldInfo& info : kFields) {
    if (!isDriverValue(info))
      continue;
    const ControlEntry& holder = entryOf(controlOf(info.field));
    if (holder.kind == Kind::check)
      EXPECT_TRUE(startsWith(holder.text, info.label)) << info.label << " / " << holder.text;
    else
      EXPECT_TRUE(startsWith(info.label, tabOf(holder))) << info.label << " / " << tabOf(holder);
  }
}

TEST_F(Window, SaveAndLoadThroughTheWindowAndCancelledDialogsChangeNothing) {
  selectTab(1);
  const std::string file = settingFileOf(kDroppedNumbers, "Quake", "C:\\q\\q.exe");
  host_.files["C:\\in.mvs"] = file;
  host_.dialogAnswers = {"C:\\in.mvs", "C:\\out", "C:\\Games\\doom.exe"};
  click(Ctl::Command4);
  EXPECT_EQ(check(Ctl::Check1), BST_INDETERMINATE);  // a 2 shows grayed
  EXPECT_EQ(check(Ctl::Check2), BST_CHECKED);
  EXPECT_EQ(check(Ctl::Check3), BST_UNCHECKED);
  EXPECT_EQ(position(Ctl::HScroll1), 4);
  EXPECT_EQ(position(Ctl::HScroll2), 200);
  EXPECT_EQ(textOf(c(Ctl::Text2)), "200");  // loading moves the slider, so the box follows
  EXPECT_EQ(check(Ctl::Check4), BST_CHECKED);
  EXPECT_EQ(textOf(c(Ctl::Combo1)), "Quake");
  EXPECT_EQ(textOf(c(Ctl::Text1)), "C:\\q\\q.exe");
  EXPECT_EQ(check(Ctl::Check5), BST_CHECKED);

  click(Ctl::Command3);
  EXPECT_EQ(host_.files["C:\\out"], file);
  // Every file saved before the put-back had eleven lines: such a file loads with the box off.
  const std::string older = file.substr(0, file.size() - 3);
  ASSERT_EQ(file.substr(older.size()), "1\r\n");
  host_.files["C:\\older.mvs"] = older;
  host_.dialogAnswers = {"C:\\older.mvs", "C:\\Games\\doom.exe"};
  click(Ctl::Command4);
  EXPECT_EQ(check(Ctl::Check5), BST_UNCHECKED);
  EXPECT_EQ(position(Ctl::HScroll2), 200);
  click(Ctl::Command5);
  EXPECT_EQ(textOf(c(Ctl::Text1)), "C:\\Games\\doom.exe");

  // No answers left: every dialog is cancelled.
  const std::size_t files = host_.files.size();
  click(Ctl::Command3);
  click(Ctl::Command4);
  click(Ctl::Command5);
  EXPECT_EQ(host_.files.size(), files);
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(position(Ctl::HScroll2), 200);
  EXPECT_EQ(textOf(c(Ctl::Text1)), "C:\\Games\\doom.exe");
  ASSERT_EQ(host_.dialogRequests.size(), 7u);
  EXPECT_EQ(host_.dialogRequests[0].title, "Open Settings");
  EXPECT_EQ(host_.dialogRequests[1].title, "Save Settings");
  EXPECT_EQ(host_.dialogRequests[2].title, "Open Settings");
  EXPECT_EQ(host_.dialogRequests[3].title, "Select Application...");
}

TEST_F(Window, KeyboardSwitchesTabsMovesFocusAndPressesButtons) {
  SetFocus(c(Ctl::SSTab1));
  pressKeys({VK_CONTROL, VK_TAB});
  pump(form_, 300);
  EXPECT_EQ(form_.selectedTab(), 1);
  EXPECT_TRUE(IsWindowVisible(c(Ctl::Check1)));
  pressKeys({VK_CONTROL, VK_SHIFT, VK_TAB});
  pressKeys({VK_CONTROL, VK_SHIFT, VK_TAB});
  pump(form_, 300);
  EXPECT_EQ(form_.selectedTab(), 2);

  // As in a property sheet, Tab walks the tab strip, the shown page's controls, then the
  // buttons, and round again; Shift+Tab walks back. A box reached by Tab has its text selected.
  SetFocus(c(Ctl::Check4));
  const Ctl order[] = {Ctl::Command6, Ctl::Command1, Ctl::Command2, Ctl::SSTab1,
                       Ctl::HScroll1, Ctl::HScroll2, Ctl::Text2};
  for (Ctl next : order) {
    pressKeys({VK_TAB});
    pump(form_, 150);
    EXPECT_EQ(GetFocus(), c(next)) << "row " << static_cast<int>(next);
  }
  DWORD selection = static_cast<DWORD>(SendMessageA(c(Ctl::Text2), EM_GETSEL, 0, 0));
  EXPECT_EQ(HIWORD(selection) - LOWORD(selection), textOf(c(Ctl::Text2)).size());
  for (Ctl back : {Ctl::HScroll2, Ctl::HScroll1, Ctl::SSTab1, Ctl::Command2, Ctl::Command1,
                   Ctl::Command6, Ctl::Check4}) {
    pressKeys({VK_SHIFT, VK_TAB});
    pump(form_, 150);
    EXPECT_EQ(GetFocus(), c(back)) << "row " << static_cast<int>(back);
  }
  pressKeys({VK_SPACE});
  pump(form_, 200);
  EXPECT_EQ(check(Ctl::Check4), BST_CHECKED);

  // Esc is "Close", even in the number box, which keeps other keys for itself.
  SetFocus(c(Ctl::Text2));
  pressKeys({VK_ESCAPE});
  pump(form_, 200);
  EXPECT_TRUE(host_.ended);
  host_.ended = false;

  // Enter and Space press the focused button; Alt+F4 acts as "Close".
  host_.dialogAnswers = {"", ""};
  selectTab(1);
  SetFocus(c(Ctl::Command5));
  pressKeys({VK_RETURN});
  pump(form_, 200);
  SetFocus(c(Ctl::Command4));
  pressKeys({VK_SPACE});
  pump(form_, 200);
  ASSERT_EQ(host_.dialogRequests.size(), 2u);
  EXPECT_EQ(host_.dialogRequests[0].title, "Select Application...");
  EXPECT_EQ(host_.dialogRequests[1].title, "Open Settings");
  pressKeys({VK_MENU, VK_F4});
  pump(form_, 200);
  EXPECT_TRUE(host_.ended);
}

// A file list as the shell hands it to the window it is dropped on: DROPFILES followed by the
// names, each ended by a NUL, and one more NUL after the last.
HDROP shellDrop(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths)
    names += path + '\0';
  names += '\0';
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  files->pFiles = sizeof(DROPFILES);
  files->pt = {40, 40};
  files->fNC = FALSE;
  files->fWide = FALSE;
  memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

TEST_F(Window, DroppedSettingFileLoadsAndAnyOtherFileFillsTheApplication) {
  EXPECT_NE(GetWindowLongA(form_.window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  const std::string file = settingFileOf(kDroppedNumbers, "Dropped", "C:\\q\\q.exe");
  host_.files["C:\\drop\\quake.mvs"] = file;
  host_.files["C:\\drop\\other.mvs"] = "Not the header" + file.substr(file.find("\r\n"));
  auto drop = [&](const std::vector<std::string>& paths) {
    PostMessageA(form_.window(), WM_DROPFILES, reinterpret_cast<WPARAM>(shellDrop(paths)), 0);
    pump(form_, 100);
  };

  // An application first: only its box changes.
  drop({"C:\\Games\\doom.exe"});
  EXPECT_EQ(textOf(c(Ctl::Text1)), "C:\\Games\\doom.exe");
  EXPECT_EQ(textOf(c(Ctl::Combo1)), "Your Changed Settings");
  EXPECT_EQ(position(Ctl::HScroll1), 10);
  EXPECT_EQ(check(Ctl::Check1), BST_UNCHECKED);

  // Several at once: the first counts, and a setting file loads all its values.
  drop({"C:\\drop\\quake.mvs", "C:\\Games\\doom2.exe"});
  EXPECT_EQ(check(Ctl::Check1), BST_INDETERMINATE);
  EXPECT_EQ(check(Ctl::Check2), BST_CHECKED);
  EXPECT_EQ(check(Ctl::Check3), BST_UNCHECKED);
  EXPECT_EQ(position(Ctl::HScroll1), 4);
  EXPECT_EQ(position(Ctl::HScroll2), 200);
  EXPECT_EQ(textOf(c(Ctl::Text2)), "200");
  EXPECT_EQ(check(Ctl::Check4), BST_CHECKED);
  EXPECT_EQ(textOf(c(Ctl::Combo1)), "Dropped");
  EXPECT_EQ(textOf(c(Ctl::Text1)), "C:\\q\\q.exe");
  EXPECT_TRUE(host_.messages.empty());

  // A wrong first line: the message once, as "Load Setting File" shows it.
  drop({"C:\\drop\\other.mvs"});
  EXPECT_EQ(host_.messages, std::vector<std::string>{invalidSettingFileMessage});
}

TEST_F(Window, DroppedShortcutsCountAsWhatTheyPointTo) {
  ASSERT_TRUE(morvane_test::startCom());
  const std::string folder = scratchFile("dropped links");
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string game = folder + "\\game.exe";  // a blank in its path
  ASSERT_TRUE(CopyFileA((morvane_test::binDir() + "probe.exe").c_str(), game.c_str(), FALSE));
  const std::string settings = folder + "\\linked.mvs";
  host_.existingFolders.insert(folder);  // the host answers whether a drop is a folder
  host_.files[settings] = settingFileOf(
      {{kWait, 1}, {kFlip, 1}, {kFill, 1}, {kPersp, 3}, {kQuad, 99}}, "Linked", "C:\\l\\l.exe");
  const struct {
    const char* name;
    std::string target, arguments;
  } links[] = {
      {"game.lnk", game, "-window \"a b\""},
      {"settings.lnk", settings, ""},
      {"folder.lnk", folder, ""},
  };
  for (const auto& link : links) {
    ASSERT_TRUE(morvane_test::writeLink(folder + "\\" + link.name, link.target, link.arguments))
        << link.name;
  }
  auto drop = [&](const std::string& path) {
    PostMessageA(form_.window(), WM_DROPFILES, reinterpret_cast<WPARAM>(shellDrop({path})), 0);
    pump(form_, 100);
  };

  // A program's shortcut: its target and arguments, as the application box writes them.
  drop(folder + "\\game.lnk");
  EXPECT_EQ(textOf(c(Ctl::Text1)), "\"" + game + "\" -window \"a b\"");
  // A folder's shortcut, and a folder, change nothing.
  drop(folder + "\\folder.lnk");
  drop(folder);
  EXPECT_EQ(textOf(c(Ctl::Text1)), "\"" + game + "\" -window \"a b\"");
  // A setting file's shortcut loads the file, and the shortcut command then starts from it.
  drop(folder + "\\settings.lnk");
  EXPECT_EQ(textOf(c(Ctl::Combo1)), "Linked");
  EXPECT_EQ(position(Ctl::HScroll2), 99);
  EXPECT_EQ(textOf(c(Ctl::Text1)), "C:\\l\\l.exe");
  EXPECT_TRUE(host_.messages.empty());
  SendMessageA(form_.window(), WM_SYSCOMMAND, kCreateShortcutCommand, 0);  // cancelled
  ASSERT_EQ(host_.dialogRequests.size(), 1u);
  EXPECT_EQ(host_.dialogRequests[0].title, "Save Settings");
  EXPECT_EQ(host_.dialogRequests[0].initialName, settings);

  for (const auto& link : links)
    DeleteFileA((folder + "\\" + link.name).c_str());
  DeleteFileA(game.c_str());
  RemoveDirectoryA(folder.c_str());
  CoUninitialize();
}

// The real host, counting what it is asked to start; its save dialog answers `saveAs` when set,
// and is cancelled when that is "-". Every dialog asked for is kept.
class CountingHost : public Win32Host {
 public:
  std::atomic<int> imports{0};
  std::string saveAs;
  std::vector<FileDialogRequest> dialogsAsked;
  bool fileDialog(const FileDialogRequest& request, std::string& chosen) override {
    dialogsAsked.push_back(request);
    if (saveAs == "-" && request.form == DialogForm::save)
      return false;
    if (saveAs.empty() || request.form != DialogForm::save)
      return Win32Host::fileDialog(request, chosen);
    chosen = saveAs;
    return true;
  }
  bool startProgram(const std::string& application, const std::string& commandLine, WindowMode mode,
                    ProcessId* started) override {
    if (commandLine.rfind("regedit ", 0) == 0)
      ++imports;
    return Win32Host::startProgram(application, commandLine, mode, started);
  }
};

// What an Apply of the initial values with "Page Flipping" checked leaves in the registry.
const std::string kDriverValuesWithPageFlipping = [] {
  MemorySettings settings;
  settings.setNumber(Field::pageFlipping, 1);
  return morvane_test::expectedDriverValues(settings);
}();

class RealHostWindow : public FormWith<CountingHost> {
 protected:
  void SetUp() override {
    FormWith::SetUp();
    morvane_test::deleteDriverKeys();
  }
};

// Joins a thread that may be asking this one's windows for their text meanwhile, answering it.
void joinAnswering(std::thread& thread, const std::atomic<bool>& finished) {
  MSG message;
  while (!finished) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageA(&message);
    Sleep(10);
  }
  thread.join();
}

// Answers every message box of this process with OK from a thread of its own, as the user
// would, and keeps their texts.
class MessageAnswerer {
 public:
  MessageAnswerer()
      : thread_([this] {
          while (!stop_) {
            HWND box = morvane_test::messageBoxOf(GetCurrentProcessId());
            if (!box) {
              Sleep(50);
              continue;
            }
            // Kept before OK is pressed: the command that showed the box returns once it is
            // answered, and take() may come at once, before this thread runs again.
            {
              std::lock_guard<std::mutex> lock(mutex_);
              seen_.push_back(morvane_test::dialogMessage(box));
              signs_.push_back(morvane_test::messageSign(box));
            }
            morvane_test::pressOk(box);
          }
          finished_ = true;
        }) {}
  ~MessageAnswerer() { stop(); }
  MessageAnswerer(const MessageAnswerer&) = delete;
  MessageAnswerer& operator=(const MessageAnswerer&) = delete;
  // The texts answered since the last call, and, with `signs`, the sign each box showed.
  std::vector<std::string> take(std::vector<std::string>* signs = nullptr) {
    Sleep(200);  // a box that is just coming up
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> texts;
    texts.swap(seen_);
    if (signs)
      signs->swap(signs_);
    signs_.clear();
    return texts;
  }
  void stop() {
    stop_ = true;
    if (thread_.joinable())
      joinAnswering(thread_, finished_);
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::mutex mutex_;
  std::vector<std::string> seen_;
  std::vector<std::string> signs_;
  std::thread thread_;
};

TEST_F(RealHostWindow, EnterOnApplyReachesTheRegistryExactlyOnce) {
  SendMessageA(c(Ctl::SSTab1), TCM_SETCURSEL, 1, 0);
  SendMessageA(c(Ctl::Check2), BM_CLICK, 0, 0);
  // Enter on the focused "Apply": Apply's own keystroke must not land on the button again.
  SetForegroundWindow(form_.window());
  SetFocus(c(Ctl::Command1));
  pressKeys({VK_RETURN});
  // The keystroke may be slow to arrive on a busy machine; once Apply has run, a second press,
  // had Apply's own Enter landed on the button, would come within the pump after it.
  pumpUntil(
      form_, [&] { return host_.imports.load() > 0; }, 10000);
  pump(form_, 2500);
  EXPECT_EQ(host_.imports.load(), 1);
  waitFor([] { return morvane_test::driverValues() == kDriverValuesWithPageFlipping; }, 10000);
  EXPECT_EQ(morvane_test::driverValues(), kDriverValuesWithPageFlipping);
}

// What the window thread's cursor was while Apply waited for its turn: when the wait had
// begun, and after the mouse moved over a control. Filled in by the timer below, which runs
// inside the wait (the window's thread keeps dispatching what it is posted there).
struct CursorsSeen {
  HWND over = nullptr;  // the control the mouse "moves" over
  HCURSOR waiting = nullptr;
  HCURSOR afterMouseMove = nullptr;
  std::atomic<bool> seen{false};
} cursorsSeen;

void CALLBACK lookAtCursor(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  cursorsSeen.waiting = GetCursor();
  // As the system does when the mouse moves: the arrow, then the window under it is asked.
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SendMessageA(cursorsSeen.over, WM_SETCURSOR, reinterpret_cast<WPARAM>(cursorsSeen.over),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  cursorsSeen.afterMouseMove = GetCursor();
  cursorsSeen.seen = true;
}

TEST_F(RealHostWindow, WaitCursorWhileApplyWaitsForItsTurnAndTheArrowAfter) {
  // Another Morvane's Apply holds the turn until the cursor has been looked at.
  const bool nt5 = !(GetVersion() & 0x80000000) && LOBYTE(LOWORD(GetVersion())) >= 5;
  const char* turnName = nt5 ? "Global\\Morvane.Apply" : "Morvane.Apply";
  std::atomic<bool> holding{false};
  std::thread other([&] {
    HANDLE turn = CreateMutexA(nullptr, TRUE, turnName);
    holding = true;
    waitFor([] { return cursorsSeen.seen.load(); }, 20000);
    ReleaseMutex(turn);
    CloseHandle(turn);
  });
  waitFor([&] { return holding.load(); }, 5000);
  cursorsSeen.over = c(Ctl::Command1);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SetTimer(nullptr, 0, 500, lookAtCursor);
  click(Ctl::Check2);
  click(Ctl::Command1);  // back once the turn has come and the import is over
  other.join();
  const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  EXPECT_TRUE(cursorsSeen.seen.load());
  EXPECT_EQ(cursorsSeen.waiting, wait);
  EXPECT_EQ(cursorsSeen.afterMouseMove, wait);
  EXPECT_NE(GetCursor(), wait);
  EXPECT_EQ(morvane_test::driverValues(), kDriverValuesWithPageFlipping);
}

// The window as it runs where the newer functions are missing (Windows 95 and NT 4 before
// SP3): the common controls, the focus check and the keystroke all take their fallbacks.
class RealHostWindowWithoutNewerFunctions : public RealHostWindow {
 protected:
  void SetUp() override {
    compatFunctions().sendInput = nullptr;
    compatFunctions().getGUIThreadInfo = nullptr;
    compatFunctions().allowSetForegroundWindow = nullptr;
    compatFunctions().commonControlsLookedUp = true;
    compatFunctions().initCommonControlsEx = nullptr;
    RealHostWindow::SetUp();
  }
  void TearDown() override { compatFunctions() = saved_; }
  const CompatFunctions saved_ = compatFunctions();
};

TEST_F(RealHostWindowWithoutNewerFunctions, ApplyAndRunAppFromTheWindow) {
  EXPECT_EQ(SendMessageA(c(Ctl::SSTab1), TCM_GETITEMCOUNT, 0, 0), 3);
  SendMessageA(c(Ctl::SSTab1), TCM_SETCURSEL, 1, 0);
  SendMessageA(c(Ctl::Check2), BM_CLICK, 0, 0);
  SetForegroundWindow(form_.window());
  SetFocus(c(Ctl::Command1));
  pressKeys({VK_RETURN});
  // The keystroke may be slow to arrive on a busy machine; once Apply has run, a second press,
  // had Apply's own Enter landed on the button, would come within the pump after it.
  pumpUntil(
      form_, [&] { return host_.imports.load() > 0; }, 10000);
  pump(form_, 2500);
  EXPECT_EQ(host_.imports.load(), 1);
  waitFor([] { return morvane_test::driverValues() == kDriverValuesWithPageFlipping; }, 10000);
  EXPECT_EQ(morvane_test::driverValues(), kDriverValuesWithPageFlipping);

  const std::string out = scratchFile("probe out.txt");
  DeleteFileA(out.c_str());
  SetEnvironmentVariableA("MORVANE_PROBE_OUT", out.c_str());
  SetWindowTextA(c(Ctl::Text1), (morvane_test::binDir() + "probe.exe").c_str());
  SendMessageA(c(Ctl::Command6), BM_CLICK, 0, 0);
  pump(form_, 500);
  EXPECT_EQ(host_.imports.load(), 2);
  EXPECT_TRUE(waitFor([&] { return readFileBytes(out) != "<missing>"; }, 10000))
      << "Run App did not start the application";
  DeleteFileA(out.c_str());
}

TEST_F(RealHostWindow, ImporterThatNeverEndsLeavesTheWindowRespondingAndApplyReturnsAtTheBound) {
  ASSERT_TRUE(morvane_test::useStandInImporter());
  SetEnvironmentVariableA("MORVANE_STANDIN_IMPORTER", "forever");
  // Another thread does what Windows and an impatient user do meanwhile: asks the window whether
  // it responds, and clicks Apply and Run App again.
  std::atomic<bool> applying{true};
  DWORD slowest = 0;
  int unanswered = 0;
  std::vector<std::string> messages;
  std::atomic<bool> watched{false};
  // When the message was first found up: taken by the step that answers it, so that no box is
  // answered unseen.
  bool said = false;
  DWORD saidAt = 0;
  bool clickedAgain = false;
  std::thread watcher([&] {
    const DWORD start = GetTickCount();
    while (applying) {
      DWORD seenAt = 0;
      if (morvane_test::answerMessage(GetCurrentProcessId(), messages, &seenAt) && !said) {
        said = true;
        saidAt = seenAt;
      }
      const DWORD asked = GetTickCount();
      DWORD_PTR ignored = 0;
      if (!SendMessageTimeoutA(form_.window(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored))
        ++unanswered;
      slowest = std::max(slowest, GetTickCount() - asked);
      // Once, from two seconds on: on a busy machine a round of this loop may outlast any
      // narrower window, and the clicks must happen for their check to mean anything.
      if (!clickedAgain && GetTickCount() - start > 2000) {
        clickedAgain = true;
        SendMessageTimeoutA(c(Ctl::Command1), BM_CLICK, 0, 0, SMTO_NORMAL, 1000, &ignored);
        PostMessageA(c(Ctl::Command6), BM_CLICK, 0, 0);
      }
      Sleep(100);
    }
    watched = true;
  });
  // Taken right at the click, not before the watcher's start, which a busy machine may delay.
  const DWORD clicked = GetTickCount();
  click(Ctl::Command1);
  applying = false;
  joinAnswering(watcher, watched);
  morvane_test::endProcessesNamed("regedit.exe");
  SetEnvironmentVariableA("MORVANE_STANDIN_IMPORTER", nullptr);
  EXPECT_TRUE(morvane_test::useRealImporter());
  // The importer was let go at its bound, and then the values it never imported were reported.
  EXPECT_TRUE(said) << "no message box was seen while Apply ran";
  if (said) {
    const long took = morvane_test::ticksBetween(clicked, saidAt);
    EXPECT_GE(took, 10000);
    EXPECT_LT(took, 11500);
  }
  EXPECT_TRUE(clickedAgain) << "Apply returned before the clicks made meanwhile";
  EXPECT_EQ(unanswered, 0);
  EXPECT_LT(slowest, 1000u);
  EXPECT_EQ(host_.imports.load(), 1);  // the clicks made meanwhile started nothing
  pump(form_, 300);
  EXPECT_EQ(host_.imports.load(), 1);
  EXPECT_EQ(messages, std::vector<std::string>{notInRegistryMessage});
}

// Apply while the user has moved on to another program's box: the importer's question comes up
// behind it, without the focus, and is answered all the same; that box gets nothing.
TEST_F(RealHostWindow, ApplyAnswersTheImportersQuestionBehindAnotherProgramsFocusedBox) {
  MessageAnswerer user;
  const std::string log = scratchFile("standin.log");
  const std::string foreignExe = scratchFile("foreign.exe");
  DeleteFileA(log.c_str());
  SetEnvironmentVariableA("MORVANE_STANDIN_LOG", log.c_str());
  ASSERT_TRUE(
      CopyFileA((morvane_test::binDir() + "standin.exe").c_str(), foreignExe.c_str(), FALSE));
  ASSERT_TRUE(morvane_test::useStandInImporter());
  SetEnvironmentVariableA("MORVANE_STANDIN_IMPORTER", "behind");
  HANDLE foreign = morvane_test::startListeningBox(foreignExe, log);
  ASSERT_NE(foreign, nullptr) << readFileBytes(log);

  click(Ctl::Check2);
  click(Ctl::Command1);
  const DWORD returnedAt = GetTickCount();
  Sleep(300);  // anything sent to the other program's box has reached it by now
  const std::vector<std::string> foreignLines = morvane_test::standInLines(log, "foreign.exe");
  TerminateProcess(foreign, 99);
  WaitForSingleObject(foreign, 5000);
  CloseHandle(foreign);
  SetEnvironmentVariableA("MORVANE_STANDIN_IMPORTER", nullptr);
  SetEnvironmentVariableA("MORVANE_STANDIN_LOG", nullptr);
  EXPECT_TRUE(morvane_test::useRealImporter());
  DeleteFileA(foreignExe.c_str());

  ASSERT_FALSE(foreignLines.empty());
  EXPECT_EQ(std::vector<std::string>(foreignLines.begin() + 1, foreignLines.end()),
            std::vector<std::string>{"up in front"});
  const std::vector<std::string> importer = morvane_test::standInLines(log, "regedit.exe");
  ASSERT_GE(importer.size(), 2u) << readFileBytes(log);
  EXPECT_EQ(std::vector<std::string>(importer.begin() + 1, importer.end() - 1),
            (std::vector<std::string>{"asked behind", "read 10", "imported 10"}));
  const std::string last = importer.back();
  ASSERT_EQ(last.rfind("ended ", 0), 0u) << last;
  // Apply returned soon after the importer ended, with its values in and nothing to say.
  EXPECT_LT(returnedAt - std::stoul(last.substr(6)), 1000u);
  EXPECT_EQ(morvane_test::driverValues(), kDriverValuesWithPageFlipping);
  EXPECT_EQ(user.take(), std::vector<std::string>{});
}

TEST_F(RealHostWindow, EachCommandThatFailsSaysSoOnceAndTheOrdinaryOnesSayNothing) {
  MessageAnswerer user;
  const std::string bin = morvane_test::binDir();
  const std::string probeOut = scratchFile("probe out.txt");
  SetEnvironmentVariableA("MORVANE_PROBE_OUT", probeOut.c_str());
  DeleteFileA(probeOut.c_str());

  // The ordinary Save, Apply and Run App.
  host_.saveAs = scratchFile("saved ok.mvs");
  DeleteFileA(host_.saveAs.c_str());
  click(Ctl::Check2);
  click(Ctl::Command3);
  EXPECT_NE(readFileBytes(host_.saveAs), "<missing>");
  click(Ctl::Command1);
  EXPECT_EQ(morvane_test::driverValues(), kDriverValuesWithPageFlipping);
  SetWindowTextA(c(Ctl::Text1), (bin + "probe.exe").c_str());
  click(Ctl::Command6);
  EXPECT_TRUE(waitFor([&] { return readFileBytes(probeOut) != "<missing>"; }, 10000));
  EXPECT_EQ(user.take(), std::vector<std::string>{});
  DeleteFileA(host_.saveAs.c_str());

  // Save over a read-only file: said once, with where and why; the file as it was.
  host_.saveAs = scratchFile("read only.mvs");
  SetFileAttributesA(host_.saveAs.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(morvane_test::writeFileBytes(host_.saveAs, "kept"));
  SetFileAttributesA(host_.saveAs.c_str(), FILE_ATTRIBUTE_READONLY);
  click(Ctl::Command3);
  // Each failure below is shown with the error sign.
  const std::vector<std::string> error = {"error"};
  std::vector<std::string> signs;
  std::vector<std::string> said = user.take(&signs);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(signs, error);
  const std::string start = "The setting file could not be saved:\n\n" + host_.saveAs + "\n\n";
  EXPECT_EQ(said[0].substr(0, start.size()), start);
  EXPECT_GT(said[0].size(), start.size()) << "no reason given";
  EXPECT_EQ(readFileBytes(host_.saveAs), "kept");
  SetFileAttributesA(host_.saveAs.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(host_.saveAs.c_str());

  // An importer that answers and imports nothing: said once; the registry as it was.
  ASSERT_TRUE(morvane_test::useStandInImporter());
  SetEnvironmentVariableA("MORVANE_STANDIN_IMPORTER", "dialog");
  click(Ctl::Check2);
  click(Ctl::Command1);
  SetEnvironmentVariableA("MORVANE_STANDIN_IMPORTER", nullptr);
  EXPECT_EQ(user.take(&signs), std::vector<std::string>{notInRegistryMessage});
  EXPECT_EQ(signs, error);
  EXPECT_EQ(morvane_test::driverValues(), kDriverValuesWithPageFlipping);
  ASSERT_TRUE(morvane_test::useRealImporter());

  // Run App on a program that is not there: said once, after an Apply that worked.
  const std::string moved = bin + "moved\\game.exe";
  SetWindowTextA(c(Ctl::Text1), moved.c_str());
  click(Ctl::Command6);
  said = user.take(&signs);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(signs, error);
  const std::string head = "The application could not be started:\n\n" + moved + "\n\n";
  EXPECT_EQ(said[0].substr(0, head.size()), head);
  EXPECT_GT(said[0].size(), head.size()) << "no reason given";
  EXPECT_EQ(host_.imports.load(), 4);
}

// A box or dialog of this process that is on screen. Only the class and the visibility are
// asked for: a window's text could wait on a thread that hangs.
bool isShownBoxOfThisProcess(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  return process == GetCurrentProcessId() && IsWindowVisible(window) &&
         lstrcmpA(name, "#32770") == 0;
}

BOOL CALLBACK cancelBox(HWND window, LPARAM) {
  if (isShownBoxOfThisProcess(window))
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

// Cancels every box and dialog this process shows. Not only the first one found: a dialog with
// a box of its own up ends only once that box has gone.
void cancelEveryBox() {
  EnumWindows(cancelBox, 0);
}

BOOL CALLBACK findShownBox(HWND window, LPARAM found) {
  if (!isShownBoxOfThisProcess(window))
    return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

// Waits for this process's "Open Settings" dialog, types `path` into its file name box and
// confirms, as a user would; the dialog, or null when none came up. Where Morvane had asked for
// the system's dialog (comdlg32 is loaded only for one) and no dialog at all came up, the
// thread that asked is held in Wine's own code, and the test can only end, rather than wait
// until ctest's bound with nothing said.
HWND answerOpenDialog(const std::string& path) {
  HWND dialog = morvane_test::waitForDialog(GetCurrentProcessId(), "Open Settings", 15000);
  if (!dialog) {
    bool shown = false;
    EnumWindows(findShownBox, reinterpret_cast<LPARAM>(&shown));
    if (GetModuleHandleA("comdlg32.dll") && !shown)
      morvane_test::endAsWinesBreakdown("the system's Open dialog, asked for, never came up");
    return nullptr;
  }
  HWND name = GetDlgItem(dialog, 0x47C);  // the file name box
  if (!name)
    name = GetDlgItem(dialog, 0x480);
  SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  return dialog;
}

TEST_F(RealHostWindow, TheSystemOpenDialogLoadsTheChosenFile) {
  const std::string path = scratchFile("dialog test.mvs");
  ASSERT_TRUE(morvane_test::writeFileBytes(
      path, settingFileOf({{kWait, 1}, {kFlip, 1}, {kFill, 1}, {kPersp, 2}, {kQuad, 77}},
                          "From the dialog", "")));
  std::atomic<bool> answered{false}, loaded{false}, done{false};
  std::string boxInTheWay;
  std::thread user([&] {
    if (HWND dialog = answerOpenDialog(path))
      answered = waitFor([&] { return !IsWindow(dialog); }, 15000);
    // Whatever is still in the way of the load (the dialog that did not take the answer, one
    // that came up too late to be answered, or a message box) is cancelled until the load
    // returns, so that the test fails instead of waiting for ever.
    waitFor(
        [&] {
          if (HWND box = morvane_test::findWindowOf(GetCurrentProcessId(), "#32770", nullptr)) {
            if (boxInTheWay.empty())
              boxInTheWay = textOf(box) + ": " + morvane_test::dialogMessage(box);
            cancelEveryBox();
          }
          return loaded.load();
        },
        100000);
    done = true;
  });
  SendMessageA(c(Ctl::SSTab1), TCM_SETCURSEL, 1, 0);
  SendMessageA(c(Ctl::Command4), BM_CLICK, 0, 0);  // returns once the file is loaded
  loaded = true;
  // The user's thread reads this thread's windows as it looks for boxes: it is answered until
  // it ends.
  while (!done)
    pump(form_, 20);
  user.join();
  EXPECT_EQ(boxInTheWay, "");
  ASSERT_TRUE(answered.load());
  EXPECT_EQ(SendMessageA(c(Ctl::HScroll2), SBM_GETPOS, 0, 0), 77);
  EXPECT_EQ(textOf(c(Ctl::Text2)), "77");
  EXPECT_EQ(textOf(c(Ctl::Combo1)), "From the dialog");
  EXPECT_EQ(SendMessageA(c(Ctl::Check3), BM_GETCHECK, 0, 0), BST_CHECKED);
  DeleteFileA(path.c_str());
}

struct OwnedBoxSearch {
  HWND owner, found;
};

BOOL CALLBACK matchOwnedBox(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<OwnedBoxSearch*>(data);
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (GetWindow(window, GW_OWNER) != search->owner || !IsWindowVisible(window) ||
      lstrcmpA(name, "#32770") != 0) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

// A visible dialog box owned by `dialog`: what a file dialog shows when it refuses a name.
HWND boxOwnedBy(HWND dialog) {
  OwnedBoxSearch search = {dialog, nullptr};
  EnumWindows(matchOwnedBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Work not saved yet stays on the window when the setting file asked for cannot be opened: not
// there, a folder, held by another program, or behind a shortcut; and Load's own dialog takes
// no name of a file that is not there.
TEST_F(RealHostWindow, SettingFileThatCannotBeOpenedKeepsTheWindowAsItWas) {
  ASSERT_TRUE(morvane_test::startCom());
  MessageAnswerer user;
  const std::string folder = scratchFile("cannot open");
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string kept = folder + "\\kept.mvs", gone = folder + "\\gone.mvs",
                    locked = folder + "\\locked.mvs", asFolder = folder + "\\folder.mvs",
                    link = folder + "\\gone.lnk";
  const std::string content =
      settingFileOf({{kFlip, 1}, {kPersp, 3}, {kQuad, 99}, {kBoost, 1}}, "Kept", "C:\\k\\k.exe");
  ASSERT_TRUE(morvane_test::writeFileBytes(kept, content));
  ASSERT_TRUE(morvane_test::writeFileBytes(locked, content));
  CreateDirectoryA(asFolder.c_str(), nullptr);
  ASSERT_TRUE(morvane_test::writeLink(link, gone, ""));
  auto drop = [&](const std::string& path) {
    PostMessageA(form_.window(), WM_DROPFILES, reinterpret_cast<WPARAM>(shellDrop({path})), 0);
    pump(form_, 300);
  };
  auto state = [&] {
    return std::to_string(check(Ctl::Check1)) + std::to_string(check(Ctl::Check2)) +
           std::to_string(check(Ctl::Check4)) + " " + std::to_string(position(Ctl::HScroll1)) +
           " " + std::to_string(position(Ctl::HScroll2)) + " " + textOf(c(Ctl::Text2)) + " " +
           textOf(c(Ctl::Combo1)) + " " + textOf(c(Ctl::Text1));
  };
  drop(kept);
  click(Ctl::Check1);  // then changed, and not saved
  SetWindowTextA(c(Ctl::Combo1), "Unsaved");
  const std::string before = state();
  ASSERT_EQ(before, "111 3 99 99 Unsaved C:\\k\\k.exe");
  user.take();

  HANDLE held = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const struct {
    std::string dropped;
    std::size_t messages;
  } cases[] = {{gone, 1}, {link, 1}, {locked, 1}, {asFolder, 0}};
  for (const auto& d : cases) {
    SCOPED_TRACE(d.dropped);
    drop(d.dropped);
    EXPECT_EQ(state(), before);
    std::vector<std::string> signs;
    EXPECT_EQ(user.take(&signs), std::vector<std::string>(d.messages, invalidSettingFileMessage));
    EXPECT_EQ(signs, std::vector<std::string>(d.messages, "none"));  // as it always was
  }
  CloseHandle(held);

  // Load, with the name of a file that is not there typed into its dialog: the dialog itself
  // refuses it, and nothing reaches the window.
  std::atomic<bool> refused{false}, stayed{false}, loaded{false}, done{false};
  std::thread typist([&] {
    if (HWND dialog = answerOpenDialog(gone)) {
      HWND box = nullptr;
      refused = waitFor([&] { return (box = boxOwnedBy(dialog)) != nullptr; },
                        morvane_test::runsEmulated() ? 20000 : 5000);
      if (box)
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      Sleep(300);
      stayed = IsWindow(dialog) != FALSE;
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    // Until the load returns, as above.
    waitFor(
        [&] {
          cancelEveryBox();
          return loaded.load();
        },
        100000);
    done = true;
  });
  selectTab(1);
  click(Ctl::Command4);
  loaded = true;
  while (!done)
    pump(form_, 20);
  typist.join();
  EXPECT_TRUE(refused.load());
  EXPECT_TRUE(stayed.load());
  EXPECT_EQ(state(), before);
  EXPECT_EQ(user.take(), std::vector<std::string>{});

  // The window still remembers the file it loaded: the shortcut command offers it.
  host_.saveAs = "-";
  SendMessageA(form_.window(), WM_SYSCOMMAND, kCreateShortcutCommand, 0);
  ASSERT_FALSE(host_.dialogsAsked.empty());
  EXPECT_EQ(host_.dialogsAsked.back().initialName, kept);

  for (const std::string& file : {kept, locked, link})
    DeleteFileA(file.c_str());
  RemoveDirectoryA(asFolder.c_str());
  RemoveDirectoryA(folder.c_str());
  CoUninitialize();
}

}  // namespace
}  // namespace morvane

// Form1, the program's only window. It owns the settings: they are the values of its
// controls, read and written through the DriverSettings interface, with no copy anywhere else.
#pragma once

#include <windows.h>
// windows.h first: shellapi.h relies on it.
#include <shellapi.h>

#include <array>
#include <memory>
#include <vector>

#include "driver_settings/DriverSettings.h"
#include "host/Host.h"
#include "host/ShellLinks_win.h"
#include "launch/PutBack.h"
#include "window/Artwork_win.h"
#include "window/LayoutFit_win.h"
#include "window/Layout_win.h"

namespace morvane {

// The most characters the number box next to the second slider takes.
constexpr int kNumberBoxLimit = 10;
// The timer that looks at the games Run App follows, every kGameLookMs.
constexpr UINT_PTR kGameTimer = 1;
// "Create Desktop Shortcut..." in the system menu: a WM_SYSCOMMAND that other programs may send.
constexpr UINT kCreateShortcutCommand = 0x0100;
// The commands below it, with ids as fixed as its own: scripts send them as WM_SYSCOMMAND too.
constexpr UINT kShowDriverValuesCommand = 0x0110;
constexpr UINT kDriverDefaultsCommand = 0x0120;
constexpr UINT kOpenSettingFilesCommand = 0x0130;

// The commands that have no button, as the menus show them, each with a letter of its own among
// the system menu's. The system menu holds all of them; the three on the driver's values and the
// setting files' type also stand in the menu a right click on the tabs brings up, under the same
// ids, for a player who never opens the title bar's menu.
struct MenuCommand {
  UINT id;
  const char* text;
  bool onTabs;
};
extern const MenuCommand kMenuCommands[4];

// What "Open Setting Files with Morvane" says once it has turned them on, and once off, with the
// name of what opens them now ("" for nothing).
extern const char* const settingFilesOnMessage;
std::string settingFilesOffMessage(const std::string& owner);

class Form1 final : public DriverSettings {
 public:
  explicit Form1(Host& host);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // Creates the window and every control with its initial value, hidden.
  bool create(HINSTANCE instance);
  void show();
  // The tab shown: 0 Welcome, 1 Settings, 2 Perspective Correction.
  void showTab(int tab);
  // The message loop of interactive mode; returns when the window is gone.
  int run();
  // Keyboard handling the loop does before dispatching: Ctrl+Tab, Alt+F4, Tab between controls,
  // Enter on the focused button, Esc as "Close".
  bool translate(MSG& message);

  HWND window() const { return window_; }
  HWND control(Ctl id) const { return controls_[static_cast<int>(id)]; }
  int dpi() const { return dpi_; }
  int selectedTab() const;
  // The setting file the window remembers, for the start-up to set when "/edit" loads one.
  std::string* settingFile() { return &settingFile_; }
  // Where a control (or a windowless image) stands, in its parent's client pixels: the layout's
  // place for the DPI, fitted to the texts.
  RECT placeOf(const ControlEntry& entry) const;

  std::int16_t number(Field field) const override;
  std::string text(Field field) const override;
  bool setNumber(Field field, std::int16_t value) override;
  bool setText(Field field, const std::string& value) override;

 private:
  static LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK containerProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK tabProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK numberBoxProc(HWND window, UINT message, WPARAM w, LPARAM l);

  bool createContainerPages();
  HWND createControl(int index);
  HWND parentOf(Container container) const;
  // The layout's places for the DPI, with every label grown to hold its text.
  void fitToTexts();
  int px(int twips) const { return MulDiv(twips, dpi_, kTwipsPerInch); }
  // The row of one of the form's controls, from its window id; -1 for any other window.
  int indexOf(int id, HWND window) const;
  int indexOf(HWND window) const { return window ? indexOf(GetDlgCtrlID(window), window) : -1; }
  static std::string textOf(HWND box);  // the whole text, however long
  Container containerOf(HWND window) const;

  // The window procedure only dispatches, to one handler per event.
  LRESULT dispatch(HWND window, UINT message, WPARAM w, LPARAM l);
  void onCommand(int id, int notification, HWND from);
  void onScroll(HWND bar, int code, int position);
  LRESULT onControlColour(HDC dc, HWND control);
  void onDrawItem(const DRAWITEMSTRUCT& item);
  void onEraseContainer(HWND container, HDC dc);
  void onDropFiles(HDROP drop);
  bool onSysCommand(UINT command);
  // The menu of a right click on the tabs, or of Shift+F10; false for a click outside the
  // client area, whose menu is the system's.
  bool onContextMenu(LPARAM at);
  void addMenuCommands();     // to the system menu
  void moveFocus(bool back);  // Tab and Shift+Tab
  bool onPaletteChange(bool background);
  void selectTab(int tab);
  // The games Run App started with their values to be put back, until each has ended
  // (Form1Games_win.cpp).
  struct FollowedGame {
    PutBack putBack;
    GameId game = 0;
  };
  void followGame(std::unique_ptr<FollowedGame> followed);
  void onGameTimer();
  // "Close" while games are followed: the window goes at once, the process once their values
  // are back.
  void closeAfterGames();

  // The events, named for their controls.
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Check_Click(HWND box);
  void HScroll1_Change();
  void HScroll2_Change();
  void HScroll2_Scroll();
  void Text2_Change();
  void Text2_LostFocus();
  void CreateShortcut_Click();
  void ShowCurrentDriverValues_Click();
  void DriverDefaults_Click();
  void OpenSettingFiles_Click();
  // The check mark of "Open Setting Files with Morvane", from the registry as it stands.
  void showSettingFilesCheck();

  Host& host_;
  HINSTANCE instance_ = nullptr;
  HWND owner_ = nullptr;  // hidden, so that the form stays off the taskbar
  HWND window_ = nullptr;
  std::array<HWND, kContainerCount> containers_{};  // by Container
  FittedLayout layout_;
  POINT pageOffset_{};  // the tab pages' origin within SSTab1, in pixels
  std::vector<HWND> controls_ = std::vector<HWND>(kControlCount);  // by table index
  int dpi_ = 96;
  bool ready_ = false;  // events are ignored while the controls are being made
  // A command is under way. It may wait (for its turn, for the importer) with the window kept
  // painting and answering; a click or a drop that reaches it then is ignored, so that commands
  // run one at a time and each to its end.
  bool commandRunning_ = false;
  void runCommand(void (Form1::*command)());
  Artwork artwork_;
  Win32ShellLinks shellLinks_;
  std::string settingFile_;  // the setting file last loaded or saved here; "" before any
  std::vector<std::unique_ptr<FollowedGame>> games_;
};

}  // namespace morvane

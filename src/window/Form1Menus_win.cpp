// The window's menus for the commands without a button (its system menu, and the same commands'
// menu on a right click anywhere on the tabs), and the commands themselves.
#include "driver_settings/DriverValues.h"
#include "host/FileAssociation_win.h"
#include "host/FileTypeOwner_win.h"
#include "launch/DesktopShortcut.h"
#include "window/Form1_win.h"

namespace morvane {

// The system's own items take R, M, S, N, X and C.
const MenuCommand kMenuCommands[4] = {
    {kCreateShortcutCommand, "Create &Desktop Shortcut...", false},
    {kShowDriverValuesCommand, "Show Current Driver &Values", true},
    {kDriverDefaultsCommand, "Driver De&faults...", true},
    {kOpenSettingFilesCommand, "&Open Setting Files with Morvane", true},
};

void Form1::addMenuCommands() {
  HMENU menu = GetSystemMenu(window_, FALSE);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  for (const MenuCommand& command : kMenuCommands)
    AppendMenuA(menu, MF_STRING, command.id, command.text);
  showSettingFilesCheck();
}

bool Form1::onContextMenu(LPARAM at) {
  if (!ready_ || commandRunning_)
    return false;
  POINT point = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: under the control that has the focus.
    HWND focus = GetFocus();
    RECT place;
    GetWindowRect(focus && IsChild(window_, focus) ? focus : control(Ctl::SSTab1), &place);
    point = {place.left, place.bottom};
  } else if (SendMessageA(window_, WM_NCHITTEST, 0, at) != HTCLIENT) {
    return false;  // the caption's menu is the system menu
  }
  HMENU menu = CreatePopupMenu();
  if (!menu)
    return false;
  const bool ours = settingFilesOpenWith(host_.ownExePath());
  for (const MenuCommand& command : kMenuCommands) {
    if (!command.onTabs)
      continue;
    const bool checked = command.id == kOpenSettingFilesCommand && ours;
    AppendMenuA(menu, MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), command.id, command.text);
  }
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                       point.x, point.y, 0, window_, nullptr));
  DestroyMenu(menu);
  // As the system menu sends it, so that both menus run every command the same way.
  if (chosen)
    PostMessageA(window_, WM_SYSCOMMAND, chosen, 0);
  return true;
}

bool Form1::onSysCommand(UINT command) {
  static const struct {
    UINT command;
    void (Form1::*handler)();
  } kSysCommands[] = {
      {kCreateShortcutCommand, &Form1::CreateShortcut_Click},
      {kShowDriverValuesCommand, &Form1::ShowCurrentDriverValues_Click},
      {kDriverDefaultsCommand, &Form1::DriverDefaults_Click},
      {kOpenSettingFilesCommand, &Form1::OpenSettingFiles_Click},
  };
  if (!ready_)
    return false;
  for (const auto& entry : kSysCommands) {
    // The system keeps the low four bits for itself.
    if ((command & 0xFFF0) == entry.command) {
      runCommand(entry.handler);
      return true;
    }
  }
  return false;
}

void Form1::CreateShortcut_Click() {
  morvane::createDesktopShortcut(*this, host_, shellLinks_, settingFile_);
}

void Form1::ShowCurrentDriverValues_Click() {
  morvane::showCurrentDriverValues(*this, host_);
}

void Form1::DriverDefaults_Click() {
  morvane::giveDriverDefaults(host_);
}

const char* const settingFilesOnMessage =
    "Setting files now open with Morvane: a double-click on one applies its values to the "
    "driver and starts its game, without showing this window.\n\nTo change a setting file "
    "instead, click it with the right mouse button and choose Edit.";

std::string settingFilesOffMessage(const std::string& owner) {
  return "Setting files no longer open with Morvane. " +
         (owner.empty() ? std::string("No program opens them now.")
                        : "They now open with: " + owner);
}

void Form1::OpenSettingFiles_Click() {
  const std::string exe = host_.ownExePath();
  const bool on = settingFilesOpenWith(exe);
  // Refused to a user without the rights to HKEY_CLASSES_ROOT, or for a path no command can name.
  const bool changed = on ? stopOpeningSettingFilesWith(exe) : openSettingFilesWith(exe);
  showSettingFilesCheck();
  // A double-click that from now on changes the driver, with no window to show it, is said.
  if (!changed)
    host_.messageBox(settingFileTypeRefusal(exe), MessageIcon::error);
  else if (on)
    host_.messageBox(settingFilesOffMessage(settingFilesOwner()), MessageIcon::information);
  else
    host_.messageBox(settingFilesOnMessage, MessageIcon::information);
}

void Form1::showSettingFilesCheck() {
  CheckMenuItem(
      GetSystemMenu(window_, FALSE), kOpenSettingFilesCommand,
      MF_BYCOMMAND | (settingFilesOpenWith(host_.ownExePath()) ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace morvane

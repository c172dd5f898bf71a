// The window's menus for the commands without a button: its system menu, and the same commands'
// menu on a right click anywhere on the tabs.
#include "host/FileAssociation_win.h"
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

}  // namespace morvane

// Form1's window procedures, which only dispatch, and one small handler per event.
#include <windows.h>
// windows.h first: commctrl.h relies on it.
#include <commctrl.h>
#include <shellapi.h>

#include "driver_settings/Apply.h"
#include "host/Compat_win.h"
#include "host/Host_win.h"
#include "launch/RunApp.h"
#include "setting_files/FileCommands.h"
#include "text/Digits.h"
#include "window/Form1_win.h"

namespace morvane {

namespace {

Form1* formOf(HWND window) {
  return reinterpret_cast<Form1*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

Form1* formFromCreate(HWND window, UINT message, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(l);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return formOf(window);
}

// Subclassed controls keep their own procedure in their user data; the form is their root.
LRESULT callOriginal(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_USERDATA));
  return CallWindowProcA(original, window, message, w, l);
}

}  // namespace

LRESULT CALLBACK Form1::formProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  Form1* form = formFromCreate(window, message, l);
  return form ? form->dispatch(window, message, w, l) : DefWindowProcA(window, message, w, l);
}

LRESULT CALLBACK Form1::containerProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  Form1* form = formFromCreate(window, message, l);
  if (!form)
    return DefWindowProcA(window, message, w, l);
  switch (message) {
    case WM_ERASEBKGND:
      form->onEraseContainer(window, reinterpret_cast<HDC>(w));
      return 1;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
    case WM_NOTIFY:
      // Everything the controls report goes to the form, wherever they sit.
      return form->dispatch(form->window_, message, w, l);
    default:
      return DefWindowProcA(window, message, w, l);
  }
}

LRESULT CALLBACK Form1::tabProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  const LRESULT result = callOriginal(window, message, w, l);
  // TCM_SETCURSEL tells nobody; the page must follow all the same.
  if (message == TCM_SETCURSEL) {
    if (Form1* form = formOf(rootWindow(window)))
      form->selectTab(form->selectedTab());
  }
  return result;
}

LRESULT CALLBACK Form1::numberBoxProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  const LRESULT result = callOriginal(window, message, w, l);
  // A multi-line box would keep Tab and Enter for itself; they belong to the window.
  if (message == WM_GETDLGCODE)
    return result & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
  return result;
}

LRESULT Form1::dispatch(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      onCommand(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l));
      return 0;
    case WM_HSCROLL:
      if (l)
        onScroll(reinterpret_cast<HWND>(l), LOWORD(w), static_cast<short>(HIWORD(w)));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return onControlColour(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
    case WM_DRAWITEM:
      onDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<NMHDR*>(l);
      if (header->hwndFrom == control(Ctl::SSTab1) && header->code == TCN_SELCHANGE) {
        selectTab(selectedTab());
      }
      return 0;
    }
    case WM_DROPFILES:
      onDropFiles(reinterpret_cast<HDROP>(w));
      return 0;
    case WM_QUERYNEWPALETTE:  // activated on a screen of 256 colours: our palette comes first
      return onPaletteChange(false);
    case WM_PALETTECHANGED:
      if (reinterpret_cast<HWND>(w) != window && !IsChild(window, reinterpret_cast<HWND>(w)))
        onPaletteChange(true);
      return 0;
    case WM_SYSCOMMAND:
      if (onSysCommand(static_cast<UINT>(w)))
        return 0;
      return DefWindowProcA(window, message, w, l);
    case WM_CONTEXTMENU:  // passed up by the control under the mouse, unless it has its own
      if (onContextMenu(l))
        return 0;
      return DefWindowProcA(window, message, w, l);
    case WM_SETCURSOR:  // asked by the control under the mouse first, which passes it up here
      if (!hostIsWaiting())
        return DefWindowProcA(window, message, w, l);
      SetCursor(LoadCursorA(nullptr, IDC_WAIT));
      return TRUE;
    case WM_TIMER:
      if (w == kGameTimer)
        onGameTimer();
      return 0;
    case WM_CLOSE:  // Alt+F4, the close box or the task list: the same as "Close"
      runCommand(&Form1::Command2_Click);
      return 0;
    case WM_DESTROY:
      if (window == window_)
        PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, w, l);
  }
}

bool Form1::translate(MSG& message) {
  if (!window_ || (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
    return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
    // Ctrl+Shift+Tab steps back, which on a ring is all the way round but one.
    const int step = GetKeyState(VK_SHIFT) < 0 ? kPageCount - 1 : 1;
    SendMessageA(control(Ctl::SSTab1), TCM_SETCURSEL, (selectedTab() + step) % kPageCount, 0);
    return true;
  }
  if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4) {
    runCommand(&Form1::Command2_Click);
    return true;
  }
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_MENU) >= 0) {
    moveFocus(GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  return IsDialogMessageA(window_, &message) != 0;
}

void Form1::onCommand(int id, int notification, HWND from) {
  if (!ready_)
    return;
  if (id == IDCANCEL) {  // Esc
    runCommand(&Form1::Command2_Click);
    return;
  }
  if (id == IDOK) {
    // Enter: the dialog manager asks for the default action; ours is the focused button's.
    HWND focus = GetFocus();
    const int index = indexOf(focus);
    if (index >= 0 && kControls[index].kind == Kind::button) {
      onCommand(kFirstControlId + index, BN_CLICKED, focus);
    }
    return;
  }
  const int index = id - kFirstControlId;
  if (index < 0 || index >= kControlCount)
    return;
  const Ctl ctl = static_cast<Ctl>(index);
  if (notification == EN_CHANGE && ctl == Ctl::Text2) {
    Text2_Change();
    return;
  }
  if (notification == EN_KILLFOCUS && ctl == Ctl::Text2) {
    Text2_LostFocus();
    return;
  }
  if (notification != BN_CLICKED)
    return;
  if (kControls[index].kind == Kind::check) {
    Check_Click(from);
    return;
  }
  switch (ctl) {
    case Ctl::Command1:
      runCommand(&Form1::Command1_Click);
      break;
    case Ctl::Command2:
      runCommand(&Form1::Command2_Click);
      break;
    case Ctl::Command3:
      runCommand(&Form1::Command3_Click);
      break;
    case Ctl::Command4:
      runCommand(&Form1::Command4_Click);
      break;
    case Ctl::Command5:
      runCommand(&Form1::Command5_Click);
      break;
    case Ctl::Command6:
      runCommand(&Form1::Command6_Click);
      break;
    default:
      break;
  }
}

void Form1::moveFocus(bool back) {
  // The order property sheets have: the tab strip, the shown page's controls, then the buttons
  // under the pages, round again. The table lists the controls in that order; the dialog
  // manager's own walk would follow the windows' stacking instead, in which the pages must lie
  // above the tab strip to be seen.
  std::vector<HWND> stops;
  for (HWND control : controls_) {
    if (control && IsWindowVisible(control) && IsWindowEnabled(control) &&
        (GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP)) {
      stops.push_back(control);
    }
  }
  if (stops.empty())
    return;
  const int count = static_cast<int>(stops.size());
  HWND focus = GetFocus();
  int at = -1;
  for (int i = 0; i < count; ++i) {
    if (stops[i] == focus || IsChild(stops[i], focus))  // a combo box's focus is its edit's
      at = i;
  }
  const int next = at < 0 ? (back ? count - 1 : 0) : (at + (back ? count - 1 : 1)) % count;
  HWND target = stops[next];
  SetFocus(target);
  // As the dialog manager does: a box reached by Tab has its whole text selected.
  if (SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageA(target, EM_SETSEL, 0, -1);
}

void Form1::runCommand(void (Form1::*command)()) {
  if (commandRunning_)
    return;
  commandRunning_ = true;
  (this->*command)();
  commandRunning_ = false;
}

void Form1::onScroll(HWND bar, int code, int position) {
  if (!ready_)
    return;
  const int index = indexOf(bar);
  if (index < 0 || !kControls[index].holdsField)
    return;
  const Field field = kControls[index].field;
  const int current = number(field);
  int next = current;
  switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:  // a click in the track moves by one as well
      next = current - 1;
      break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
      next = current + 1;
      break;
    case SB_LEFT:
      next = 0;
      break;
    case SB_RIGHT:
      next = fieldInfo(field).maximum;
      break;
    case SB_THUMBTRACK:
      // Dragging: the thumb moves with the mouse and the number box follows at each step.
      if (!accepts(field, position))
        return;
      SendMessageA(bar, SBM_SETPOS, position, TRUE);
      if (field == Field::quad2Linear)
        HScroll2_Scroll();
      return;
    case SB_THUMBPOSITION:
      next = position;
      break;
    default:
      return;
  }
  setNumber(field, static_cast<std::int16_t>(next));  // refused past either end
}

void Form1::onDropFiles(HDROP drop) {
  // Several files dropped at once: the first one counts.
  std::string path;
  const auto query =
      functionIn<UINT(WINAPI*)(HDROP, UINT, LPSTR, UINT)>(shell32(), "DragQueryFileA");
  const UINT length = query ? query(drop, 0, nullptr, 0) : 0;
  if (length != 0 && length != 0xFFFFFFFF) {
    std::vector<char> name(length + 1, '\0');
    path.assign(name.data(), query(drop, 0, name.data(), length + 1));
  }
  if (const auto finish = functionIn<void(WINAPI*)(HDROP)>(shell32(), "DragFinish"))
    finish(drop);
  if (commandRunning_)
    return;
  commandRunning_ = true;
  morvane::dropFile(path, *this, host_, shellLinks_, &settingFile_);
  commandRunning_ = false;
}

void Form1::selectTab(int tab) {
  HWND focus = GetFocus();
  for (int i = 0; i < kPageCount; ++i) {
    HWND page = containers_[static_cast<int>(kPages[i].container)];
    ShowWindow(page, i == tab ? SW_SHOW : SW_HIDE);
    if (i != tab && focus && (focus == page || IsChild(page, focus))) {
      SetFocus(control(Ctl::SSTab1));
    }
  }
}

void Form1::Command1_Click() {
  morvane::Command1_Click(*this, host_);
}
void Form1::Command2_Click() {
  if (!games_.empty()) {
    closeAfterGames();
    return;
  }
  host_.endProcess(0);
}
void Form1::Command3_Click() {
  morvane::Command3_Click(*this, host_, &settingFile_);
}
void Form1::Command4_Click() {
  morvane::Command4_Click(*this, host_, &settingFile_);
}
void Form1::Command5_Click() {
  morvane::Command5_Click(*this, host_);
}
void Form1::Command6_Click() {
  if (!putsBack(*this)) {
    morvane::Command6_Click(*this, host_);
    return;
  }
  auto followed = std::make_unique<FollowedGame>();
  runApp(*this, host_, RunFrom::window, std::string(), &followed->putBack, &followed->game);
  followGame(std::move(followed));
}

void Form1::Check_Click(HWND box) {
  // A click checks a grayed box, and otherwise toggles between checked and unchecked.
  const LRESULT state = SendMessageA(box, BM_GETCHECK, 0, 0);
  SendMessageA(box, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
}

// Nothing else on the form shows the first slider's value, so its change has nothing to update.
void Form1::HScroll1_Change() {}

void Form1::HScroll2_Change() {
  const std::string digits = printInteger(number(Field::quad2Linear));
  HWND box = control(Ctl::Text2);
  // Rewriting the same text would move the caret while the user types.
  if (textOf(box) != digits)
    SetWindowTextA(box, digits.c_str());
}

void Form1::HScroll2_Scroll() {
  HScroll2_Change();
}

void Form1::Text2_Change() {
  // Text that does not convert, or a number the slider refuses, leaves the slider where it is.
  setNumberFromText(*this, Field::quad2Linear, textOf(control(Ctl::Text2)));
}

void Form1::Text2_LostFocus() {
  // While the box has the focus any text may stand in it; once the user moves on it shows the
  // value the slider holds, which is what Apply writes.
  HScroll2_Change();
}

}  // namespace morvane

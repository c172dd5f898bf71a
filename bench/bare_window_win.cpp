// The yardstick for an interactive start: a bare Win32 program that shows a window of Morvane's
// size (at 96 DPI) with a tab strip of three tabs where Morvane has its own, and waits in its
// message loop.
#include <windows.h>
// windows.h first: commctrl.h relies on it.
#include <commctrl.h>

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY)
    PostQuitMessage(0);
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  InitCommonControls();
  WNDCLASSA type = {};
  type.lpfnWndProc = procedure;
  type.hInstance = instance;
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = "BareWindow";
  RegisterClassA(&type);
  RECT outer = {0, 0, 329, 352};
  AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION, FALSE, WS_EX_DLGMODALFRAME);
  HWND window = CreateWindowExA(WS_EX_DLGMODALFRAME, "BareWindow", "Bare", WS_POPUP | WS_CAPTION,
                                100, 100, outer.right - outer.left, outer.bottom - outer.top,
                                nullptr, nullptr, instance, nullptr);
  HWND tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 2, 7,
                              322, 315, window, nullptr, instance, nullptr);
  const char* names[] = {"Welcome", "Settings", "Perspective Correction"};
  for (int i = 0; i < 3; ++i) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(names[i]);
    SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  ShowWindow(window, SW_SHOW);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0)
    DispatchMessageA(&message);
  return 0;
}

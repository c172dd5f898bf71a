// The program's entry: Form1 is made with its initial values, the start-up runs against it, and
// only then, when the command line was empty, is it shown.
#include <windows.h>

#include "host/Host_win.h"
#include "launch/Startup.h"
#include "window/Form1_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  morvane::Win32Host host;
  morvane::Form1 form(host);
  if (!form.create(instance)) {
    // Out of window or GDI resources, above all on 95, 98 and ME, whose are few and shared.
    host.messageBox(
        "Morvane could not open its window: Windows is short of resources. Close "
        "some programs and try again.",
        morvane::MessageIcon::error);
    return morvane::kExitNoWindow;
  }
  host.setOwner(form.window());
  // With a setting file alone, this ends the process; with "/edit", it loads the file.
  morvane::Form_Load(form, host, form.settingFile());
  form.show();
  return form.run();
}

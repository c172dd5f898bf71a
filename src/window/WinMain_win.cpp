// The program's entry. A setting file alone on the command line is applied and its game started
// with no window at all: the values live in plain memory, under the same rules, and nothing the
// window needs (its DLLs, fonts, pictures and controls) is loaded. Otherwise Form1 is made with
// its initial values, the start-up runs against it ("/edit" loads a file into it), and only then
// is it shown.
#include <windows.h>

#include "host/Host_win.h"
#include "launch/Startup.h"
#include "window/Form1_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  morvane::Win32Host host;
  if (morvane::startsHeadless(host.commandLine())) {
    morvane::MemorySettings settings;
    morvane::Form_Load(settings, host);  // ends the process with the run's exit code
    return morvane::kExitDone;
  }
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
  // With "/edit", this loads the file into the window, which opens where the file's name,
  // application and switches show.
  morvane::Form_Load(form, host, form.settingFile());
  std::string editPath;
  if (morvane::editPathFromCommandLine(morvane::argumentsOf(host.commandLine()), editPath))
    form.showTab(morvane::kSettingsTab);
  form.show();
  return form.run();
}

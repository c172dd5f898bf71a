#include "setting_files/FileCommands.h"

#include "setting_files/SettingFile.h"
#include "text/Letters.h"
#include "text/Message.h"

namespace morvane {
namespace {

// Every command sets all three inputs, so nothing carries over from the previous one; no
// default extension, so a name typed without one is used as typed.
bool ask(Host& host, const char* title, const std::string& initialName, DialogForm form,
         std::string& chosen, bool mustExist = false) {
  FileDialogRequest request;
  request.title = title;
  request.initialName = initialName;
  request.defaultExtension = "";
  request.form = form;
  request.mustExist = mustExist;
  return host.fileDialog(request, chosen);
}

void remember(std::string* settingFile, const std::string& path) {
  if (settingFile)
    *settingFile = path;
}

}  // namespace

// A file that could not be opened changed nothing, so the window still holds what it held, from
// the file it remembers.
void loadSettingFile(const std::string& path, DriverSettings& settings, Host& host,
                     std::string* settingFile) {
  if (readSettingFile(path, settings, host) != SettingFileRead::notOpened)
    remember(settingFile, path);
}

std::string askWhereToSave(Host& host, const std::string& initialName) {
  std::string path;
  if (!ask(host, "Save Settings", initialName, DialogForm::save, path))
    return std::string();
  return path;
}

bool saveSettingFile(const std::string& path, const DriverSettings& settings, Host& host) {
  return host.writeFile(path, writeSettingFile(settings));
}

std::string saveFailedMessage(const std::string& path, const std::string& reason) {
  return messageWithReason("The setting file could not be saved:", path, reason);
}

void Command3_Click(DriverSettings& settings, Host& host, std::string* settingFile) {
  const std::string path = askWhereToSave(host, "*.mvs");
  if (path.empty())
    return;
  // The safe save leaves the old file as it was; the user must know the new one is not there.
  if (saveSettingFile(path, settings, host))
    remember(settingFile, path);
  else
    host.messageBox(saveFailedMessage(path, host.failureReason()), MessageIcon::error);
}

void Command4_Click(DriverSettings& settings, Host& host, std::string* settingFile) {
  std::string path;
  if (!ask(host, "Open Settings", "*.mvs", DialogForm::open, path, true))
    return;
  loadSettingFile(path, settings, host, settingFile);
}

void Command5_Click(DriverSettings& settings, Host& host) {
  std::string path;
  if (!ask(host, "Select Application...", "*.exe", DialogForm::open, path))
    return;
  settings.setText(Field::applicationPath, path);
}

void dropFile(const std::string& path, DriverSettings& settings, Host& host, ShellLinks& links,
              std::string* settingFile) {
  if (path.empty())
    return;
  ShellLink dropped;
  dropped.target = path;
  // A shortcut dragged from the Start menu or the desktop arrives as the .lnk file itself; one
  // that cannot be read, or that points at no file, changes nothing.
  if (endsWithIgnoringCase(path, ".lnk") && !links.read(path, dropped))
    return;
  // A shortcut to a shortcut counts as what the second one points to; no further, so that
  // shortcuts pointing at each other end.
  if (endsWithIgnoringCase(dropped.target, ".lnk")) {
    ShellLink inner;
    if (!links.read(dropped.target, inner))
      return;
    dropped = inner;
  }
  if (host.folderExists(dropped.target))
    return;
  if (endsWithIgnoringCase(dropped.target, ".mvs") || beginsAsSettingFile(dropped.target, host)) {
    loadSettingFile(dropped.target, settings, host, settingFile);
    return;
  }
  // With arguments, written as the application box reads them: the program in quotes when it
  // holds a blank, then the arguments.
  const bool withArguments = dropped.arguments.find_first_not_of(kBlanks) != std::string::npos;
  settings.setText(
      Field::applicationPath,
      withArguments ? quotedIfBlank(dropped.target) + " " + dropped.arguments : dropped.target);
}

}  // namespace morvane

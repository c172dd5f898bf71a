#include "driver_settings/Apply.h"

#include "driver_settings/RegistryPatch.h"
#include "host/MODULE5.h"
#include "text/Letters.h"
#include "text/Message.h"

namespace morvane {

const char* const noTurnMessage =
    "The settings were not applied: another Morvane was still applying its own after a minute. "
    "Nothing has been changed. Please try again.";
const char* const notInRegistryMessage =
    "The settings did not reach the registry, so the driver keeps its old ones. The registry "
    "editor's question may have been answered No, this user may lack the rights to change "
    "them (ask an administrator), or the registry editor may be missing.";
const char* const stillAskingMessage =
    "The settings have not reached the registry yet: the registry editor is still asking its "
    "question. Once it is answered, it may still import them.";

namespace {

// Only an importer that has ended has surely read its patch. One that stays (a box the user has
// not closed yet) is let go after this, and the next Apply may overwrite the patch. The window
// keeps painting meanwhile; an import of a few lines takes well under a second even on a slow
// machine, and the questions come within that.
const unsigned kImporterBoundMs = 10000;

// The registry editor is the one the system was installed with. On Terminal Server each user has
// a Windows directory of their own, which holds no regedit.exe.
std::string importerFolder(const std::string& windows, Host& host) {
  const std::string system = host.systemWindowsDirectory();
  return system.empty() ? windows : system;
}

}  // namespace

std::string patchPath(const std::string& windowsDirectory) {
  return windowsDirectory + "\\scrap.reg";
}

std::string patchNotWrittenMessage(const std::string& path, const std::string& reason) {
  return messageWithReason(
      "The settings were not applied, because the registry patch could not be written:", path,
      reason);
}

std::string importerNotStartedMessage(const std::string& importer, const std::string& reason) {
  return messageWithReason(
      "The settings were not applied, because the registry editor could not be started:", importer,
      reason);
}

std::string importerCommandLine(const std::string& patch) {
  return "regedit " + quotedIfBlank(patch);
}

Outcome Command1_Click(DriverSettings& settings, Host& host, ImportWatch* watch) {
  const std::string windows = WindowsDirectory(host);
  const std::string path = patchPath(windows);
  if (!host.lockApplies(kApplyTurnWaitMs)) {
    // Writing now would overwrite the patch that another Morvane's importer is about to read.
    host.messageBox(noTurnMessage, MessageIcon::error);
    return Outcome::noTurn;
  }
  // Whatever happens from here, the watch sees the registry before and after it, in the turn.
  if (watch)
    watch->beforeApply(host);
  auto giveUpTurn = [&host, watch] {
    if (watch)
      watch->afterApply(host);
    host.unlockApplies();
  };
  // The importer serves only the patch just written: on an older patch, or on none, the
  // registry would get values the user did not ask for this time. Nor is this Apply done when the
  // registry happens to hold the same values already: the user must hear that it did not happen.
  if (!host.writeFile(path, registryPatch(settings))) {
    const std::string reason = host.failureReason();
    giveUpTurn();
    host.messageBox(patchNotWrittenMessage(path, reason), MessageIcon::error);
    return Outcome::notInRegistry;
  }
  ProcessId importer = 0;
  // By its full path: a bare "regedit" would be searched for in our own folder and the current
  // one (a game's, after Run App) before the Windows directory.
  const std::string importerPath = importerFolder(windows, host) + "\\regedit.exe";
  if (!host.startProgram(importerPath, importerCommandLine(path), WindowMode::hidden, &importer)) {
    // Values the registry happens to hold already were not put there by this Apply.
    const std::string reason = host.failureReason();
    giveUpTurn();
    host.messageBox(importerNotStartedMessage(importerPath, reason), MessageIcon::error);
    return Outcome::notInRegistry;
  }
  const bool importerEnded = host.answerImporter(importer, kImporterBoundMs);
  // Read back within the turn: once it is given up, another Morvane's values may come in.
  const bool imported = host.registryHolds(patchValues(settings));
  giveUpTurn();
  if (!imported) {
    // An editor still asking may import once the user answers it: saying plainly that the values
    // did not arrive would then be contradicted.
    const bool stillAsking = !importerEnded && host.showsWindow(importer);
    host.messageBox(stillAsking ? stillAskingMessage : notInRegistryMessage, MessageIcon::error);
    return Outcome::notInRegistry;
  }
  return Outcome::done;
}

}  // namespace morvane

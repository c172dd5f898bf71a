#pragma once

#include <string>

#include "driver_settings/DriverSettings.h"
#include "host/Host.h"

namespace morvane {

// How Apply, and Run App after it, ended, as far as the user has to be told.
enum class Outcome {
  done,
  noTurn,         // another Morvane kept its turn too long: nothing was written or imported
  notInRegistry,  // the importer ran, or could not, and the values did not reach the registry
  notStarted,     // Run App found no program, or Windows could not start it
};

// The messages for a turn that never came, for values that are not in the registry, and for an
// importer let go at its bound while its question is still open.
extern const char* const noTurnMessage;
extern const char* const notInRegistryMessage;
extern const char* const stillAskingMessage;
// The messages for a patch that could not be written and for an importer that could not be
// started: the file's path, and the system's reason.
std::string importerNotStartedMessage(const std::string& importer, const std::string& reason);
std::string patchNotWrittenMessage(const std::string& path, const std::string& reason);

// How long a step waits for Apply's turn. Another Morvane keeps it until its importer has ended,
// for at most this; six shortcuts opened together on a slow machine (or six games ending together)
// still each get their turn within it. A turn held longer belongs to a process that hangs.
constexpr unsigned kApplyTurnWaitMs = 60000;

// What a caller does in Apply's turn around the import: just before the patch is written, and once
// the import is over (or did not happen), before the turn is given up.
class ImportWatch {
 public:
  virtual ~ImportWatch() = default;
  virtual void beforeApply(Host& host) = 0;
  virtual void afterApply(Host& host) = 0;
};

// "Apply": writes the registry patch to scrap.reg in the Windows directory and has the system's
// own registry editor import it with a hidden window, pressing Enter for the user on each
// question of the editor's, focused or left behind another program's window, until it ends. Applies
// of different Morvane processes take turns, from writing the patch until its importer has ended,
// so that each importer reads its own patch; an Apply that does not get its turn writes nothing and
// says so. A patch that cannot be written is said, with the reason, and nothing is imported. Any
// other step that fails is skipped, and once the importer is done the registry is read back: values
// that are not there are reported too, and so is a question the importer still asks.
// With `watch`, its steps run in the turn.
Outcome Command1_Click(DriverSettings& settings, Host& host, ImportWatch* watch = nullptr);

// The patch file's path for a Windows directory ("" gives "\scrap.reg", the current drive's root).
std::string patchPath(const std::string& windowsDirectory);

// The registry editor's command line for a patch: `regedit <path>`, the path in double quotes
// when it holds a blank (a per-user Windows directory under "Documents and Settings").
std::string importerCommandLine(const std::string& patch);

}  // namespace morvane

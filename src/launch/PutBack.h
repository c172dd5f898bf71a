// Putting the driver's values back once a game started with its own has ended. The values are
// global: without this, whatever a game's setting file applied stays for every program after it.
//
// A run that puts back notes, in Apply's turn, what the six values held just before its patch was
// written and what they hold once the import is over. Once its game has ended it gives each value
// back what it held before, in every registry view, unless the value no longer holds what the
// import left there: someone changed it meanwhile (an Apply from the window, another game's
// start), and that is left as it is.
//
// Games that overlap share one ledger beside the patch in the Windows directory: the runs still
// waiting for their games, by a live mark each, the values from before the first of them, and the
// values as the last one's import left them. A game that ends while another still runs puts
// nothing back; the last one to end puts back the values from before the first. A run that ended
// without its put-back (switched off, killed) leaves a mark that is no longer live, and counts for
// nothing.
#pragma once

#include <string>
#include <vector>

#include "driver_settings/Apply.h"
#include "driver_settings/DriverSettings.h"
#include "host/Host.h"

namespace morvane {

// Whether a run of these values puts the driver's values back: the box is on and there is a
// game to wait for. Without an application there is nothing whose end to wait for, and the
// values stay as Apply left them.
bool putsBack(const DriverSettings& settings);

// The ledger's path for a Windows directory.
std::string putBackLedgerPath(const std::string& windowsDirectory);

enum class PutBackOutcome {
  done,    // put back, or left to a game that still runs, or changed by someone else meanwhile
  noTurn,  // another Morvane kept its turn too long: nothing was put back
  failed,  // a value could not be put back (said, with the system's reason)
};

extern const char* const putBackNoTurnMessage;
// The message for a value that could not be put back: what the window calls it, and the reason.
std::string putBackFailedMessage(const std::string& label, const std::string& reason);

// The driver's values by view, in patch order within each view.
using StoredValues = std::vector<StoredValue>;

// The ledger: the live marks of the games that wait, the values from before the first of them, and
// the values as the last one's import left them.
struct PutBackLedger {
  std::vector<std::string> games;
  StoredValues before;
  StoredValues after;
};

class PutBack final : public ImportWatch {
 public:
  // In Apply's turn, just before the patch is written: the values as they are now, or, when
  // another game with a put-back still runs, as they were before the first of those.
  void beforeApply(Host& host) override;
  // In Apply's turn, once the import is over: the values as it left them, and this run's entry
  // in the ledger.
  void afterApply(Host& host) override;
  // Whether afterApply has run: a put-back is owed.
  bool owed() const { return owed_; }

  // Once the game has ended, or when it never started: takes Apply's turn and puts the values
  // back, or leaves them to the games that still run. Says what went wrong, once.
  PutBackOutcome finish(Host& host);

 private:
  PutBackLedger ledger_;  // what this run knows of the ledger, and has written there
  std::string mark_;
  bool owed_ = false;
};

std::string writePutBackLedger(const PutBackLedger& ledger);
bool readPutBackLedger(const std::string& text, PutBackLedger& ledger);

}  // namespace morvane

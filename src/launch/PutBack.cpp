#include "launch/PutBack.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "driver_settings/Number.h"
#include "host/MODULE5.h"
#include "setting_files/LineCutter.h"
#include "text/Digits.h"
#include "text/Letters.h"
#include "text/Message.h"

namespace morvane {

const char* const putBackNoTurnMessage =
    "The values from before the game were not put back: another Morvane was still applying its "
    "own after a minute. The driver keeps the game's values.";

namespace {

const char* const kLedgerHeader = "Morvane put-back ledger";
// No driver value comes near this; a bigger one is not noted, and so never put back, rather than
// the ledger growing without end.
const std::size_t kLargestValue = 4096;
// A ledger's lines: the header, the games, and a value each, noted before and after, for the six
// values in two views at most; a line no longer than a noted value.
const std::size_t kLedgerLines = 2 + 2 * 2 * 6;
const std::size_t kLongestLedgerLine = 2 * kLargestValue + 16;

struct DriverValueRows {
  int count = 0;  // before the rows, which fill it in
  std::array<const FieldInfo*, kFieldCount> rows = driverValuesInPatchOrder(count);
};

StoredValues noteValues(Host& host) {
  const DriverValueRows driver;
  StoredValues values;
  for (int view = 0; view < host.registryViews(); ++view) {
    for (int row = 0; row < driver.count; ++row) {
      const FieldInfo& info = *driver.rows[row];
      values.push_back(host.readStoredValue(view, driverKeyPath(info.key), info.registryValue));
      if (values.back().data.size() > kLargestValue || values.back().type > 32767)
        values.back() = StoredValue();
    }
  }
  return values;
}

std::string ledgerPath(Host& host) {
  return putBackLedgerPath(WindowsDirectory(host));
}

const char kHexDigits[] = "0123456789abcdef";

std::string printValue(const StoredValue& value) {
  if (!value.known)
    return "?";
  if (!value.present)
    return "-";
  std::string text = printUnsigned(value.type) + " ";
  for (unsigned char byte : value.data) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 15];
  }
  return text;
}

// The value a ledger's line notes; false for a line no ledger holds.
bool readValue(const std::string& text, StoredValue& value) {
  value = StoredValue();
  if (text == "?")
    return true;
  value.known = true;
  if (text == "-")
    return true;
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos || (text.size() - blank) % 2 == 0)
    return false;
  std::int16_t type = 0;
  if (!toInt16(text.substr(0, blank), type) || type < 0)
    return false;
  for (std::size_t i = blank + 1; i < text.size(); i += 2) {
    const char* high = std::strchr(kHexDigits, text[i]);
    const char* low = std::strchr(kHexDigits, text[i + 1]);
    if (!high || !low || !*high || !*low)
      return false;
    value.data += static_cast<char>((high - kHexDigits) * 16 + (low - kHexDigits));
  }
  value.present = true;
  value.type = static_cast<unsigned long>(type);
  return true;
}

bool readLedgerLines(const std::vector<std::string>& lines, PutBackLedger& ledger) {
  ledger = PutBackLedger();
  if (lines.size() < 2 || lines[0] != kLedgerHeader || lines.size() % 2 != 0)
    return false;
  for (std::size_t at = 0; at < lines[1].size();) {
    const std::size_t end = std::min(lines[1].find(' ', at), lines[1].size());
    if (end > at)
      ledger.games.push_back(lines[1].substr(at, end - at));
    at = end + 1;
  }
  const std::size_t count = (lines.size() - 2) / 2;
  for (std::size_t i = 0; i < 2 * count; ++i) {
    StoredValue value;
    if (!readValue(lines[2 + i], value))
      return false;
    (i < count ? ledger.before : ledger.after).push_back(value);
  }
  return true;
}

bool readLedger(Host& host, PutBackLedger& ledger) {
  LineCutter cutter(kLedgerLines, kLongestLedgerLine);
  if (host.readFile(ledgerPath(host), cutter) != FileRead::whole)
    return false;
  cutter.finish();
  return readLedgerLines(cutter.lines(), ledger);
}

// The marks of the games that still run, this run's own aside.
std::vector<std::string> liveOthers(const std::vector<std::string>& games, const std::string& own,
                                    Host& host) {
  std::vector<std::string> live;
  for (const std::string& mark : games) {
    if (mark != own && host.markIsLive(mark))
      live.push_back(mark);
  }
  return live;
}

}  // namespace

bool putsBack(const DriverSettings& settings) {
  return isOn(settings.number(Field::putBack)) &&
         !trimBlanks(settings.text(Field::applicationPath)).empty();
}

std::string putBackLedgerPath(const std::string& windowsDirectory) {
  return windowsDirectory + "\\morvane-putback.txt";
}

std::string putBackFailedMessage(const std::string& label, const std::string& reason) {
  return messageWithReason(
      "The values from before the game were not all put back. This one keeps the game's value:",
      label, reason);
}

std::string writePutBackLedger(const PutBackLedger& ledger) {
  std::string text = std::string(kLedgerHeader) + "\r\n";
  for (const std::string& game : ledger.games)
    text += game + " ";
  text += "\r\n";
  for (const StoredValues* values : {&ledger.before, &ledger.after}) {
    for (const StoredValue& value : *values)
      text += printValue(value) + "\r\n";
  }
  return text;
}

bool readPutBackLedger(const std::string& text, PutBackLedger& ledger) {
  LineCutter cutter(kLedgerLines, kLongestLedgerLine);
  cutter.take(text.data(), text.size());
  cutter.finish();
  return readLedgerLines(cutter.lines(), ledger);
}

void PutBack::beforeApply(Host& host) {
  const bool read = readLedger(host, ledger_);
  ledger_.games =
      read ? liveOthers(ledger_.games, std::string(), host) : std::vector<std::string>();
  // While another game with a put-back runs, the values now are its own: what goes back once
  // every such game has ended is what was there before the first of them.
  const std::size_t count =
      static_cast<std::size_t>(host.registryViews() * DriverValueRows().count);
  if (ledger_.games.empty() || ledger_.before.size() != count) {
    ledger_.games.clear();
    ledger_.before = noteValues(host);
  }
}

void PutBack::afterApply(Host& host) {
  ledger_.after = noteValues(host);
  mark_ = host.takeLiveMark();
  if (!mark_.empty())
    ledger_.games.push_back(mark_);
  // Should the ledger not be written, this run still puts back what it noted itself; only a game
  // overlapping it would not know of it.
  host.writeFile(ledgerPath(host), writePutBackLedger(ledger_));
  owed_ = true;
}

PutBackOutcome PutBack::finish(Host& host) {
  if (!owed_)
    return PutBackOutcome::done;
  owed_ = false;
  if (!host.lockApplies(kApplyTurnWaitMs)) {
    host.dropLiveMark(mark_);
    host.messageBox(putBackNoTurnMessage, MessageIcon::error);
    return PutBackOutcome::noTurn;
  }
  // The ledger as the games that overlapped this one left it; this run's own notes where it
  // lost its place there.
  PutBackLedger shared;
  const bool read = readLedger(host, shared);
  if (read && std::find(shared.games.begin(), shared.games.end(), mark_) != shared.games.end())
    ledger_ = shared;
  else
    ledger_.games = read ? shared.games : std::vector<std::string>();
  ledger_.games = liveOthers(ledger_.games, mark_, host);
  host.dropLiveMark(mark_);
  if (!ledger_.games.empty()) {
    // A game that still runs keeps the values; the last one to end puts back.
    host.writeFile(ledgerPath(host), writePutBackLedger(ledger_));
    host.unlockApplies();
    return PutBackOutcome::done;
  }
  const DriverValueRows driver;
  const char* failed = nullptr;
  std::string reason;
  const StoredValues& before = ledger_.before;
  for (std::size_t i = 0; i < std::min(before.size(), ledger_.after.size()); ++i) {
    const int view = static_cast<int>(i) / driver.count;
    const FieldInfo& info = *driver.rows[i % static_cast<std::size_t>(driver.count)];
    const char* key = driverKeyPath(info.key);
    if (!before[i].known || view >= host.registryViews())
      continue;
    const StoredValue now = host.readStoredValue(view, key, info.registryValue);
    // Changed since the import by someone else, or as it was before anyway: left as it is.
    if (now != ledger_.after[i] || now == before[i])
      continue;
    if (!host.writeStoredValue(view, key, info.registryValue, before[i]) && !failed) {
      failed = info.label;
      reason = host.failureReason();
    }
  }
  host.removeFile(ledgerPath(host));
  host.unlockApplies();
  if (failed) {
    host.messageBox(putBackFailedMessage(failed, reason), MessageIcon::error);
    return PutBackOutcome::failed;
  }
  return PutBackOutcome::done;
}

}  // namespace morvane

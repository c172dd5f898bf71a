/*
 * Two commands work on the driver's registry values, walking kFields and skipping rows without a
 * driver key. Showing reads each value, converts it and offers it to the settings, sorting what
 * cannot be stored into absent, unusable and unread lines. Removing asks first, then deletes each
 * value and reads it back, and it is the read that decides whether the value is gone. Both go
 * through the whole table before they report, so one refused value does not stop the rest.
 */
#include "driver_settings/DriverValues.h"

#include "driver_settings/RegistryPatch.h"
#include "text/Digits.h"

namespace morvane {

namespace {

// How many values the messages speak of, in words, as the table counts them.
std::string valueCount() {
  int count = 0;
  // Only the count is wanted: the call sets it to the number of rows with a driver key, six in the
  // present table.
  driverValuesInPatchOrder(count);
  return countInWords(static_cast<unsigned long>(count));
}

}  // namespace

std::string driverDefaultsQuestion() {
  return "Remove Morvane's " + valueCount() +
         " values from the registry, so that the driver uses its own defaults?";
}

std::string noDriverValuesSetMessage() {
  const std::string count = valueCount();
  return "None of the " + count + " values is set, so the driver uses its own defaults for all " +
         count + "; the window keeps what it showed.";
}

std::string driverDefaultsGivenMessage() {
  return "Morvane's " + valueCount() +
         " values are gone from the registry, so the driver uses its own defaults.\n\n"
         "The window still shows the earlier values: Apply would write them again.";
}

namespace {

// A read this user was refused says nothing of whether the value is there.
const char* const kUnreadHeading = "Could not be read (access denied): ask an administrator.";

RegistryValue located(const FieldInfo& info) {
  RegistryValue value;
  value.key = driverKeyPath(info.key);
  value.name = info.registryValue;
  return value;
}

// The break goes before the line, so a list can follow its heading directly, and an empty list
// means nothing was added.
void addLine(std::string& lines, const std::string& line) {
  lines += "\n" + line;
}

// What a value holds, in the words a player reads: a number as it is, a text in quotes.
std::string held(RegistryRead found, const RegistryValue& value) {
  // The caller has already handled absent and denied, so this is a value that was found but could
  // not be taken as a number or a text.
  if (found != RegistryRead::read)
    return "a value of another type";
  return value.isString ? "\"" + value.text + "\"" : printUnsigned(value.number);
}

// The values the patch writes for the field, in the same words.
std::string written(const FieldInfo& info) {
  switch (info.patchForm) {
    case PatchForm::switchDword:
      // For the sub division row, whose onValue is 15, this gives "0 or 15".
      return "0 or " + printUnsigned(info.onValue);
    case PatchForm::decimalString:
      return "the text \"0\" to \"" + printInteger(info.maximum) + "\"";
    case PatchForm::hexDword:
      return "0 to " + printInteger(info.maximum);
    case PatchForm::none:
      break;
  }
  return "";
}

std::string valuesNotShownMessage(const std::string& absent, const std::string& unusable,
                                  const std::string& unread) {
  if (absent.empty() && unusable.empty() && unread.empty())
    return std::string();
  std::string text = "These values were not shown; their controls keep what they had.\n";
  if (!absent.empty())
    text += "\nNot set, so the driver uses its own default:" + absent + "\n";
  if (!unusable.empty())
    text += "\nNot a value Morvane writes (another type, or out of range):" + unusable + "\n";
  if (!unread.empty())
    text += "\n" + std::string(kUnreadHeading) + unread + "\n";
  // Each section ends in a line break, and the early return ensures there is text here to shorten.
  text.pop_back();
  return text;
}

}  // namespace

void showCurrentDriverValues(DriverSettings& settings, Host& host) {
  std::string absent, unusable, unread;
  int values = 0, unset = 0;
  for (const FieldInfo& info : kFields) {
    if (!isDriverValue(info))
      continue;
    ++values;
    RegistryValue value = located(info);
    const RegistryRead found = host.readRegistry(value);
    std::int16_t number = 0;
    if (found == RegistryRead::absent) {
      addLine(absent, info.label);
      ++unset;
    } else if (found == RegistryRead::denied) {
      addLine(unread, info.label);
    } else if (found != RegistryRead::read || !numberFromRegistry(info, value, number) ||
               !settings.setNumber(info.field, number)) {
      // The tests before this run in order: only a value that was read is converted, and only a
      // converted one is offered to the field, which keeps its old number if it refuses. A
      // quad2Linear of 300 exceeds its maximum of 256 and is listed with "0 to 256".
      addLine(unusable, std::string(info.label) + ": " + held(found, value) + " (Morvane writes " +
                            written(info) + ")");
    }
  }
  // A single denied or unusable value makes the counts differ, and the sorted lists are shown
  // instead.
  if (unset == values) {
    host.messageBox(noDriverValuesSetMessage(), MessageIcon::information);
    return;
  }
  const std::string text = valuesNotShownMessage(absent, unusable, unread);
  if (!text.empty())
    host.messageBox(text, MessageIcon::information);
}

void giveDriverDefaults(Host& host) {
  if (!host.askYesNo(driverDefaultsQuestion()))
    return;
  std::string remaining, unread;
  bool denied = false;
  for (const FieldInfo& info : kFields) {
    if (!isDriverValue(info))
      continue;
    RegistryValue value = located(info);
    const bool deleted = host.deleteRegistryValue(value.key, value.name);
    // The reason is fetched before the read back, so that it belongs to the deletion.
    const std::string reason = deleted ? std::string() : host.failureReason();
    denied = denied || (!deleted && host.failureIsDenied());
    // Read back: a deletion the system reported done may still not have happened.
    const RegistryRead found = host.readRegistry(value);
    // A value that was never there counts as gone even if its deletion failed, because absent adds
    // no line.
    if (found == RegistryRead::denied)
      addLine(unread, info.label);
    else if (found != RegistryRead::absent)
      addLine(remaining, info.label + (reason.empty() ? "" : ": " + reason));
  }
  if (remaining.empty() && unread.empty()) {
    host.messageBox(driverDefaultsGivenMessage(), MessageIcon::information);
    return;
  }
  std::string text;
  if (!remaining.empty()) {
    text = "These values could not be removed, so the driver still uses them:\n" + remaining;
    // One refused deletion is enough for this advice, given once below the whole list.
    if (denied)
      text += "\n\nRemoving them needs an administrator's rights: ask an administrator.";
  }
  if (!unread.empty())
    text += (text.empty() ? "" : "\n\n") + std::string(kUnreadHeading) + "\n" + unread;
  host.messageBox(text, MessageIcon::error);
}

}  // namespace morvane

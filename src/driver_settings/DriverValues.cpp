#include "driver_settings/DriverValues.h"

#include "driver_settings/RegistryPatch.h"

namespace morvane {

const char* const driverDefaultsQuestion =
    "Remove Morvane's six values from the registry, so that the driver uses its own defaults?";

namespace {

RegistryValue located(const FieldInfo& info) {
  RegistryValue value;
  value.key = driverKeyPath(info.key);
  value.name = info.registryValue;
  return value;
}

void addLine(std::string& lines, const std::string& line) {
  lines += "\n" + line;
}

}  // namespace

std::string valuesNotShownMessage(const std::string& absent, const std::string& unusable) {
  if (absent.empty() && unusable.empty())
    return std::string();
  std::string text = "These values were not shown; their controls keep what they had.\n";
  if (!absent.empty())
    text += "\nNot set, so the driver uses its own default:" + absent + "\n";
  if (!unusable.empty())
    text += "\nNot a value Morvane writes (another type, or out of range):" + unusable + "\n";
  text.pop_back();
  return text;
}

void showCurrentDriverValues(DriverSettings& settings, Host& host) {
  std::string absent, unusable;
  for (const FieldInfo& info : kFields) {
    if (!isDriverValue(info))
      continue;
    RegistryValue value = located(info);
    const RegistryRead found = host.readRegistry(value);
    std::int16_t number = 0;
    if (found == RegistryRead::absent)
      addLine(absent, info.registryValue);
    else if (found != RegistryRead::read || !numberFromRegistry(info, value, number) ||
             !settings.setNumber(info.field, number))
      addLine(unusable, info.registryValue);
  }
  const std::string text = valuesNotShownMessage(absent, unusable);
  if (!text.empty())
    host.messageBox(text, MessageIcon::information);
}

void giveDriverDefaults(Host& host) {
  if (!host.askYesNo(driverDefaultsQuestion))
    return;
  std::string remaining;
  bool denied = false;
  for (const FieldInfo& info : kFields) {
    if (!isDriverValue(info))
      continue;
    RegistryValue value = located(info);
    const bool deleted = host.deleteRegistryValue(value.key, value.name);
    const std::string reason = deleted ? std::string() : host.failureReason();
    denied = denied || (!deleted && host.failureIsDenied());
    // Read back: a deletion the system reported done may still not have happened.
    if (host.readRegistry(value) != RegistryRead::absent)
      addLine(remaining, value.name + (reason.empty() ? "" : ": " + reason));
  }
  if (remaining.empty())
    return;
  std::string text =
      "These values could not be removed, so the driver still uses them:\n" + remaining;
  if (denied)
    text += "\n\nRemoving them needs an administrator's rights: ask an administrator.";
  host.messageBox(text, MessageIcon::error);
}

}  // namespace morvane

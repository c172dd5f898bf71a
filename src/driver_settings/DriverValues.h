// The driver's values as the registry holds them now: shown in the window, or removed so that
// the driver goes back to its own defaults.
#pragma once

#include <string>

#include "driver_settings/DriverSettings.h"
#include "host/Host.h"

namespace morvane {

extern const char* const driverDefaultsQuestion;

// "Show Current Driver Values": each driver value the registry holds as the patch would write it
// goes into its field; any other leaves its field alone and is named in one message. Only the
// driver's fields change, and nothing is written.
void showCurrentDriverValues(DriverSettings& settings, Host& host);
// The message naming the values that were not shown; "" when every one was.
std::string valuesNotShownMessage(const std::string& absent, const std::string& unusable);

// "Driver Defaults...": after a Yes, removes the driver's values (never their keys, never any
// other value), reads them back, and names in one message each one still there, with the
// system's reason. The fields stay as they are.
void giveDriverDefaults(Host& host);

}  // namespace morvane

// The driver's values as the registry holds them now: shown in the window, or removed so that
// the driver goes back to its own defaults.
#pragma once

#include <string>

#include "driver_settings/DriverSettings.h"
#include "host/Host.h"

namespace morvane {

// The texts count the driver's values, as the table holds them, in words.
std::string driverDefaultsQuestion();
// "Show Current Driver Values" when the registry holds none of the values.
std::string noDriverValuesSetMessage();
// "Driver Defaults..." when every value is gone.
std::string driverDefaultsGivenMessage();

// "Show Current Driver Values": each driver value the registry holds as the patch would write it
// goes into its field; any other leaves its field alone and is named, by the window's own word
// for it, in one message. Only the driver's fields change, and nothing is written.
void showCurrentDriverValues(DriverSettings& settings, Host& host);

// "Driver Defaults...": after a Yes, removes the driver's values (never their keys, never any
// other value) and reads them back. One message says that they are gone and that the window still
// shows the earlier values, or names each one still there, with the system's reason, and each
// one this user may not read back. The fields stay as they are.
void giveDriverDefaults(Host& host);

}  // namespace morvane

#pragma once

#include <string>
#include <vector>

#include "driver_settings/DriverSettings.h"
#include "host/Host.h"

namespace morvane {

// The REGEDIT4 text that hands the driver options to the registry editor, every line ended by
// CR LF: each key's header once, then its values, in their order in the patch. Reads each
// driver field once.
std::string registryPatch(const DriverSettings& settings);

// The values the patch sets, as the registry holds them once it is imported, in the order of
// kFields.
std::vector<RegistryValue> patchValues(const DriverSettings& settings);

}  // namespace morvane

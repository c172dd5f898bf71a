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

// The reverse of the patch: the field's value that writes `value` (a DWORD of 0 or the switch's
// on value, a decimal string without sign or blanks, a DWORD the slider takes); false for any
// other value, of another type or outside what the field takes.
bool numberFromRegistry(const FieldInfo& info, const RegistryValue& value, std::int16_t& number);

}  // namespace morvane

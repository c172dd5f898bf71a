// Which program setting files (".mvs") open with, as HKEY_CLASSES_ROOT says now: what a player
// is told once Morvane no longer opens them.
#pragma once

#include <string>

namespace morvane {

// The name of the type ".mvs" belongs to, as Explorer shows it; for a type without one, the
// program its "open" command starts; "" when ".mvs" belongs to no type that opens.
std::string settingFilesOwner();

}  // namespace morvane

// The messages that say a command did not do something: what did not happen, what it was about
// (a path, a program), and the system's reason when it gave one, each apart from the others.
#pragma once

#include <string>

namespace morvane {

// "<heading>\n\n<subject>", then "\n\n<reason>" unless the reason is empty.
std::string messageWithReason(const std::string& heading, const std::string& subject,
                              const std::string& reason);

}  // namespace morvane

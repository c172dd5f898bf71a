/*
 * Joins the parts with blank lines between them; an empty reason leaves no trailing blank line.
 */
#include "text/Message.h"

namespace morvane {

std::string messageWithReason(const std::string& heading, const std::string& subject,
                              const std::string& reason) {
  std::string text = heading + "\n\n" + subject;
  if (!reason.empty())
    text += "\n\n" + reason;
  return text;
}

}  // namespace morvane

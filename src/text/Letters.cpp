/*
 * Trims, quotes and compares text byte by byte, folding only a to z whatever the locale.
 */
#include "text/Letters.h"

namespace morvane {

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// The result views the caller's characters and must not outlive them.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string quotedIfBlank(const std::string& text) {
  return holdsBlank(text) ? "\"" + text + "\"" : text;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i]))
      return false;
  }
  return true;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
  // The length test must come first: a longer ending would wrap the subtraction, and substr would
  // throw.
  return text.size() >= ending.size() &&
         equalIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

}  // namespace morvane

/*
 * Tells from the mark whether a setting file may run, and adds that file's entry to the mark for
 * the game it starts.
 */
#include "launch/HeadlessChain.h"

namespace morvane {

const char* const chainRepeatedMessage =
    "The settings were not applied and nothing was started: this setting file is already being "
    "run. The program it starts has started it again, and running it once more would start the "
    "same programs over and over.";
static_assert(kMostChainedSettingFiles == 8, "the message below counts them in words");
const char* const chainTooDeepMessage =
    "The settings were not applied and nothing was started: eight setting files are already "
    "being run, each started by the program of the one before. One of those programs keeps "
    "starting the next: check the application each of those setting files starts.";

namespace {

const char kSeparator = ';';
const char* const kUnknown = "?";

}  // namespace

ChainCheck checkChain(const std::string& mark, const std::string& identity) {
  if (mark.empty())
    return ChainCheck::run;
  int depth = 0;
  bool repeated = false;
  // "A;B" gives entries at 0 and 2; then start is 4, past the size of 3, and the loop ends with
  // depth 2.
  for (std::size_t start = 0; start <= mark.size();) {
    std::size_t end = mark.find(kSeparator, start);
    if (end == std::string::npos)
      end = mark.size();
    ++depth;
    // Whole entries are compared, so "12" does not match "123". An unknown identity matches
    // nothing, not even an empty entry.
    repeated = repeated || (!identity.empty() && mark.compare(start, end - start, identity) == 0);
    start = end + 1;
  }
  // A repeat is reported first, even when the chain is also full.
  if (repeated)
    return ChainCheck::repeated;
  // Seven entries still let an eighth file run; eight refuse the next.
  return depth >= kMostChainedSettingFiles ? ChainCheck::tooDeep : ChainCheck::run;
}

std::string chainWith(const std::string& mark, const std::string& identity) {
  // The placeholder keeps an unknown file counted in the depth.
  const std::string entry = identity.empty() ? kUnknown : identity;
  return mark.empty() ? entry : mark + kSeparator + entry;
}

}  // namespace morvane

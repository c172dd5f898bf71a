// The mark a headless Morvane leaves on the game it starts: which setting files are being run in
// this chain, one inside another's game. A game menu started from a setting file may start its
// games through Morvane, each with its own setting file; a setting file that comes round again,
// or a chain deeper than any menu goes, would only start one hidden Morvane after another.
#pragma once

#include <string>

namespace morvane {

// The most setting files one chain runs; a Morvane marked with this many runs nothing more.
constexpr int kMostChainedSettingFiles = 8;

enum class ChainCheck {
  run,       // not in the chain, which has room for it
  repeated,  // already being run in this chain
  tooDeep,   // the chain holds kMostChainedSettingFiles already
};

// The mark is the chain's setting files, outermost first, each by its identity as the host gives
// it, separated by ';'. "" is no chain. An entry that names no identity (a file whose identity
// was not known, written "?", or the "1" that older Morvanes wrote) counts for the depth only.
ChainCheck checkChain(const std::string& mark, const std::string& identity);
// The mark for the game of the setting file with `identity` ("" when not known).
std::string chainWith(const std::string& mark, const std::string& identity);

// What the run says when it refuses the setting file, for each refusal.
extern const char* const chainRepeatedMessage;
extern const char* const chainTooDeepMessage;

}  // namespace morvane

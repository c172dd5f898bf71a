/*
 * Unpacks small run-length coded pictures of 4 x 2 pixels and compares the indexes, or expects a
 * refusal where a step would leave the picture or the data stops too soon. One table serves both
 * kinds, with an empty wanted result standing for refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/Rle8.h"

namespace morvane {
namespace {

using Indexes = std::vector<std::uint8_t>;

struct Rle8Case {
  const char* what;
  // Built with an explicit length, because the codes contain zero bytes that would otherwise end
  // the string.
  std::string data;
  Indexes want;  // 4 x 2 pixels, the bottom row first; empty when the data must be refused
};

// In the first case 04 07 writes four 7s, 00 00 ends the row, 02 05 and 02 06 fill the next one,
// and 00 01 ends the picture. In the move cases 01 08 leaves the position at (1, 0), so 00 02 02
// 01 leads to (3, 1), which is index 1 * 4 + 3 = 7.
TEST(Rle8, UnpacksEveryKindOfStepAndRefusesWhatWouldOverrun) {
  const Rle8Case cases[] = {
      {"runs, row end, picture end",
       std::string("\x04\x07\x00\x00\x02\x05\x02\x06\x00\x01", 10),
       {7, 7, 7, 7, 5, 5, 6, 6}},
      {"pixels as they are, odd count padded",
       std::string("\x00\x03\x01\x02\x03\x00\x01\x09\x00\x00\x00\x04\x04\x05\x06\x07\x00\x01", 18),
       {1, 2, 3, 9, 4, 5, 6, 7}},
      {"a move leaves the pixels it skips at 0",
       std::string("\x01\x08\x00\x02\x02\x01\x00\x01", 8),
       {8, 0, 0, 0, 0, 0, 0, 0}},
      // The move goes right 2 and up 1, to (3, 1), where one pixel is written.
      {"a move's target is written",
       std::string("\x01\x08\x00\x02\x02\x01\x01\x03\x00\x01", 10),
       {8, 0, 0, 0, 0, 0, 0, 3}},
      {"a picture that ends early keeps the rest at 0",
       std::string("\x02\x04\x00\x01", 4),
       {4, 4, 0, 0, 0, 0, 0, 0}},
      {"a run past the row's end", std::string("\x05\x01\x00\x01", 4), {}},
      {"pixels past the row's end",
       std::string("\x00\x05\x01\x02\x03\x04\x05\x00\x00\x01", 10),
       {}},
      {"a run past the last row", std::string("\x00\x00\x00\x00\x01\x01\x00\x01", 8), {}},
      {"a move past the picture", std::string("\x00\x02\x05\x00\x00\x01", 6), {}},
      {"a move above the picture", std::string("\x00\x02\x00\x03\x00\x01", 6), {}},
      {"no picture end", std::string("\x04\x07", 2), {}},
      {"a step cut in half", std::string("\x04", 1), {}},
      {"pixels cut short", std::string("\x00\x04\x01\x02", 4), {}},
      {"a move cut short", std::string("\x00\x02\x01", 3), {}},
      {"empty", "", {}},
  };
  for (const Rle8Case& c : cases) {
    SCOPED_TRACE(c.what);
    Indexes got;
    const bool ok = unpackRle8(c.data, 4, 2, got);
    // An empty result can stand for refusal because an accepted picture of this size has eight
    // indexes.
    EXPECT_EQ(ok, !c.want.empty());
    // After a refusal the contents of `got` are left unchecked, so callers should not read a
    // promise into them.
    if (ok) {
      EXPECT_EQ(got, c.want);
    }
  }
}

// The data is a bare picture end, which writes no pixel, so the refusal has to come from the size.
// Each call has one bad side only, so width and height are tested apart.
TEST(Rle8, RefusesAPictureWithoutPixels) {
  Indexes got;
  EXPECT_FALSE(unpackRle8(std::string("\x00\x01", 2), 0, 2, got));
  EXPECT_FALSE(unpackRle8(std::string("\x00\x01", 2), 4, -1, got));
}

}  // namespace
}  // namespace morvane

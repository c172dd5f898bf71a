// Unpacks a run-length-encoded 256-colour bitmap (BI_RLE8): the window's pictures are kept in the
// exe that way, a fraction of their size as plain rows, and unpacked the first time one is drawn.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace morvane {

// Unpacks `data` into width x height colour indexes, row by row in the file's order (the bottom
// row first, as a bottom-up bitmap stores them); pixels the data skips or leaves out stay 0. False
// when the data is cut short, or would write past a row's end or the last row: a damaged picture
// is not drawn at all rather than drawn from memory it does not own.
bool unpackRle8(std::string_view data, int width, int height, std::vector<std::uint8_t>& indexes);

}  // namespace morvane

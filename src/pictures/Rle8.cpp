#include "pictures/Rle8.h"

namespace morvane {

bool unpackRle8(std::string_view data, int width, int height, std::vector<std::uint8_t>& indexes) {
  indexes.assign(width > 0 && height > 0 ? static_cast<std::size_t>(width) * height : 0, 0);
  if (indexes.empty())
    return false;
  std::size_t at = 0;
  const auto next = [&](int& value) {
    if (at >= data.size())
      return false;
    value = static_cast<std::uint8_t>(data[at++]);
    return true;
  };
  int x = 0;
  int y = 0;
  for (;;) {
    int count = 0;
    int value = 0;
    if (!next(count) || !next(value))
      return false;
    if (count > 0) {  // a run: `count` pixels of one colour
      if (y >= height || x + count > width)
        return false;
      for (int i = 0; i < count; ++i)
        indexes[static_cast<std::size_t>(y) * width + x++] = static_cast<std::uint8_t>(value);
    } else if (value == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (value == 1) {  // end of the picture
      return true;
    } else if (value == 2) {  // move right and up, leaving the pixels between as they are
      int right = 0;
      int up = 0;
      if (!next(right) || !next(up))
        return false;
      x += right;
      y += up;
      if (x > width || y > height)
        return false;
    } else {  // `value` pixels as they are, padded to an even number of bytes
      if (y >= height || x + value > width || data.size() - at < static_cast<std::size_t>(value))
        return false;
      for (int i = 0; i < value; ++i)
        indexes[static_cast<std::size_t>(y) * width + x++] = static_cast<std::uint8_t>(data[at++]);
      at += value % 2;
    }
  }
}

}  // namespace morvane

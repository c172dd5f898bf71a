// The layout's places in pixels for one DPI, fitted to the labels' texts as the fonts at hand
// measure them. Where a text fits, its label keeps its place. Where it does not, the label
// widens into free room beside it, or (a one-line label with none) wraps; a label that needs
// more lines grows into the free space below it, what follows in its container moves down, and
// the container, the tab strip and the window grow with their content.
#pragma once

#include <windows.h>

#include <vector>

#include "window/Layout_win.h"

namespace morvane {

struct FittedLayout {
  // By row of kControls: the place relative to the container's client area (a tab page's
  // controls from the tab control's corner, as the layout has them).
  std::vector<RECT> places;
  // By row: the style a label is made with (its row's own, or wrapping where it had to wrap).
  std::vector<DWORD> styles;
  std::vector<int> lineShifts;  // by row of kLines: pixels down
  SIZE form = {};               // the window's client area
};

// The room a label's text needs, in pixels, when it is laid out `width` pixels wide in `style`:
// wider than `width` only where a word is. `context` is fitLayout's.
using MeasureText = SIZE (*)(const ControlEntry& label, int width, DWORD style, void* context);

FittedLayout fitLayout(int dpi, MeasureText measure, void* context);

}  // namespace morvane

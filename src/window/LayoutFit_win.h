// The layout's places in pixels for one DPI, fitted to the texts of the labels and the check
// boxes as the fonts at hand measure them. Where a text fits, its control keeps its place. Where
// it does not, the control widens into free room beside it, or (a one-line text with none)
// wraps; one that needs more lines grows into the free space below it, what follows in its
// container moves down, and the container, the tab strip and the window grow with their content.
#pragma once

#include <windows.h>

#include <vector>

#include "window/Layout_win.h"

namespace morvane {

struct FittedLayout {
  // By row of kControls: the place relative to the container's client area (a tab page's
  // controls from the tab control's corner, as the layout has them).
  std::vector<RECT> places;
  // By row: the style a control is made with (its row's own, or wrapping where it had to wrap).
  std::vector<DWORD> styles;
  std::vector<int> lineShifts;  // by row of kLines: pixels down
  SIZE form = {};               // the window's client area
};

// The room a label or a check box needs for its text, in pixels, when it is `width` pixels wide
// in `style` (a check box's box and the gap beside it included): wider than `width` only where a
// word is. `context` is fitLayout's.
using MeasureText = SIZE (*)(const ControlEntry& control, int width, DWORD style, void* context);

// Whether a control's text is measured and fitted: the labels' and the check boxes'.
inline bool fitsItsText(Kind kind) {
  return kind == Kind::label || kind == Kind::check;
}

FittedLayout fitLayout(int dpi, MeasureText measure, void* context);

}  // namespace morvane

/*
 * Scales the layout table from twips to pixels for one DPI, then makes room for the texts that the
 * caller's measuring function finds too large. The constructor fills the result with the scaled
 * places and notes each container's spare room at the bottom; run() then visits the rows in table
 * order and fits the labels and check boxes. All steps work on the same result, so a later row
 * sees what earlier ones moved or widened. Growth travels outward, from a control to its container
 * and on to the form.
 */
#include "window/LayoutFit_win.h"

#include <algorithm>
#include <climits>

namespace morvane {

namespace {

constexpr DWORD kTypeMask = 0x1F;  // SS_TYPEMASK: which kind of static, wrapping or not

// A label keeps its text to one line by its type, a check box unless it is multi-line.
bool singleLine(Kind kind, DWORD style) {
  return kind == Kind::check ? !(style & BS_MULTILINE) : (style & kTypeMask) == SS_LEFTNOWORDWRAP;
}

// Only the type bits are replaced for a label, so its other style bits survive; a check box just
// gains the multi-line bit.
DWORD wrapping(Kind kind, DWORD style) {
  return kind == Kind::check ? style | BS_MULTILINE : (style & ~kTypeMask) | SS_LEFT;
}

class Fitter {
 public:
  Fitter(int dpi, MeasureText measure, void* context)
      : dpi_(dpi), measure_(measure), context_(context) {
    out_.places.resize(kControlCount);
    out_.styles.resize(kControlCount);
    out_.lineShifts.assign(kLineCount, 0);
    for (int i = 0; i < kControlCount; ++i) {
      const ControlEntry& e = kControls[i];
      out_.places[i] = {px(e.left), px(e.top), px(e.left + e.width), px(e.top + e.height)};
      out_.styles[i] = e.style;
    }
    out_.form = {px(kFormWidth), px(kFormHeight)};
    // Each container keeps the room it had under its lowest content.
    for (int c = 0; c < kContainerCount; ++c) {
      // This has to follow the loops above, since it reads the scaled places, the form's size and
      // the line shifts. Content that already reaches past its container counts as a margin of 0.
      const Container container = static_cast<Container>(c);
      margins_[c] = std::max(0, static_cast<int>(room(container).cy) - contentBottom(container));
    }
  }

  FittedLayout run() {
    for (int i = 0; i < kControlCount; ++i) {
      if (fitsItsText(kControls[i].kind))
        fit(i);
    }
    return out_;
  }

 private:
  int px(int twips) const { return MulDiv(twips, dpi_, kTwipsPerInch); }
  int lineTop(int line) const {
    return px(std::min(kLines[line].y1, kLines[line].y2)) + out_.lineShifts[line];
  }
  int lineBottom(int line) const {
    // Line widths are scaled from pixels at 96 DPI, unlike the coordinates, which are in twips.
    return px(std::max(kLines[line].y1, kLines[line].y2)) + out_.lineShifts[line] +
           MulDiv(kLines[line].width, dpi_, 96);
  }

  // The row that is the container: the tab control for its pages; -1 for the form.
  static int ownerOf(Container container) {
    if (container == Container::form)
      return -1;
    for (int i = 0; i < kControlCount; ++i) {
      // All pages share the tab control's row, so growth on one page enlarges the room of the
      // others too.
      const bool pageOfIt = kControls[i].kind == Kind::tab && isPage(container);
      if (pageOfIt || (kControls[i].provides == container && kControls[i].kind != Kind::tab))
        return i;
    }
    return -1;
  }

  SIZE room(Container container) const {
    const int owner = ownerOf(container);
    if (owner < 0)
      return out_.form;
    const RECT& r = out_.places[owner];
    return {r.right - r.left, r.bottom - r.top};
  }

  int contentBottom(Container container) const {
    int bottom = 0;
    for (int i = 0; i < kControlCount; ++i) {
      if (kControls[i].container == container)
        bottom = std::max(bottom, static_cast<int>(out_.places[i].bottom));
    }
    for (int line = 0; line < kLineCount; ++line) {
      if (kLines[line].container == container)
        bottom = std::max(bottom, lineBottom(line));
    }
    return bottom;
  }

  void fit(int row) {
    const ControlEntry& control = kControls[row];
    // These references stay valid while grow() moves other rows, because the vectors are sized
    // once, in the constructor.
    RECT& r = out_.places[row];
    DWORD& style = out_.styles[row];
    SIZE need = measure_(control, r.right - r.left, style, context_);
    const int extra = need.cx - (r.right - r.left);
    if (extra > 0) {
      const int right = std::max(0, rightLimit(row) - static_cast<int>(r.right));
      const int left = std::max(0, static_cast<int>(r.left) - leftLimit(row));
      // With 30 pixels missing, 20 free on the right and 15 on the left, the label takes 20 and
      // 10. With only 5 on the left it wraps at its old width. A text that wraps already takes
      // whatever room there is, even if too little.
      if (singleLine(control.kind, style) && right + left < extra) {
        // No room beside it: the line wraps, and the control grows downward instead.
        style = wrapping(control.kind, style);
      } else {
        const int toRight = std::min(extra, right);
        r.right += toRight;
        r.left -= std::min(extra - toRight, left);
      }
      // Width or style has changed, so the height must be measured again.
      need = measure_(control, r.right - r.left, style, context_);
    }
    const int taller = need.cy - (r.bottom - r.top);
    if (taller > 0)
      grow(row, taller);
  }

  bool besideVertically(int row, int other) const {
    const RECT& a = out_.places[row];
    const RECT& b = out_.places[other];
    return b.top < a.bottom && b.bottom > a.top;
  }

  // How far right a control may widen: up to the next control beside it, or near its
  // container's edge.
  int rightLimit(int row) const {
    const Container in = kControls[row].container;
    int limit = room(in).cx - px(60);
    for (int j = 0; j < kControlCount; ++j) {
      // Controls that overlap this one sideways, such as an image behind a label, set no limit.
      if (j != row && kControls[j].container == in && besideVertically(row, j) &&
          out_.places[j].left >= out_.places[row].right)
        limit = std::min(limit, static_cast<int>(out_.places[j].left));
    }
    return limit;
  }

  int leftLimit(int row) const {
    const Container in = kControls[row].container;
    // A control that starts nearer the edge than the usual margin keeps its place.
    int limit = std::min(px(45), static_cast<int>(out_.places[row].left));
    for (int j = 0; j < kControlCount; ++j) {
      if (j != row && kControls[j].container == in && besideVertically(row, j) &&
          out_.places[j].right <= out_.places[row].left)
        limit = std::max(limit, static_cast<int>(out_.places[j].right));
    }
    return limit;
  }

  // Makes a control `by` pixels taller: it takes the free space below it first, then moves
  // everything below it in its container down, and its container grows when its content does.
  void grow(int row, int by) {
    const Container in = kControls[row].container;
    RECT& r = out_.places[row];
    const int oldBottom = r.bottom;
    r.bottom += by;
    int nearest = INT_MAX;
    for (int j = 0; j < kControlCount; ++j) {
      const RECT& o = out_.places[j];
      if (j != row && kControls[j].container == in && o.top >= oldBottom && o.left < r.right &&
          o.right > r.left)
        nearest = std::min(nearest, static_cast<int>(o.top));
    }
    for (int line = 0; line < kLineCount; ++line) {
      const LineEntry& l = kLines[line];
      if (l.container == in && lineTop(line) >= oldBottom && px(std::min(l.x1, l.x2)) < r.right &&
          px(std::max(l.x1, l.x2)) > r.left)
        nearest = std::min(nearest, lineTop(line));
    }
    // If the bottom goes from 100 to 113 and the nearest item below starts at 105, the push is 8;
    // if it starts at 120, nothing moves.
    const int push = nearest == INT_MAX ? 0 : static_cast<int>(r.bottom) - nearest;
    if (push > 0) {
      for (int j = 0; j < kControlCount; ++j) {
        // Everything lower moves by the same amount, even what is not directly underneath, so that
        // controls side by side stay level.
        if (j != row && kControls[j].container == in && out_.places[j].top >= oldBottom)
          OffsetRect(&out_.places[j], 0, push);
      }
      for (int line = 0; line < kLineCount; ++line) {
        if (kLines[line].container == in && lineTop(line) >= oldBottom)
          out_.lineShifts[line] += push;
      }
    }
    // Growth that an earlier one already paid for gives zero or less here: once one page has made
    // the tab control 20 pixels taller, a page needing 10 more fits.
    const int overflow =
        contentBottom(in) + margins_[static_cast<int>(in)] - static_cast<int>(room(in).cy);
    if (overflow <= 0)
      return;
    const int owner = ownerOf(in);
    if (owner < 0) {
      out_.form.cy += overflow;
    } else {
      // The container grows like any control, pushing down what is below it in its own container.
      // Its contents need no change, as their places are relative to it. The recursion ends at the
      // form.
      grow(owner, overflow);
    }
  }

  int dpi_;
  MeasureText measure_;
  void* context_;
  FittedLayout out_;
  int margins_[kContainerCount] = {};
};

}  // namespace

// The measuring function is called only during this call, so the context need not outlive it.
FittedLayout fitLayout(int dpi, MeasureText measure, void* context) {
  return Fitter(dpi, measure, context).run();
}

}  // namespace morvane

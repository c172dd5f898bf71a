// How Form1 paints what the system does not paint for it: the labels' colours and see-through
// backgrounds, the pictures, the images and lines on its containers, and the palette the
// pictures need on a 256-colour display.
#include <windows.h>

#include "window/Form1_win.h"

namespace morvane {

LRESULT Form1::onControlColour(HDC dc, HWND control) {
  const int index = indexOf(control);
  const bool onWhite = GetParent(control) == containers_[static_cast<int>(Container::picture1)];
  if (index >= 0 && kControls[index].kind == Kind::label) {
    const ControlEntry& entry = kControls[index];
    SetTextColor(dc, entry.color == kWindowText ? GetSysColor(COLOR_WINDOWTEXT) : entry.color);
    if (entry.transparent) {
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
  }
  SetBkColor(dc, onWhite ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(onWhite ? artwork_.whiteBrush()
                                           : GetSysColorBrush(COLOR_BTNFACE));
}

void Form1::onDrawItem(const DRAWITEMSTRUCT& item) {
  const int index = indexOf(static_cast<int>(item.CtlID), item.hwndItem);
  if (index < 0 || !kControls[index].image)
    return;
  const bool onWhite =
      GetParent(item.hwndItem) == containers_[static_cast<int>(Container::picture1)];
  artwork_.drawPicture(item.hDC, kControls[index].image, item.rcItem,
                       onWhite ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
}

void Form1::onEraseContainer(HWND container, HDC dc) {
  // Everything a container shows of its own is drawn here, before its child windows paint:
  // the background, the frame's edge, the windowless images and the lines.
  RECT client;
  GetClientRect(container, &client);
  const Container which = containerOf(container);
  const bool white = which == Container::picture1;
  FillRect(dc, &client, white ? artwork_.whiteBrush() : GetSysColorBrush(COLOR_BTNFACE));
  if (which == Container::frame1 || which == Container::frame2) {
    DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
  }
  for (int i = 0; i < kControlCount; ++i) {
    const ControlEntry& entry = kControls[i];
    if (entry.kind == Kind::image && entry.container == which) {
      artwork_.drawPicture(dc, entry.image, placeOf(entry),
                           white ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
    }
  }
  drawLines(dc, which, dpi_, layout_.lineShifts);
}

bool Form1::onPaletteChange(bool background) {
  if (!artwork_.realizePalette(window_, background))
    return false;
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return true;
}

}  // namespace morvane

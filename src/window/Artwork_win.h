// The window's pictures and fonts: bitmaps and icons from the exe's resources, loaded the first
// time they are drawn (a headless run never draws one), and the fonts scaled for the DPI.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "window/Layout_win.h"

namespace morvane {

class Artwork {
 public:
  ~Artwork();
  void setInstance(HINSTANCE instance) { instance_ = instance; }
  void createFonts(int dpi);
  HFONT font(FontKind kind) const { return fonts_[static_cast<int>(kind)]; }
  HBRUSH whiteBrush() const { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

  // Draws the named picture stretched over `area`, on `background`.
  void drawPicture(HDC dc, const char* name, const RECT& area, COLORREF background);
  // Realizes the pictures' palette for `window`, in the background when another window has the
  // say; true when the screen's colours changed, so that everything must be drawn again.
  bool realizePalette(HWND window, bool background);

 private:
  HBITMAP bitmap(const char* name, COLORREF background);
  HBITMAP unpackBitmap(const char* name, COLORREF background) const;
  HICON icon(const char* name);
  // The halftone palette on a screen of 256 colours or fewer (RC_PALETTE), made once; null on
  // any other.
  HPALETTE palette(HDC dc);
  void drawOnPalette(HDC dc, const char* name, const RECT& area, COLORREF background);

  HINSTANCE instance_ = nullptr;
  HFONT fonts_[static_cast<int>(FontKind::end)] = {};  // by FontKind
  std::map<std::string, HBITMAP> bitmaps_;
  std::map<std::string, HICON> icons_;
  HPALETTE palette_ = nullptr;
};

// The face asked for where the layout wants Tahoma, and the dialog font's face ("MS Sans
// Serif"). A Windows without the face maps the name to one it has; a test names a face no system
// has to see the window as such a Windows shows it, or, with both, as a Wine without its own
// fonts shows it, in the wider face the font mapper falls back to.
const char*& tahomaFace();
const char*& dialogFace();

// Draws a container's lines (Line1 to Line4), scaled for the DPI and moved down by `shifts`
// (pixels, by row of kLines) where the labels above them grew.
void drawLines(HDC dc, Container container, int dpi, const std::vector<int>& shifts);

}  // namespace morvane

#include "window/Artwork_win.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "pictures/Rle8.h"

namespace morvane {

Artwork::~Artwork() {
  for (HFONT font : fonts_) {
    if (font)
      DeleteObject(font);
  }
  for (auto& entry : bitmaps_)
    DeleteObject(entry.second);
  for (auto& entry : icons_)
    DestroyIcon(entry.second);
  if (palette_)
    DeleteObject(palette_);
}

HPALETTE Artwork::palette(HDC dc) {
  // On a palette screen a picture drawn without a palette of its own gets the 20 system colours
  // only: gradients turn into bands and the photograph into patches.
  if (palette_ || !(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE))
    return palette_;
  // The system's halftone palette, which stretching in HALFTONE mode dithers to, where gdi32 has
  // it; else the same kind made by hand: the 6x6x6 colour cube and greys between its steps.
  using MakeHalftone = HPALETTE(WINAPI*)(HDC);
  const auto halftone = reinterpret_cast<MakeHalftone>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("gdi32.dll"), "CreateHalftonePalette")));
  if (halftone)
    palette_ = halftone(dc);
  if (!palette_) {
    struct {
      WORD version;
      WORD count;
      PALETTEENTRY entries[236];
    } colours = {0x300, 0, {}};
    for (int i = 0; i < 216; ++i) {
      colours.entries[colours.count++] = {static_cast<BYTE>(i / 36 * 51),
                                          static_cast<BYTE>(i / 6 % 6 * 51),
                                          static_cast<BYTE>(i % 6 * 51), 0};
    }
    for (BYTE grey = 8; colours.count < 236; grey = static_cast<BYTE>(grey + 12)) {
      if (grey % 51)
        colours.entries[colours.count++] = {grey, grey, grey, 0};
    }
    palette_ = CreatePalette(reinterpret_cast<LOGPALETTE*>(&colours));
  }
  return palette_;
}

bool Artwork::realizePalette(HWND window, bool background) {
  HDC dc = GetDC(window);
  HPALETTE colours = palette(dc);
  UINT changed = 0;
  if (colours) {
    HPALETTE old = SelectPalette(dc, colours, background);
    changed = RealizePalette(dc);
    SelectPalette(dc, old, TRUE);
  }
  ReleaseDC(window, dc);
  return changed != 0 && changed != GDI_ERROR;
}

namespace {

HFONT makeFont(const char* face, int height, int weight) {
  return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, face);
}

// Whether the system gave the face asked for, with at least nine tenths of the character height
// asked for: a bitmap face that has no size that large gives its largest, far smaller, and a
// face the system lacks comes out as another one.
bool givesFace(HFONT font, const char* face, int height) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICA metrics = {};
  char given[LF_FACESIZE] = {};
  const bool measured =
      GetTextMetricsA(screen, &metrics) != 0 && GetTextFaceA(screen, sizeof given, given) > 0;
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return measured && lstrcmpiA(given, face) == 0 &&
         (metrics.tmHeight - metrics.tmInternalLeading) * 10 >= height * 9;
}

}  // namespace

const char*& tahomaFace() {
  static const char* face = "Tahoma";
  return face;
}

const char*& dialogFace() {
  static const char* face = "MS Sans Serif";
  return face;
}

void Artwork::createFonts(int dpi) {
  // Heights in hundredths of a point: 8 for the dialog font, 8.25 and 6.75 for Tahoma.
  struct FontEntry {
    FontKind kind;
    const char* face;
    int hundredths;
    int weight;
  };
  const FontEntry entries[] = {{FontKind::dialog, dialogFace(), 800, FW_NORMAL},
                               {FontKind::tahoma, tahomaFace(), 825, FW_NORMAL},
                               {FontKind::tahomaBold, tahomaFace(), 825, FW_BOLD},
                               {FontKind::tahomaSmall, tahomaFace(), 675, FW_NORMAL}};
  // The layout was drawn for the bitmap font "MS Sans Serif", which has sizes up to about
  // 144 DPI only; past them the dialog font takes the scalable face the system has, so that
  // it keeps growing with the DPI (and the vertical words keep one letter a line).
  const char* const scalableFaces[] = {"Microsoft Sans Serif", tahomaFace()};
  for (const FontEntry& entry : entries) {
    const int height = MulDiv(entry.hundredths, dpi, 7200);
    const char* asked = entry.face;
    HFONT font = makeFont(asked, -height, entry.weight);
    if (entry.kind == FontKind::dialog) {
      // The last face is taken as the system gives it.
      for (const char* face : scalableFaces) {
        if (font && givesFace(font, asked, height))
          break;
        DeleteObject(font);
        font = makeFont(asked = face, -height, entry.weight);
      }
    }
    fonts_[static_cast<int>(entry.kind)] = font;
  }
}

HBITMAP Artwork::bitmap(const char* name, COLORREF background) {
  auto found = bitmaps_.find(name);
  if (found != bitmaps_.end())
    return found->second;
  HBITMAP unpacked = unpackBitmap(name, background);
  bitmaps_[name] = unpacked;
  return unpacked;
}

HBITMAP Artwork::unpackBitmap(const char* name, COLORREF background) const {
  // The pictures are stored run-length encoded, 256 colours at most (tools/make_artwork.py), and
  // unpacked here into plain 24-bit rows: a DIB section cannot hold encoded ones, and plain rows
  // stretch the same on every Windows.
  HRSRC found = FindResourceA(instance_, name, MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  HGLOBAL loaded = found ? LoadResource(instance_, found) : nullptr;
  const auto* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  const DWORD size = bytes ? SizeofResource(instance_, found) : 0;
  BITMAPINFOHEADER head = {};
  if (size < sizeof head)
    return nullptr;
  std::memcpy(&head, bytes, sizeof head);
  const DWORD colours = head.biClrUsed ? head.biClrUsed : 256;
  if (head.biCompression != BI_RLE8 || head.biBitCount != 8 || colours > 256 ||
      head.biSize < sizeof head || head.biSize + colours * sizeof(RGBQUAD) > size)
    return nullptr;
  const DWORD pixelsAt = head.biSize + colours * sizeof(RGBQUAD);
  std::vector<std::uint8_t> indexes;
  if (!unpackRle8(std::string_view(bytes + pixelsAt, size - pixelsAt), head.biWidth, head.biHeight,
                  indexes))
    return nullptr;
  RGBQUAD palette[256] = {};
  std::memcpy(palette, bytes + head.biSize, colours * sizeof(RGBQUAD));
  for (RGBQUAD& colour : palette) {
    // Magenta marks where the picture shows what lies behind it.
    if (colour.rgbRed == 255 && colour.rgbGreen == 0 && colour.rgbBlue == 255) {
      colour.rgbRed = GetRValue(background);
      colour.rgbGreen = GetGValue(background);
      colour.rgbBlue = GetBValue(background);
    }
  }
  BITMAPINFO info = {};
  info.bmiHeader = {
      sizeof info.bmiHeader, head.biWidth, head.biHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!made || !bits)
    return made;
  const int stride = (head.biWidth * 3 + 3) & ~3;
  for (int y = 0; y < head.biHeight; ++y) {
    BYTE* pixel = static_cast<BYTE*>(bits) + y * stride;
    for (int x = 0; x < head.biWidth; ++x, pixel += 3) {
      const RGBQUAD& colour = palette[indexes[static_cast<std::size_t>(y) * head.biWidth + x]];
      pixel[0] = colour.rgbBlue;
      pixel[1] = colour.rgbGreen;
      pixel[2] = colour.rgbRed;
    }
  }
  return made;
}

HICON Artwork::icon(const char* name) {
  auto found = icons_.find(name);
  if (found != icons_.end())
    return found->second;
  // Zero sizes load the one image at its own size.
  HICON loaded = static_cast<HICON>(LoadImageA(instance_, name, IMAGE_ICON, 0, 0, 0));
  icons_[name] = loaded;
  return loaded;
}

void Artwork::drawPicture(HDC dc, const char* name, const RECT& area, COLORREF background) {
  HPALETTE colours = palette(dc);
  HPALETTE old = colours ? SelectPalette(dc, colours, FALSE) : nullptr;
  if (colours)
    RealizePalette(dc);
  drawOnPalette(dc, name, area, background);
  if (colours)
    SelectPalette(dc, old, TRUE);
}

void Artwork::drawOnPalette(HDC dc, const char* name, const RECT& area, COLORREF background) {
  HBRUSH fill = CreateSolidBrush(background);
  FillRect(dc, &area, fill);
  DeleteObject(fill);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (FindResourceA(instance_, name, MAKEINTRESOURCEA(2) /* RT_BITMAP */)) {
    HBITMAP picture = bitmap(name, background);
    BITMAP size = {};
    if (!picture || !GetObjectA(picture, sizeof size, &size))
      return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, area.left, area.top, width, height, memory, 0, 0, size.bmWidth, size.bmHeight,
               SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  } else if (HICON picture = icon(name)) {
    DrawIconEx(dc, area.left, area.top, picture, width, height, 0, nullptr, DI_NORMAL);
  }
}

void drawLines(HDC dc, Container container, int dpi, const std::vector<int>& shifts) {
  for (int i = 0; i < kLineCount; ++i) {
    const LineEntry& line = kLines[i];
    if (line.container != container)
      continue;
    const COLORREF colour = line.color == kWindowText ? GetSysColor(COLOR_WINDOWTEXT) : line.color;
    HPEN pen = CreatePen(PS_SOLID, MulDiv(line.width, dpi, 96), colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const int shift = shifts[static_cast<std::size_t>(i)];
    MoveToEx(dc, MulDiv(line.x1, dpi, kTwipsPerInch), MulDiv(line.y1, dpi, kTwipsPerInch) + shift,
             nullptr);
    LineTo(dc, MulDiv(line.x2, dpi, kTwipsPerInch), MulDiv(line.y2, dpi, kTwipsPerInch) + shift);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

}  // namespace morvane

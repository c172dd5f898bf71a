// The window's texts as the running window shows them: every label and every check box holds its
// text, measured with the control's own font and device context, at every DPI, with Tahoma,
// without it, and without any of Wine's own fonts; none overlaps another control; and text
// standing on a picture stays readable.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "WineTestSupport.h"
#include "window/Form1_win.h"

namespace morvane {
namespace {

std::string textOf(HWND window) {
  char buffer[512] = {};
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

std::string nameOf(int row) {
  const std::string text = kControls[row].text;
  return "row " + std::to_string(row) + " \"" + text.substr(0, 24) + "\"";
}

// How a check box lays its text out, from its own style: as the system's button draws it, one
// line unless it is multi-line.
UINT checkTextFlagsOf(HWND check) {
  const DWORD style = static_cast<DWORD>(GetWindowLongA(check, GWL_STYLE));
  return DT_LEFT | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
}

// Where a check box draws its text, in its client area, as the system's button has it: after
// the box, 12 pixels and one wide at 96 DPI and in proportion at others, and half a digit's
// width of gap.
RECT checkTextRoom(HWND check, HDC dc, int dpi) {
  RECT room;
  GetClientRect(check, &room);
  SIZE digit = {};
  GetTextExtentPoint32A(dc, "0", 1, &digit);
  room.left += 12 * dpi / 96 + 1 + digit.cx / 2;
  return room;
}

// How a static control lays its text out, from its own style.
UINT drawTextFlagsOf(HWND label) {
  const DWORD style = static_cast<DWORD>(GetWindowLongA(label, GWL_STYLE));
  UINT flags = DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
  switch (style & 0x1F) {
    case SS_LEFTNOWORDWRAP:
      return flags | DT_LEFT;
    case SS_CENTER:
      return flags | DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT:
      return flags | DT_RIGHT | DT_WORDBREAK;
    default:
      return flags | DT_LEFT | DT_WORDBREAK;
  }
}

// A word written downwards, one letter a line: "F A S T".
bool spacedLetters(const std::string& text) {
  if (text.size() < 3 || text.size() % 2 == 0)
    return false;
  for (std::size_t i = 1; i < text.size(); i += 2) {
    if (text[i] != ' ')
      return false;
  }
  return true;
}

// A control's rectangle in its parent's client area; a combo box's without its list.
RECT placeInParent(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  char name[16] = {};
  GetClassNameA(control, name, sizeof name);
  if (lstrcmpiA(name, "ComboBox") == 0) {
    RECT list = {};
    if (SendMessageA(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list)) &&
        list.top > rect.top)
      rect.bottom = std::min(rect.bottom, list.top);
  }
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

struct Measured {
  std::vector<std::string> faults;
  std::string figures;
  std::string tahomaShownAs;  // the face the labels that ask for Tahoma are shown in
  std::string dialogShownAs;  // the face of the dialog font, which every other control has
  int checkGrewMost = 0;      // pixels, the most any check box grew
};

// Everything wrong with the labels and check boxes of the window as made, and how much they and
// the window grew beyond the layout's places.
Measured measureLabels(const Form1& form) {
  Measured out;
  const int dpi = form.dpi();
  const auto px = [dpi](int twips) { return MulDiv(twips, dpi, kTwipsPerInch); };
  int grewMost = 0;
  std::string grewMostName = "none", checkGrewMostName = "none";
  for (int row = 0; row < kControlCount; ++row) {
    const bool check = kControls[row].kind == Kind::check;
    if (kControls[row].kind != Kind::label && !check)
      continue;
    HWND label = form.control(kControls[row].id);
    if (!label) {
      out.faults.push_back(nameOf(row) + ": missing");
      continue;
    }
    const std::string text = textOf(label);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    RECT room;
    GetClientRect(label, &room);
    if (check)
      room = checkTextRoom(label, dc, dpi);
    RECT need = {0, 0, room.right - room.left, 0};
    DrawTextA(dc, text.c_str(), -1, &need,
              DT_CALCRECT | (check ? checkTextFlagsOf(label) : drawTextFlagsOf(label)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    std::ostringstream size;
    size << " needs " << need.right << "x" << need.bottom << " px, has " << room.right - room.left
         << "x" << room.bottom;
    if (need.right > room.right - room.left || need.bottom > room.bottom)
      out.faults.push_back(nameOf(row) + size.str());
    if (spacedLetters(text) && metrics.tmHeight > 0 &&
        need.bottom / metrics.tmHeight != static_cast<int>(text.size() + 1) / 2)
      out.faults.push_back(nameOf(row) + " is not one letter a line:" + size.str());

    // Inside its container, and over no other control of it.
    HWND parent = GetParent(label);
    const RECT place = placeInParent(label);
    RECT inside;
    GetClientRect(parent, &inside);
    if (place.left < 0 || place.top < 0 || place.right > inside.right ||
        place.bottom > inside.bottom)
      out.faults.push_back(nameOf(row) + " stands past its container's edge " +
                           std::to_string(place.left) + "," + std::to_string(place.top) + "," +
                           std::to_string(place.right) + "," + std::to_string(place.bottom) +
                           " in " + std::to_string(inside.right) + "x" +
                           std::to_string(inside.bottom));
    for (int other = 0; other < kControlCount; ++other) {
      HWND window = form.control(kControls[other].id);
      if (other == row || !window || GetParent(window) != parent)
        continue;
      RECT overlap;
      const RECT otherPlace = placeInParent(window);
      if (IntersectRect(&overlap, &place, &otherPlace))
        out.faults.push_back(nameOf(row) + " overlaps " + nameOf(other));
    }
    RECT whole;
    GetClientRect(label, &whole);
    const int grew =
        std::max(whole.bottom - px(kControls[row].height), whole.right - px(kControls[row].width));
    int& most = check ? out.checkGrewMost : grewMost;
    if (grew > most) {
      most = grew;
      (check ? checkGrewMostName : grewMostName) = nameOf(row);
    }
  }

  // The dialog font keeps growing with the DPI: at least nine tenths of 8 points.
  HWND check = form.control(Ctl::Check2);
  HDC dc = GetDC(check);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(check, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  char dialogFace[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof dialogFace, dialogFace);
  SelectObject(dc, old);
  ReleaseDC(check, dc);
  const int em = metrics.tmHeight - metrics.tmInternalLeading;
  if (em * 10 < MulDiv(8, dpi, 72) * 9) {
    out.faults.push_back("the dialog font is " + std::to_string(em) + " px, 8 points are " +
                         std::to_string(MulDiv(8, dpi, 72)));
  }

  // The face the labels that ask for Tahoma are shown in.
  HWND welcome = form.control(Ctl::Label9);
  dc = GetDC(welcome);
  old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(welcome, WM_GETFONT, 0, 0)));
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof face, face);
  TEXTMETRICA tahoma = {};
  GetTextMetricsA(dc, &tahoma);
  SelectObject(dc, old);
  ReleaseDC(welcome, dc);

  RECT client;
  GetClientRect(form.window(), &client);
  std::ostringstream figures;
  figures << dpi << " DPI, Tahoma shown as " << face << " (" << tahoma.tmAveCharWidth
          << " px a character), the dialog font " << dialogFace << " at " << em
          << " px: the most any label grew: " << grewMost << " px (" << grewMostName
          << "), any check box: " << out.checkGrewMost << " px (" << checkGrewMostName
          << "); the window: " << client.right - px(kFormWidth) << " px wider, "
          << client.bottom - px(kFormHeight) << " px taller";
  out.figures = figures.str();
  out.tahomaShownAs = face;
  out.dialogShownAs = dialogFace;
  return out;
}

// The fonts a system may have: Wine's own in the prefix, all but Tahoma, or none of Wine's (the
// prefix's font folder left empty), when every face the window asks for falls back to a wider
// one.
struct Fonts {
  const char* name;
  const char* tahoma;
  const char* dialog;
};
const char* const kNoSuchFace = "Morvane No Such Face";
const Fonts kFontSets[] = {
    {"with Tahoma", "Tahoma", "MS Sans Serif"},
    {"without Tahoma", kNoSuchFace, "MS Sans Serif"},
    {"without Wine's fonts", kNoSuchFace, kNoSuchFace},
};

// The window as made for this process's DPI, with each set of fonts. Run by itself at the
// prefix's own DPI, and by the test below once for each DPI (MORVANE_FIT_DPI names the DPI the
// process must have; MORVANE_FIT_REPORT a file for what it found).
TEST(FittedWindow, EveryLabelAndCheckBoxHoldsItsTextAndOverlapsNoOtherControl) {
  std::string report;
  std::vector<std::string> faults;
  int checkGrewMost = 0, madeAt = 0;
  for (const Fonts& set : kFontSets) {
    tahomaFace() = set.tahoma;
    dialogFace() = set.dialog;
    RecordingHost host;
    Form1 form(host);
    ASSERT_TRUE(form.create(GetModuleHandleA(nullptr)));
    madeAt = form.dpi();
    const Measured measured = measureLabels(form);
    const std::string fonts = std::string(set.name) + ", ";
    report += fonts + measured.figures + "\n";
    for (const std::string& fault : measured.faults)
      faults.push_back(fonts + fault);
    if (const char* dpi = getenv("MORVANE_FIT_DPI")) {
      if (form.dpi() != atoi(dpi))
        faults.push_back("the DPI is " + std::to_string(form.dpi()) + ", not " + dpi);
    }
    if (set.tahoma == kNoSuchFace && measured.tahomaShownAs == "Tahoma")
      faults.push_back(fonts + "Tahoma was there all the same");
    if (set.dialog == kNoSuchFace && measured.dialogShownAs == "MS Sans Serif")
      faults.push_back(fonts + "MS Sans Serif was there all the same");
    checkGrewMost = std::max(checkGrewMost, measured.checkGrewMost);
  }
  tahomaFace() = "Tahoma";
  dialogFace() = "MS Sans Serif";
  report += "at " + std::to_string(madeAt) +
            " DPI the most any check box grew: " + std::to_string(checkGrewMost) + " px\n";
  for (const std::string& fault : faults)
    report += fault + "\n";
  if (const char* file = getenv("MORVANE_FIT_REPORT"))
    morvane_test::writeFileBytes(file, report);
  std::cout << report;
  EXPECT_EQ(faults, std::vector<std::string>{});
}

// A registry value set for one run and put back as it was afterwards.
class SetValue {
 public:
  SetValue(HKEY root, const char* key, const char* name, DWORD type, const void* data, DWORD size)
      : name_(name) {
    RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                    nullptr);
    DWORD oldSize = sizeof old_;
    had_ = RegQueryValueExA(key_, name, nullptr, &oldType_, old_, &oldSize) == ERROR_SUCCESS;
    oldSize_ = oldSize;
    RegSetValueExA(key_, name, 0, type, static_cast<const BYTE*>(data), size);
  }
  ~SetValue() {
    if (had_) {
      RegSetValueExA(key_, name_, 0, oldType_, old_, oldSize_);
    } else {
      RegDeleteValueA(key_, name_);
    }
    RegCloseKey(key_);
  }
  SetValue(const SetValue&) = delete;
  SetValue& operator=(const SetValue&) = delete;

 private:
  HKEY key_ = nullptr;
  const char* name_;
  bool had_ = false;
  DWORD oldType_ = 0, oldSize_ = 0;
  BYTE old_[256] = {};
};

class EveryDpi : public ::testing::TestWithParam<int> {};

// The system reads its DPI as a process starts: each DPI is a run of the test above in a
// process of its own, and the prefix's setting is put back afterwards.
TEST_P(EveryDpi, EveryLabelAndCheckBoxHoldsItsText) {
  const DWORD dpi = static_cast<DWORD>(GetParam());
  SetValue logPixels(HKEY_CURRENT_USER, "Control Panel\\Desktop", "LogPixels", REG_DWORD, &dpi,
                     sizeof dpi);
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  // On the prefix's own drive C:, not beside the exes, which prefixes running side by side share.
  const std::string report = "C:\\fit report " + std::to_string(dpi) + ".txt";
  DeleteFileA(report.c_str());
  SetEnvironmentVariableA("MORVANE_FIT_DPI", std::to_string(dpi).c_str());
  SetEnvironmentVariableA("MORVANE_FIT_REPORT", report.c_str());
  DWORD exitCode = 1;
  const bool ended =
      morvane_test::runToEnd(std::string("\"") + exe + "\" --gtest_filter=FittedWindow.EveryLabel*",
                             100000, {}, nullptr, nullptr, &exitCode);
  SetEnvironmentVariableA("MORVANE_FIT_DPI", nullptr);
  SetEnvironmentVariableA("MORVANE_FIT_REPORT", nullptr);
  const std::string found = morvane_test::readFileBytes(report);
  DeleteFileA(report.c_str());
  ASSERT_TRUE(ended) << "the measuring run did not end";
  EXPECT_EQ(exitCode, 0u) << found;
}

INSTANTIATE_TEST_SUITE_P(Window, EveryDpi, ::testing::Values(96, 120, 144, 192),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::to_string(param.param) + "Dpi";
                         });

// Relative luminance of a colour, and the contrast ratio of two, as the sRGB definition has
// them.
double luminance(COLORREF colour) {
  const auto channel = [](int value) {
    const double v = value / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) +
         0.0722 * channel(GetBValue(colour));
}

double contrast(COLORREF a, COLORREF b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every pixel of a picture that lies under a label's text has a contrast of at least 4.5:1 with
// the text's colour.
TEST(FittedWindow, TextOnAPictureKeepsAContrastOfFourAndAHalf) {
  RecordingHost host;
  Form1 form(host);
  ASSERT_TRUE(form.create(GetModuleHandleA(nullptr)));
  int checked = 0;
  for (const ControlEntry& picture : kControls) {
    if (picture.kind != Kind::image)
      continue;
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), picture.image,
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
      continue;  // an icon: no text stands on one
    BITMAP size = {};
    GetObjectA(bitmap, sizeof size, &size);
    const int width = size.bmWidth, height = size.bmHeight;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    ASSERT_EQ(GetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS), height);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    const RECT shown = form.placeOf(picture);
    const int shownWidth = shown.right - shown.left, shownHeight = shown.bottom - shown.top;
    for (int row = 0; row < kControlCount; ++row) {
      const ControlEntry& label = kControls[row];
      if (label.kind != Kind::label || label.container != picture.container)
        continue;
      SCOPED_TRACE(nameOf(row) + " on " + picture.image);
      const COLORREF ink = label.color == kWindowText ? GetSysColor(COLOR_WINDOWTEXT) : label.color;
      const RECT place = placeInParent(form.control(label.id));
      RECT under;
      if (!IntersectRect(&under, &place, &shown))
        continue;
      // The picture's own pixels that the stretched picture shows under the label.
      const int x0 = (under.left - shown.left) * width / shownWidth;
      const int x1 = ((under.right - shown.left) * width + shownWidth - 1) / shownWidth;
      const int y0 = (under.top - shown.top) * height / shownHeight;
      const int y1 = ((under.bottom - shown.top) * height + shownHeight - 1) / shownHeight;
      double worst = 100;
      for (int y = y0; y < std::min(y1, height); ++y) {
        for (int x = x0; x < std::min(x1, width); ++x) {
          const DWORD bgr = pixels[static_cast<std::size_t>(y) * width + x];
          const COLORREF colour = RGB(bgr >> 16 & 0xFF, bgr >> 8 & 0xFF, bgr & 0xFF);
          if (colour == RGB(255, 0, 255))
            continue;  // shows what lies behind the picture
          worst = std::min(worst, contrast(colour, ink));
          ++checked;
        }
      }
      EXPECT_GE(worst, 4.5);
    }
  }
  EXPECT_GT(checked, 0) << "no text stands on a picture";
}

}  // namespace
}  // namespace morvane

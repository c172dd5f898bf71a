// The yardstick the memory of a command-line run is measured against: a program that reads
// nothing and does nothing, but is loaded the way morvane.exe is, with the same DLLs, so that its
// peak working set holds what Wine, the loader and those DLLs cost (and, where 32-bit programs
// run under an emulator, what the emulator itself takes). It then sleeps long enough for the peak
// to be read from outside, every 50 ms, as morvane.exe's is.
#include <windows.h>
// windows.h first: the others rely on it.
#include <commctrl.h>
#include <shellapi.h>

namespace {

// One function of each DLL morvane.exe imports: naming them keeps the imports, so the loader
// maps and starts every one of those DLLs. None of them is called.
const void* const kImports[] = {
    reinterpret_cast<const void*>(&GetSystemMetrics),    // user32
    reinterpret_cast<const void*>(&GetStockObject),      // gdi32
    reinterpret_cast<const void*>(&InitCommonControls),  // comctl32
    reinterpret_cast<const void*>(&DragAcceptFiles),     // shell32
    reinterpret_cast<const void*>(&RegCloseKey),         // advapi32
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Every entry read, so that neither the table nor an import it names is left out.
  const void* volatile named = nullptr;
  for (const void* f : kImports)
    named = f;
  (void)named;
  Sleep(1000);
  return 0;
}

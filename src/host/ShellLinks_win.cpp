#include "host/ShellLinks_win.h"

#include <windows.h>
// windows.h first: shlobj.h relies on it.
#include <shlobj.h>

#include "host/Compat_win.h"

namespace morvane {

namespace {

// The shell's own limits: paths of MAX_PATH characters, and INFOTIPSIZE for the longer texts.
constexpr int kLongestText = 1024;

// The shell's file interface takes wide paths; this program's paths are in the system code page.
// A shortcut's path is at most MAX_PATH long on every Windows; a longer one converts to "", which
// the shell then refuses.
struct WidePath {
  explicit WidePath(const std::string& text) {
    if (!MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, MAX_PATH))
      wide[0] = L'\0';
  }
  wchar_t wide[MAX_PATH] = {};
};

// Releases a COM object when it goes out of scope.
template <typename Object>
class Held {
 public:
  ~Held() {
    if (object_)
      object_->Release();
  }
  Object* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void** out() { return reinterpret_cast<void**>(&object_); }

 private:
  Object* object_ = nullptr;
};

// ole32 and the DLLs it brings are loaded only when a shortcut is read or made, as comdlg32 is
// only for a file dialog: no start-up, headless or with the window, needs them.
struct Com {
  HRESULT(WINAPI* initialize)(LPVOID) = nullptr;
  void(WINAPI* uninitialize)() = nullptr;
  HRESULT(WINAPI* createInstance)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*) = nullptr;
};

const Com& com() {
  static const Com functions = [] {
    Com found;
    if (HMODULE library = LoadLibraryA("ole32.dll")) {
      found.initialize = functionIn<decltype(found.initialize)>(library, "CoInitialize");
      found.uninitialize = functionIn<decltype(found.uninitialize)>(library, "CoUninitialize");
      found.createInstance =
          functionIn<decltype(found.createInstance)>(library, "CoCreateInstance");
    }
    return found;
  }();
  return functions;
}

bool createShellLink(Held<IShellLinkA>& shortcut) {
  return SUCCEEDED(com().createInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IShellLinkA, shortcut.out()));
}

}  // namespace

Win32ShellLinks::~Win32ShellLinks() {
  if (comStarted_)
    com().uninitialize();
}

bool Win32ShellLinks::startCom() {
  if (!comStarted_) {
    const Com& functions = com();
    comStarted_ = functions.initialize && functions.uninitialize && functions.createInstance &&
                  SUCCEEDED(functions.initialize(nullptr));
  }
  return comStarted_;
}

std::string Win32ShellLinks::desktopFolder() {
  // Both calls are in every shell from Windows 95 on; the folder's list is the shell's memory.
  const HMODULE shell = shell32();
  const auto location =
      functionIn<HRESULT(WINAPI*)(HWND, int, LPITEMIDLIST*)>(shell, "SHGetSpecialFolderLocation");
  const auto pathOf =
      functionIn<BOOL(WINAPI*)(LPCITEMIDLIST, LPSTR)>(shell, "SHGetPathFromIDListA");
  const auto shellMemory = functionIn<HRESULT(WINAPI*)(IMalloc**)>(shell, "SHGetMalloc");
  LPITEMIDLIST list = nullptr;
  if (!location || !pathOf || !shellMemory ||
      FAILED(location(nullptr, CSIDL_DESKTOPDIRECTORY, &list)) || !list)
    return std::string();
  char path[MAX_PATH + 1] = {};
  const bool found = pathOf(list, path) != FALSE;
  IMalloc* memory = nullptr;
  if (SUCCEEDED(shellMemory(&memory)) && memory) {
    memory->Free(list);
    memory->Release();
  }
  return found ? std::string(path) : std::string();
}

bool Win32ShellLinks::read(const std::string& path, ShellLink& link) {
  if (!startCom())
    return false;
  Held<IShellLinkA> shortcut;
  Held<IPersistFile> file;
  if (!createShellLink(shortcut) ||
      FAILED(shortcut->QueryInterface(IID_IPersistFile, file.out())) ||
      FAILED(file->Load(WidePath(path).wide, STGM_READ))) {
    return false;
  }
  // The path as stored: no search for a moved target and no question, whatever the system.
  // Only what a dropped shortcut and the same-name rule need is read.
  char buffer[kLongestText + 1] = {};
  WIN32_FIND_DATAA found = {};
  if (FAILED(shortcut->GetPath(buffer, MAX_PATH, &found, 0)))
    return false;
  link.target = buffer;
  buffer[0] = '\0';
  if (SUCCEEDED(shortcut->GetArguments(buffer, kLongestText)))
    link.arguments = buffer;
  return !link.target.empty();
}

bool Win32ShellLinks::write(const std::string& path, const ShellLink& link, std::string& why) {
  Held<IShellLinkA> shortcut;
  Held<IPersistFile> file;
  if (!startCom() || !createShellLink(shortcut) ||
      FAILED(shortcut->QueryInterface(IID_IPersistFile, file.out()))) {
    why = "the system's shortcut object is not available";
    return false;
  }
  if (FAILED(shortcut->SetPath(link.target.c_str())) ||
      FAILED(shortcut->SetArguments(link.arguments.c_str())) ||
      FAILED(shortcut->SetWorkingDirectory(link.folder.c_str())) ||
      FAILED(shortcut->SetIconLocation(link.iconFile.c_str(), 0)) ||
      FAILED(shortcut->SetDescription(link.comment.c_str())) ||
      FAILED(shortcut->SetShowCmd(SW_SHOWNORMAL))) {
    why = "the system refused its target, arguments or icon";
    return false;
  }
  if (FAILED(file->Save(WidePath(path).wide, TRUE))) {
    why = "it could not be written to " + path;
    return false;
  }
  return true;
}

}  // namespace morvane

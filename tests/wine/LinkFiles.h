// Shortcut files written and read through the shell's own link object, as any other program
// does, for the tests that check what Morvane makes of them. COM must be started by the caller,
// with startCom. Each is bounded as a step of Wine's own (withinWinesBound).
#pragma once

#include <windows.h>
// windows.h first: shlobj.h relies on it.
#include <shlobj.h>

#include <string>

#include "HangReport.h"

namespace morvane_test {

inline bool startCom() {
  return withinWinesBound("starting COM", 15000, [] { return SUCCEEDED(CoInitialize(nullptr)); });
}

struct ReadLink {
  std::string target, arguments, folder, icon, comment;
};

// What the shell's own link object reads from a shortcut file.
inline bool readLink(const std::string& path, ReadLink& link) {
  return withinWinesBound("reading a shortcut", 15000, [&] {
    IShellLinkA* shortcut = nullptr;
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IShellLinkA, reinterpret_cast<void**>(&shortcut)));
    ok = ok &&
         SUCCEEDED(shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    wchar_t wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    ok = ok && SUCCEEDED(file->Load(wide, STGM_READ));
    char text[1024] = {};
    int index = 0;
    if (ok) {
      shortcut->GetPath(text, MAX_PATH, nullptr, 0);
      link.target = text;
      shortcut->GetArguments(text, sizeof text);
      link.arguments = text;
      shortcut->GetWorkingDirectory(text, MAX_PATH);
      link.folder = text;
      shortcut->GetIconLocation(text, MAX_PATH, &index);
      link.icon = text;
      shortcut->GetDescription(text, sizeof text);
      link.comment = text;
    }
    if (file)
      file->Release();
    if (shortcut)
      shortcut->Release();
    return ok;
  });
}

// Writes a shortcut the way any other program would.
inline bool writeLink(const std::string& path, const std::string& target,
                      const std::string& arguments) {
  return withinWinesBound("writing a shortcut", 15000, [&] {
    IShellLinkA* shortcut = nullptr;
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IShellLinkA, reinterpret_cast<void**>(&shortcut)));
    ok = ok && SUCCEEDED(shortcut->SetPath(target.c_str())) &&
         SUCCEEDED(shortcut->SetArguments(arguments.c_str())) &&
         SUCCEEDED(shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    wchar_t wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    ok = ok && SUCCEEDED(file->Save(wide, TRUE));
    if (file)
      file->Release();
    if (shortcut)
      shortcut->Release();
    return ok;
  });
}

}  // namespace morvane_test

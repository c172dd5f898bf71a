// Shortcut files through the shell's own link object (IShellLinkA with IPersistFile), which every
// Windows from 95 has. ole32 is loaded, and COM started on the window's thread, the first time a
// shortcut is used.
#pragma once

#include "host/ShellLinks.h"

namespace morvane {

class Win32ShellLinks : public ShellLinks {
 public:
  Win32ShellLinks() = default;
  Win32ShellLinks(const Win32ShellLinks&) = delete;
  Win32ShellLinks& operator=(const Win32ShellLinks&) = delete;
  ~Win32ShellLinks() override;

  std::string desktopFolder() override;
  bool read(const std::string& path, ShellLink& link) override;
  bool write(const std::string& path, const ShellLink& link, std::string& why) override;

 private:
  bool startCom();
  bool comStarted_ = false;  // this object started COM and ends it again
};

}  // namespace morvane

// Shortcuts and folders for tests: answers from plain members and records every shortcut written.
#pragma once

#include <map>
#include <string>

#include "host/ShellLinks.h"

namespace morvane {

class FakeShellLinks : public ShellLinks {
 public:
  std::string desktop = "C:\\Desktop";
  std::map<std::string, ShellLink> links;  // by path: what read() finds and write() leaves
  std::string writeRefusal;                // a write fails with this reason when not empty

  std::string desktopFolder() override { return desktop; }
  bool read(const std::string& path, ShellLink& link) override {
    const auto found = links.find(path);
    if (found == links.end() || found->second.target.empty())
      return false;
    link = found->second;
    return true;
  }
  bool write(const std::string& path, const ShellLink& link, std::string& why) override {
    if (!writeRefusal.empty()) {
      why = writeRefusal;
      return false;
    }
    links[path] = link;
    return true;
  }
};

}  // namespace morvane

// Shortcut files (.lnk) and the desktop they usually sit on, as the system's shell keeps them.
// Beside the host operations rather than among them: only the window's commands use them, never
// a headless run.
#pragma once

#include <string>

namespace morvane {

// What a shortcut starts, and how it shows itself.
struct ShellLink {
  std::string target;     // the file or folder it points to, by its full path
  std::string arguments;  // what follows the target on the command line
  std::string folder;     // the working folder the target starts in
  std::string iconFile;   // the file whose first icon the shortcut shows
  std::string comment;    // the tip the shell shows over it
};

class ShellLinks {
 public:
  virtual ~ShellLinks() = default;
  // The current user's desktop folder; "" when the system names none.
  virtual std::string desktopFolder() = 0;
  // Reads the target and arguments of the shortcut at `path` without any searching or question
  // to the user; false when it is no shortcut or points at nothing on a disk (a printer, say).
  virtual bool read(const std::string& path, ShellLink& link) = 0;
  // Writes `link` to `path`, replacing what is there; false with the reason in `why`, worded to
  // follow "could not be made: ".
  virtual bool write(const std::string& path, const ShellLink& link, std::string& why) = 0;
};

}  // namespace morvane

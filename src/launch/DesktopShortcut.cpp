#include "launch/DesktopShortcut.h"

#include <cstring>
#include <string_view>

#include "launch/RunApp.h"
#include "setting_files/FileCommands.h"
#include "text/Digits.h"
#include "text/Letters.h"

namespace morvane {

namespace {

// Names Windows keeps for devices, as Windows reads a name: the part before the first dot, less
// the blanks and dots that end it ("NUL .quake" is NUL), any letter case. The ports go from 1 to
// 9, and from the superscript 1 to 3 of the system's code page.
bool isDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ')
    base.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"}) {
    if (equalIgnoringCase(base, device))
      return true;
  }
  if (base.size() != 4)
    return false;
  const std::string_view port = base.substr(0, 3);
  const unsigned char number = static_cast<unsigned char>(base[3]);
  const bool digit = (number >= '1' && number <= '9') || number == 0xB9 /* superscript 1 */ ||
                     number == 0xB2 /* 2 */ || number == 0xB3 /* 3 */;
  return digit && (equalIgnoringCase(port, "COM") || equalIgnoringCase(port, "LPT"));
}

void trimEnds(std::string& name) {
  // Windows drops blanks and dots at the end of a name, so a name ending in them is another name.
  while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
    name.pop_back();
  const std::size_t first = name.find_first_not_of(' ');
  name.erase(0, first == std::string::npos ? name.size() : first);
}

std::string fileTitle(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0)
    name.erase(dot);
  return name;
}

std::string folderOfFile(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string::npos)
    return std::string();
  // "C:" alone would be the drive's current folder.
  return slash == 2 && path[1] == ':' ? path.substr(0, 3) : path.substr(0, slash);
}

std::string withoutQuotes(std::string text) {
  trimEnds(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return text;
}

bool samePath(const std::string& a, const std::string& b, Host& host) {
  return equalIgnoringCase(host.fullPath(a), host.fullPath(b));
}

// Whether an existing shortcut already does what `link` would: the same exe on the same file.
bool startsTheSame(const ShellLink& existing, const ShellLink& link, Host& host) {
  return samePath(existing.target, link.target, host) &&
         samePath(withoutQuotes(existing.arguments), withoutQuotes(link.arguments), host);
}

}  // namespace

std::string fileNameFrom(const std::string& text) {
  std::string name;
  for (char c : text) {
    const bool refused = static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c);
    const char kept = refused ? ' ' : c;
    if (!(kept == ' ' && !name.empty() && name.back() == ' '))
      name += kept;
  }
  trimEnds(name);
  return isDeviceName(name) ? std::string() : name;
}

std::string shortcutName(const std::string& settingName, const std::string& settingFile) {
  std::string name = fileNameFrom(settingName);
  if (name.empty())
    name = fileNameFrom(fileTitle(settingFile));
  return name.empty() ? "Morvane" : name;
}

ShellLink shortcutFor(const std::string& settingFile, const DriverSettings& settings, Host& host) {
  ShellLink link;
  link.target = host.ownExePath();
  link.arguments = "\"" + settingFile + "\"";
  link.folder = folderOfFile(link.target);
  link.iconFile = link.target;
  std::string name = settings.text(Field::settingName);
  if (name.find_first_not_of(kBlanks) == std::string::npos)
    name = fileTitle(settingFile);
  link.comment = "Applies " + name;
  const std::string text = settings.text(Field::applicationPath);
  if (text.find_first_not_of(kBlanks) == std::string::npos)
    return link;
  // The application as Run App reads it, so the shortcut starts where Run App would.
  const ApplicationStart application = readApplication(text, host);
  if (!application.found) {
    // Run App will say that the program is not there; the tip still names what was asked for.
    link.comment += " and starts " + text;
    return link;
  }
  if (!application.directory.empty())
    link.folder = application.directory;
  // The file found ("game" names "game.exe"); a quoted part is left to Windows as it stands.
  const std::string program = application.file.empty() ? application.program : application.file;
  if (host.fileExists(program))
    link.iconFile = program;
  link.comment += " and starts " + application.program;
  return link;
}

std::string shortcutPlace(const std::string& folder, const std::string& name, const ShellLink& link,
                          Host& host, ShellLinks& links) {
  const std::string stem = folder + (!folder.empty() && folder.back() == '\\' ? "" : "\\");
  const std::string longestEnding = " (" + printInteger(kMostSameNames) + ").lnk";
  std::string shortened = name;
  if (stem.size() + longestEnding.size() >= kLongestShortcutPath)
    return std::string();
  if (stem.size() + shortened.size() + longestEnding.size() > kLongestShortcutPath) {
    shortened.resize(kLongestShortcutPath - stem.size() - longestEnding.size());
    trimEnds(shortened);
    if (shortened.empty())
      return std::string();
  }
  for (int number = 1; number <= kMostSameNames; ++number) {
    const std::string place =
        stem + shortened + (number == 1 ? "" : " (" + printInteger(number) + ")") + ".lnk";
    if (!host.fileExists(place) && !host.folderExists(place))
      return place;
    ShellLink existing;
    if (links.read(place, existing) && startsTheSame(existing, link, host))
      return place;  // the same shortcut made again: replaced, not doubled
  }
  return std::string();
}

namespace {

// The steps after the dialog; "" when the shortcut was made, at `place`, else why not.
std::string saveAndLink(const std::string& path, DriverSettings& settings, Host& host,
                        ShellLinks& links, std::string& settingFile, std::string& place) {
  if (!saveSettingFile(path, settings, host)) {
    // The system's reason ends in a full stop of its own; the message adds one after `why`.
    std::string reason = host.failureReason();
    while (!reason.empty() && reason.back() == '.')
      reason.pop_back();
    return "the setting file " + path + " could not be saved" +
           (reason.empty() ? std::string() : " (" + reason + ")");
  }
  settingFile = path;
  const std::string desktop = links.desktopFolder();
  if (desktop.empty())
    return "the system names no desktop folder";
  const ShellLink link = shortcutFor(path, settings, host);
  place = shortcutPlace(desktop, shortcutName(settings.text(Field::settingName), path), link, host,
                        links);
  if (place.empty())
    return "the desktop folder " + desktop + " has no free name for it";
  std::string why;
  links.write(place, link, why);
  return why;
}

}  // namespace

void createDesktopShortcut(DriverSettings& settings, Host& host, ShellLinks& links,
                           std::string& settingFile) {
  const std::string path = askWhereToSave(host, settingFile.empty() ? "*.mvs" : settingFile);
  if (path.empty())
    return;
  std::string place;
  const std::string why = saveAndLink(path, settings, host, links, settingFile, place);
  if (!why.empty()) {
    host.messageBox("The desktop shortcut could not be made: " + why + ".", MessageIcon::error);
    return;
  }
  // The name may have had a number added to keep another file: the user is told the one it got.
  const std::size_t slash = place.find_last_of('\\');
  std::string name = place.substr(slash == std::string::npos ? 0 : slash + 1);
  name.erase(name.size() - 4);  // ".lnk"
  host.messageBox("The shortcut \"" + name + "\" is on the desktop.", MessageIcon::information);
}

}  // namespace morvane

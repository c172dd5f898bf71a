#include "launch/RunApp.h"

#include "text/Letters.h"

namespace morvane {

namespace {

bool holdsMoreThanBlanks(const std::string& text) {
  return text.find_first_not_of(kBlanks) != std::string::npos;
}

// Where the longest prefix of `text` that ends just before a backslash and names an existing
// folder ends; 0 when none does. A program part that ends before it would end inside a folder
// name ("C:\Program" of "C:\Program Files\...").
std::size_t endOfKnownFolder(const std::string& text, Host& host) {
  for (std::size_t at = text.rfind('\\'); at != std::string::npos && at > 0;
       at = text.rfind('\\', at - 1)) {
    if (host.folderExists(text.substr(0, at)))
      return at;
  }
  return 0;
}

// The longest prefix of `text` ending at a blank or at the end, and past `minimum`, that names
// an existing program; its length, with the program file in `file`, or 0 when none does. Tried
// from the longest down, so that the first program found is the answer.
std::size_t longestProgramPrefix(const std::string& text, std::size_t minimum, Host& host,
                                 std::string& file) {
  for (std::size_t end = text.size(); end > minimum; --end) {
    const bool endsAtBlank = end == text.size() || isBlank(text[end]);
    if (!endsAtBlank || isBlank(text[end - 1]))
      continue;
    file = host.findProgram(text.substr(0, end));
    if (!file.empty())
      return end;
  }
  return 0;
}

std::string folderOf(const std::string& program) {
  const std::size_t slash = program.rfind('\\');
  if (slash == std::string::npos)
    return std::string();  // a bare name starts from the current folder
  std::string folder = program.substr(0, slash);
  // "C:" alone would be the drive's current folder, and "" no folder at all: both mean a root.
  if (folder.empty() || (folder.size() == 2 && folder[1] == ':'))
    folder += '\\';
  return folder;
}

// Says that the application did not start, with the system's reason; the outcome is Apply's
// when that failed first.
Outcome notStarted(const std::string& application, Outcome applied, Host& host) {
  host.messageBox(notStartedMessage(application, host.failureReason()));
  return applied == Outcome::done ? Outcome::notStarted : applied;
}

bool isOwnExe(const std::string& program, Host& host) {
  const std::string candidate = host.fullPath(program);
  return equalIgnoringCase(candidate, host.fullPath(host.ownExePath()));
}

}  // namespace

std::string notStartedMessage(const std::string& application, const std::string& reason) {
  std::string text = "The application could not be started:\n\n" + application;
  if (!reason.empty())
    text += "\n\n" + reason;
  return text;
}

ApplicationStart readApplication(const std::string& text, Host& host) {
  ApplicationStart start;
  start.commandLine = text;
  std::string rest;
  if (!text.empty() && text[0] == '"') {
    const std::size_t close = text.find('"', 1);
    start.program = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (close != std::string::npos)
      rest = text.substr(close + 1);
    start.found = true;  // Windows looks for it as it is quoted
  } else {
    const std::size_t end =
        longestProgramPrefix(text, endOfKnownFolder(text, host), host, start.file);
    if (end == 0)
      return start;  // the game is not there, and nothing else may start in its place
    start.program = text.substr(0, end);
    rest = text.substr(end);
    start.commandLine = quotedIfBlank(start.program) + rest;
    start.found = true;
  }
  start.directory = folderOf(start.program);
  start.withArguments = holdsMoreThanBlanks(rest);
  return start;
}

Outcome runApp(DriverSettings& settings, Host& host, RunFrom from) {
  const Outcome applied = Command1_Click(settings, host);
  // Headless, the game would start under another Morvane's values.
  if (applied == Outcome::noTurn && from == RunFrom::settingFile)
    return applied;
  const std::string text = settings.text(Field::applicationPath);
  if (text.empty())
    return applied;
  const ApplicationStart application = readApplication(text, host);
  if (!application.found)
    return notStarted(text, applied, host);
  if (from == RunFrom::settingFile && application.withArguments &&
      isOwnExe(application.file.empty() ? application.program : application.file, host)) {
    return applied;
  }
  if (!application.directory.empty())
    host.changeDirectory(application.directory);
  if (!host.startProgram(std::string(), application.commandLine, WindowMode::normalFocus,
                         nullptr)) {
    return notStarted(text, applied, host);
  }
  return applied;
}

void Command6_Click(DriverSettings& settings, Host& host) {
  runApp(settings, host, RunFrom::window);
}

}  // namespace morvane

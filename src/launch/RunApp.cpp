#include "launch/RunApp.h"

#include <algorithm>

#include "text/Letters.h"
#include "text/Message.h"

namespace morvane {

namespace {

bool holdsMoreThanBlanks(const std::string& text) {
  return text.find_first_not_of(kBlanks) != std::string::npos;
}

// Windows takes a forward slash in a path for a backslash, so the program part is looked for in
// the line with every slash made a backslash.
std::string withBackslashes(std::string text) {
  for (char& c : text) {
    if (c == '/')
      c = '\\';
  }
  return text;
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

bool endsAtBlank(const std::string& text, std::size_t end) {
  return end > 0 && !isBlank(text[end - 1]) && (end == text.size() || isBlank(text[end]));
}

// Whether the word after the blanks at `end` goes on with the path that ends there: it holds a
// backslash after a first part that could be a folder's name ("Game\game.exe" after
// "C:\Games\My"). A switch ("\nosound", made of "/nosound") or a path of its own ("D:\saves")
// does not.
bool nextWordContinuesPath(const std::string& text, std::size_t end) {
  const std::size_t word = text.find_first_not_of(kBlanks, end);
  if (word == std::string::npos)
    return false;
  const std::size_t wordEnd = std::min(text.find_first_of(kBlanks, word), text.size());
  const std::size_t slash = text.find('\\', word);
  if (slash == std::string::npos || slash >= wordEnd || slash == word)
    return false;
  return text.find(':', word) >= slash;
}

// The longest prefix ending at a blank or at the end that names an existing folder: no program
// part may end inside it, since what it names is the folder ("C:\Games\Big Game" holds no
// "C:\Games\Big.exe"). 0 when none does.
std::size_t endOfNamedFolder(const std::string& text, Host& host) {
  for (std::size_t end = text.size(); end > 0; --end) {
    if (endsAtBlank(text, end) && host.folderExists(text.substr(0, end)))
      return end;
  }
  return 0;
}

// The longest prefix of `text` ending at a blank or at the end, and past `minimum`, that names
// an existing program; its length, with the program file in `file`, or 0 when none does. Tried
// from the longest down, so that the first program found is the answer.
std::size_t longestProgramPrefix(const std::string& text, std::size_t minimum, Host& host,
                                 std::string& file) {
  for (std::size_t end = text.size(); end > minimum; --end) {
    if (!endsAtBlank(text, end) || nextWordContinuesPath(text, end))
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

// Says that the application did not start, and why: a folder is said as such, since the system
// would give no reason or a misleading one ("Access is denied."); otherwise the system's reason.
// The outcome is Apply's when that failed first.
Outcome notStarted(const std::string& text, const ApplicationStart& application, Outcome applied,
                   Host& host) {
  std::string reason = host.failureReason();
  if (application.namesFolder ||
      (application.found && application.file.empty() && host.folderExists(application.program)))
    reason = namesFolderReason;
  host.messageBox(notStartedMessage(text, reason), MessageIcon::error);
  return applied == Outcome::done ? Outcome::notStarted : applied;
}

// Whether what Windows would start for the program part is a Morvane: this very exe by any of
// its names, a renamed copy, or the other build. Started from a setting file it would apply that
// file and start its program in turn, one hidden Morvane after another.
bool startsMorvane(const ApplicationStart& application, Host& host) {
  const std::string file =
      application.file.empty() ? host.findProgram(application.program) : application.file;
  return !file.empty() && host.isMorvane(file);
}

}  // namespace

const char* const namesFolderReason = "It is a folder, not a program.";

std::string notStartedMessage(const std::string& application, const std::string& reason) {
  return messageWithReason("The application could not be started:", application, reason);
}

ApplicationStart readApplication(const std::string& text, Host& host) {
  ApplicationStart start;
  start.commandLine = text;
  const std::string line = withBackslashes(text);
  std::string rest;
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    start.program = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (close != std::string::npos)
      rest = text.substr(close + 1);
    start.found = true;  // Windows looks for it as it is quoted
  } else {
    const std::size_t namedFolder = endOfNamedFolder(line, host);
    const std::size_t minimum = std::max(endOfKnownFolder(line, host), namedFolder);
    const std::size_t end = longestProgramPrefix(line, minimum, host, start.file);
    if (end == 0) {
      // The game is not there, and nothing else may start in its place.
      start.namesFolder = namedFolder > 0 && !holdsMoreThanBlanks(line.substr(namedFolder));
      return start;
    }
    start.program = line.substr(0, end);
    rest = text.substr(end);
    start.commandLine = quotedIfBlank(start.program) + rest;
    start.found = true;
  }
  start.directory = folderOf(start.program);
  start.withArguments = holdsMoreThanBlanks(rest);
  return start;
}

Outcome runApp(DriverSettings& settings, Host& host, RunFrom from, const std::string& gameMark,
               ImportWatch* putBack, GameId* game) {
  if (game)
    *game = 0;
  const Outcome applied = Command1_Click(settings, host, putBack);
  // Headless, the game would start under another Morvane's values.
  if (applied == Outcome::noTurn && from != RunFrom::window)
    return applied;
  const std::string text = settings.text(Field::applicationPath);
  if (text.empty())
    return applied;
  const ApplicationStart application = readApplication(text, host);
  if (!application.found)
    return notStarted(text, application, applied, host);
  // A setting file never starts a Morvane. Whatever escapes this (a batch file, or a game menu,
  // that starts Morvane) carries the mark, and the chain stops where it would come round.
  if (from == RunFrom::settingFile && startsMorvane(application, host))
    return applied;
  if (!application.directory.empty())
    host.changeDirectory(application.directory);
  if (from == RunFrom::settingFile)
    host.markHeadless(gameMark);
  const bool started = putBack && game ? host.startGame(application.commandLine, *game)
                                       : host.startProgram(std::string(), application.commandLine,
                                                           WindowMode::normalFocus, nullptr);
  if (!started) {
    return notStarted(text, application, applied, host);
  }
  return applied;
}

void Command6_Click(DriverSettings& settings, Host& host) {
  runApp(settings, host, RunFrom::window);
}

}  // namespace morvane

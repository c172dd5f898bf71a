#include "launch/Startup.h"

#include "launch/HeadlessChain.h"
#include "launch/RunApp.h"
#include "setting_files/FileCommands.h"
#include "setting_files/SettingFile.h"
#include "text/Letters.h"

namespace morvane {

std::string argumentsOf(std::string_view fullCommandLine) {
  std::size_t i = 0;
  const std::size_t size = fullCommandLine.size();
  if (i < size && fullCommandLine[i] == '"') {
    // A quoted program name ends at the closing quote, or with the line when there is none.
    const std::size_t close = fullCommandLine.find('"', 1);
    i = close == std::string_view::npos ? size : close + 1;
  } else {
    while (i < size && !isBlank(fullCommandLine[i]))
      ++i;
  }
  while (i < size && isBlank(fullCommandLine[i]))
    ++i;
  return std::string(fullCommandLine.substr(i));
}

std::string settingFilePathFromCommandLine(const std::string& commandLine) {
  if (commandLine.empty() || commandLine[0] != '"')
    return std::string(trimBlanks(commandLine));
  // A quoted path: the two characters are dropped without looking at the last one, as a
  // shortcut's quotes always have been.
  if (commandLine.size() < 2)
    return std::string();
  return commandLine.substr(1, commandLine.size() - 2);
}

bool editPathFromCommandLine(const std::string& commandLine, std::string& path) {
  const std::string_view verb = "/edit";
  if (commandLine.size() < verb.size() ||
      (commandLine.size() > verb.size() && !isBlank(commandLine[verb.size()])) ||
      !equalIgnoringCase(std::string_view(commandLine).substr(0, verb.size()), verb)) {
    return false;
  }
  path = settingFilePathFromCommandLine(
      std::string(trimBlanks(std::string_view(commandLine).substr(verb.size()))));
  return true;
}

bool startsHeadless(std::string_view fullCommandLine) {
  const std::string commandLine = argumentsOf(fullCommandLine);
  std::string editPath;
  return !commandLine.empty() && !editPathFromCommandLine(commandLine, editPath);
}

int exitCodeFor(Outcome outcome) {
  switch (outcome) {
    case Outcome::done:
      return kExitDone;
    case Outcome::noTurn:
      return kExitNoTurn;
    case Outcome::notInRegistry:
      return kExitNotInRegistry;
    case Outcome::notStarted:
      return kExitNotStarted;
  }
  return kExitDone;
}

int exitCodeFor(PutBackOutcome outcome) {
  switch (outcome) {
    case PutBackOutcome::done:
      return kExitDone;
    case PutBackOutcome::noTurn:
      return kExitPutBackNoTurn;
    case PutBackOutcome::failed:
      return kExitNotPutBack;
  }
  return kExitDone;
}

void Form_Load(DriverSettings& settings, Host& host, std::string* settingFile) {
  const std::string commandLine = argumentsOf(host.commandLine());
  if (commandLine.empty())
    return;
  std::string editPath;
  if (editPathFromCommandLine(commandLine, editPath)) {
    // "/edit" alone names no file: the window opens as it does without arguments.
    if (!editPath.empty())
      loadSettingFile(editPath, settings, host, settingFile);
    return;
  }
  // Applying what an unreadable file left in the window would put zeros over the user's
  // driver values, by a start that was meant to do nothing else.
  const std::string path = settingFilePathFromCommandLine(commandLine);
  if (readSettingFile(path, settings, host) != SettingFileRead::valid) {
    host.endProcess(kExitSettingFileUnreadable);
    return;
  }
  const std::string mark = host.headlessMark();
  const std::string identity = host.fileIdentity(path);
  const ChainCheck chain = checkChain(mark, identity);
  if (chain != ChainCheck::run) {
    host.messageBox(chain == ChainCheck::repeated ? chainRepeatedMessage : chainTooDeepMessage,
                    MessageIcon::error);
    host.endProcess(kExitChainRefused);
    return;
  }
  PutBack putBack;
  GameId game = 0;
  const Outcome outcome = runApp(settings, host, RunFrom::settingFile, chainWith(mark, identity),
                                 putsBack(settings) ? &putBack : nullptr, &game);
  int exitCode = exitCodeFor(outcome);
  if (putBack.owed()) {
    // A game that did not start has ended as far as its values go: they go back at once.
    if (game)
      host.waitForGame(game);
    const int putBackCode = exitCodeFor(putBack.finish(host));
    if (exitCode == kExitDone)
      exitCode = putBackCode;
  }
  host.endProcess(exitCode);
}

}  // namespace morvane

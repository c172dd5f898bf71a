/*
 * Plays the part of Windows for the tests: files, folders, registry values and dialog answers come
 * from members that a test sets, and the machine itself is not touched. Many methods add a line to
 * `calls` before they answer, so a test can compare the whole sequence; several plain queries
 * leave no line. Failures that have a reason put it in lastFailure, which failureReason hands out
 * and no success clears. Programs and games take their numbers from the same nextProcess counter.
 */
#include "RecordingHost.h"

#include <algorithm>
#include <cstring>

namespace morvane {

// The methods below build these texts, and the two must match letter by letter, so a change to a
// call's wording has to be made here too. The 100 is the process number passed to answerImporter.
const std::vector<std::string> kOrdinaryApplyCalls = {
    "GetWindowsDirectoryA 145",
    "lock 60000",
    "write C:\\WINDOWS\\scrap.reg",
    "system windows",
    "start hidden [C:\\WINDOWS\\regedit.exe] regedit C:\\WINDOWS\\scrap.reg",
    "answer 100 10000",
    "registry check",
    "unlock"};

// Follows the Windows call: 0 on failure, the size needed with the NUL when the buffer is too
// small, else the length without it. For the 10 characters of C:\WINDOWS, a capacity of 10 gives
// 11 and leaves the buffer alone, while 11 copies them and gives 10.
unsigned RecordingHost::GetWindowsDirectoryA(char* buffer, unsigned capacity) {
  calls.push_back("GetWindowsDirectoryA " + std::to_string(capacity));
  if (windowsDirectoryFails)
    return 0;
  const unsigned length = static_cast<unsigned>(windowsDirectory.size());
  if (length >= capacity)
    return length + 1;
  std::memcpy(buffer, windowsDirectory.c_str(), length + 1);
  return length;
}

std::string RecordingHost::systemWindowsDirectory() {
  calls.push_back("system windows");
  return systemWindows;
}

// The call is noted whether or not the start succeeds. A failed start gives process 0 and uses up
// no number; `started` may be null.
bool RecordingHost::startProgram(const std::string& application, const std::string& commandLine,
                                 WindowMode mode, ProcessId* started) {
  std::string call = mode == WindowMode::hidden ? "start hidden " : "start normal ";
  if (!application.empty())
    call += "[" + application + "] ";
  calls.push_back(call + commandLine);
  if (started)
    *started = startFails ? 0 : nextProcess;
  if (startFails) {
    lastFailure = "The system cannot start it.";
    return false;
  }
  ++nextProcess;
  return true;
}

// onImport runs before the answer, so a test can change state as an import would. It runs even
// when importerKeepsRunning makes the answer false.
bool RecordingHost::answerImporter(ProcessId process, unsigned milliseconds) {
  calls.push_back("answer " + std::to_string(process) + " " + std::to_string(milliseconds));
  if (onImport)
    onImport();
  return !importerKeepsRunning;
}

bool RecordingHost::showsWindow(ProcessId process) {
  calls.push_back("shows window " + std::to_string(process));
  return importerAsks;
}

bool RecordingHost::lockApplies(unsigned milliseconds) {
  calls.push_back("lock " + std::to_string(milliseconds));
  return !lockTimesOut;
}

void RecordingHost::unlockApplies() {
  calls.push_back("unlock");
}

// Answers from importFails alone, without a look at `registry`; the values asked for are kept for
// the test to examine.
bool RecordingHost::registryHolds(const std::vector<RegistryValue>& values) {
  calls.push_back("registry check");
  registryAskedFor = values;
  return !importFails;
}

std::string RecordingHost::failureReason() {
  return lastFailure;
}

bool RecordingHost::changeDirectory(const std::string& directory) {
  calls.push_back("cd " + directory);
  return true;
}

RegistryRead RecordingHost::readRegistry(RegistryValue& value) {
  // Denied wins over a value that is also in `registry`. `value` brings in the key and name, and
  // its other members are written only when the value is found.
  if (unreadable.count(value.key + "\\" + value.name))
    return RegistryRead::denied;
  const auto found = registry.find(value.key + "\\" + value.name);
  if (found == registry.end())
    return RegistryRead::absent;
  value.isString = found->second.isString;
  value.text = found->second.text;
  value.number = found->second.number;
  return RegistryRead::read;
}

bool RecordingHost::deleteRegistryValue(const std::string& key, const std::string& name) {
  calls.push_back("delete " + name);
  if (undeletable.count(key + "\\" + name)) {
    lastFailure = "Access is denied.";
    return false;
  }
  // Erasing a value that is not there counts as success too.
  registry.erase(key + "\\" + name);
  return true;
}

// Compares the text, so a refusal must set exactly this wording to count as denied.
bool RecordingHost::failureIsDenied() {
  return lastFailure == "Access is denied.";
}

bool RecordingHost::askYesNo(const std::string& text) {
  calls.push_back("ask " + text);
  return answerYes;
}

void RecordingHost::messageBox(const std::string& text, MessageIcon icon) {
  calls.push_back("message " + text);
  messages.push_back(text);
  messageIcons.push_back(icon);
}

bool RecordingHost::fileDialog(const FileDialogRequest& request, std::string& chosen) {
  calls.push_back("dialog " + request.title);
  dialogRequests.push_back(request);
  // With no answer left the dialog is cancelled and `chosen` keeps its content. An empty answer
  // cancels too but is used up, so a test can cancel one dialog and answer the next.
  if (dialogAnswers.empty())
    return false;
  chosen = dialogAnswers.front();
  dialogAnswers.erase(dialogAnswers.begin());
  return !chosen.empty();
}

std::string RecordingHost::commandLine() {
  calls.push_back("commandLine");
  return commandLineText;
}

// Returns to the caller, as a real end of the process would not, so code after the call still
// runs.
void RecordingHost::endProcess(int code) {
  calls.push_back("end " + std::to_string(code));
  ended = true;
  exitCode = code;
}

std::string RecordingHost::findProgram(const std::string& name) {
  calls.push_back("search " + name);
  const std::size_t slash = name.rfind('\\');
  // Only a dot after the last backslash counts: C:\a.b\quake has no extension, so it is tried as
  // it stands and then with .exe.
  const bool hasExtension =
      name.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
  for (const std::string& candidate : {name, hasExtension ? name : name + ".exe"}) {
    if (files.count(candidate) != 0 || existingFiles.count(candidate) != 0)
      return candidate;
  }
  lastFailure = "The system cannot find the file specified.";
  return std::string();
}

// A path in existingFiles alone has no content, and readFile reports it as not opened.
bool RecordingHost::fileExists(const std::string& path) {
  calls.push_back("exists " + path);
  return files.count(path) != 0 || existingFiles.count(path) != 0;
}

bool RecordingHost::folderExists(const std::string& path) {
  calls.push_back("folder " + path);
  // Windows takes a folder's name with its final backslash too.
  const bool withBackslash = path.size() > 1 && path.back() == '\\';
  return existingFolders.count(withBackslash ? path.substr(0, path.size() - 1) : path) != 0;
}

std::string RecordingHost::ownExePath() {
  calls.push_back("own exe");
  return exePath;
}

bool RecordingHost::isMorvane(const std::string& path) {
  calls.push_back("is morvane " + path);
  // Looks in fullPaths directly, as a call to fullPath would add a line to `calls`.
  auto full = [this](const std::string& name) {
    const auto it = fullPaths.find(name);
    return it == fullPaths.end() ? name : it->second;
  };
  return full(path) == full(exePath) || otherMorvanes.count(path) != 0;
}

std::string RecordingHost::headlessMark() {
  return mark;
}

void RecordingHost::markHeadless(const std::string& text) {
  calls.push_back("mark " + text);
  mark = text;
}

std::string RecordingHost::fileIdentity(const std::string& path) {
  const auto found = identities.find(path);
  return found == identities.end() ? std::string() : found->second;
}

std::string RecordingHost::fullPath(const std::string& path) {
  calls.push_back("full " + path);
  auto it = fullPaths.find(path);
  return it == fullPaths.end() ? path : it->second;
}

FileRead RecordingHost::readFile(const std::string& path, ByteSink& sink) {
  calls.push_back("read " + path);
  auto it = files.find(path);
  if (it == files.end())
    return FileRead::notOpened;
  const std::string& bytes = it->second;
  // A failure comes only at the start of a piece: with pieces of 80 and readFailsAfter at 100, 160
  // bytes are handed over first. A file that ends before that is whole, and so is one whose sink
  // wants no more. readPiece must be above 0, or the loop would not advance.
  for (std::size_t at = 0; at < bytes.size(); at += readPiece) {
    if (at >= readFailsAfter)
      return FileRead::cutShort;
    if (!sink.take(bytes.data() + at, std::min(readPiece, bytes.size() - at)))
      break;
  }
  return FileRead::whole;
}

bool RecordingHost::writeFile(const std::string& path, const std::string& bytes) {
  calls.push_back("write " + path);
  if (unwritablePaths.count(path) != 0) {
    lastFailure = "Access is denied.";
    return false;
  }
  files[path] = bytes;
  return true;
}

bool RecordingHost::removeFile(const std::string& path) {
  calls.push_back("remove " + path);
  files.erase(path);
  return true;
}

// The view goes in front, so one key and name in two views make two entries, such as 0:K\n and
// 1:K\n.
std::string storedKey(int view, const std::string& key, const std::string& name) {
  return std::to_string(view) + ":" + key + "\\" + name;
}

int RecordingHost::registryViews() {
  return views;
}

StoredValue RecordingHost::readStoredValue(int view, const char* key, const char* name) {
  const auto it = stored.find(storedKey(view, key, name));
  if (it != stored.end())
    return it->second;
  StoredValue absent;
  // That nothing is stored is itself a definite answer.
  absent.known = true;
  return absent;
}

bool RecordingHost::writeStoredValue(int view, const char* key, const char* name,
                                     const StoredValue& value) {
  const std::string at = storedKey(view, key, name);
  calls.push_back("put back " + at);
  if (unwritableStored.count(at)) {
    lastFailure = "Access is denied.";
    return false;
  }
  // Putting back a value that was not present means removing the one there now.
  if (value.present)
    stored[at] = value;
  else
    stored.erase(at);
  return true;
}

bool RecordingHost::startGame(const std::string& commandLine, GameId& game) {
  calls.push_back("start game " + commandLine);
  // A failed start gives 0 and leaves the counter as it is.
  game = gameStartFails ? 0 : nextProcess++;
  if (gameStartFails)
    lastFailure = "The system cannot start it.";
  return !gameStartFails;
}

bool RecordingHost::gameRunning(GameId) {
  return false;
}

void RecordingHost::waitForGame(GameId game) {
  calls.push_back("wait for game " + std::to_string(game));
  // Lets a test change things while the game counts as running; the wait ends when this returns.
  if (whileGameRuns)
    whileGameRuns();
}

std::string RecordingHost::takeLiveMark() {
  // The counter only grows, so the text of a dropped mark is not given out again.
  const std::string taken = "mark" + std::to_string(++marksTaken_);
  liveMarks.insert(taken);
  return taken;
}

bool RecordingHost::markIsLive(const std::string& live) {
  return liveMarks.count(live) != 0;
}

void RecordingHost::dropLiveMark(const std::string& dropped) {
  liveMarks.erase(dropped);
}

}  // namespace morvane

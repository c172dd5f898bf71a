// A host for tests: answers from plain members and records, in order, every call made to it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/Host.h"

namespace morvane {

class RecordingHost : public Host {
 public:
  // What the host answers.
  std::string windowsDirectory = "C:\\WINDOWS";
  bool windowsDirectoryFails = false;
  std::string systemWindows = "C:\\WINDOWS";    // "" as on Windows 95, 98, ME and NT 4
  std::string commandLineText = "morvane.exe";  // whole, program name first
  std::map<std::string, std::string> files;
  std::size_t readPiece = 4096;  // a read hands a file over in pieces of this size
  std::size_t readFailsAfter = std::string::npos;  // a read fails once it has handed this many
  std::set<std::string> unwritablePaths;
  bool startFails = false;
  ProcessId nextProcess = 100;  // each start that succeeds takes the next id
  // Programs by their full names, found as given or with ".exe" added to a name without one;
  // beside the keys of `files`.
  std::set<std::string> existingFiles;
  std::set<std::string> existingFolders;
  std::string exePath = "C:\\Morvane\\morvane.exe";
  // Program files that are Morvanes beside exePath: copies, the other build.
  std::set<std::string> otherMorvanes;
  std::string mark;  // the headless mark in the environment; "" for none
  // Files' identities by path; any other file's identity is not known.
  std::map<std::string, std::string> identities;
  // Full paths for names that are not full already; any other name is its own full path.
  std::map<std::string, std::string> fullPaths;
  bool lockTimesOut = false;
  bool importerKeepsRunning = false;
  bool importerAsks = false;  // the importer shows a window, its question unanswered
  bool importFails = false;   // the registry then holds none of the values asked about
  // The registry under HKEY_LOCAL_MACHINE, by "key\\name"; values in `undeletable` refuse to
  // go, as for a user without the rights.
  std::map<std::string, RegistryValue> registry;
  std::set<std::string> undeletable;
  // Values, by "key\\name", that this user may not read, whether they are there or not.
  std::set<std::string> unreadable;
  // The driver's values as they are stored, by "<view>:key\\name"; any other is absent. Values
  // in `unwritableStored` refuse to change. `onImport` runs as the importer ends, and
  // `whileGameRuns` while a game is waited for: what the import, or someone else, changes.
  int views = 1;
  std::map<std::string, StoredValue> stored;
  std::set<std::string> unwritableStored;
  std::function<void()> onImport;
  std::function<void()> whileGameRuns;
  bool gameStartFails = false;
  std::set<std::string> liveMarks;  // marks of processes that still run
  bool answerYes = false;           // how askYesNo is answered
  // Each file dialog takes the next answer; an exhausted list, or an empty answer, cancels.
  std::vector<std::string> dialogAnswers;

  // What was asked of it.
  std::vector<std::string> calls;
  std::vector<FileDialogRequest> dialogRequests;
  std::vector<std::string> messages;
  std::vector<MessageIcon> messageIcons;  // beside messages, one for each
  bool ended = false;
  int exitCode = -1;
  std::vector<RegistryValue> registryAskedFor;  // by the last registryHolds
  std::string lastFailure;  // the reason failureReason gives, set by the step that failed

  unsigned GetWindowsDirectoryA(char* buffer, unsigned capacity) override;
  std::string systemWindowsDirectory() override;
  bool startProgram(const std::string& application, const std::string& commandLine, WindowMode mode,
                    ProcessId* started) override;
  bool answerImporter(ProcessId process, unsigned milliseconds) override;
  bool showsWindow(ProcessId process) override;
  bool lockApplies(unsigned milliseconds) override;
  void unlockApplies() override;
  bool registryHolds(const std::vector<RegistryValue>& values) override;
  std::string failureReason() override;
  RegistryRead readRegistry(RegistryValue& value) override;
  bool deleteRegistryValue(const std::string& key, const std::string& name) override;
  bool failureIsDenied() override;
  bool askYesNo(const std::string& text) override;
  bool changeDirectory(const std::string& directory) override;
  void messageBox(const std::string& text, MessageIcon icon) override;
  bool fileDialog(const FileDialogRequest& request, std::string& chosen) override;
  std::string commandLine() override;
  void endProcess(int exitCode) override;
  std::string findProgram(const std::string& name) override;
  bool fileExists(const std::string& path) override;
  bool folderExists(const std::string& path) override;
  std::string ownExePath() override;
  bool isMorvane(const std::string& path) override;
  std::string headlessMark() override;
  void markHeadless(const std::string& mark) override;
  std::string fileIdentity(const std::string& path) override;
  std::string fullPath(const std::string& path) override;
  FileRead readFile(const std::string& path, ByteSink& sink) override;
  bool writeFile(const std::string& path, const std::string& bytes) override;
  bool removeFile(const std::string& path) override;
  int registryViews() override;
  StoredValue readStoredValue(int view, const char* key, const char* name) override;
  bool writeStoredValue(int view, const char* key, const char* name,
                        const StoredValue& value) override;
  bool startGame(const std::string& commandLine, GameId& game) override;
  bool gameRunning(GameId game) override;
  void waitForGame(GameId game) override;
  std::string takeLiveMark() override;
  bool markIsLive(const std::string& mark) override;
  void dropLiveMark(const std::string& mark) override;

 private:
  int marksTaken_ = 0;
};

// The key RecordingHost::stored keeps a value under.
std::string storedKey(int view, const std::string& key, const std::string& name);

// What an ordinary Apply asks of a RecordingHost with its default answers, in order: the turn
// is taken before the patch is written, the importer is started by its full path from the
// system's Windows directory and answered until it ends, and the turn is given back then.
extern const std::vector<std::string> kOrdinaryApplyCalls;

}  // namespace morvane

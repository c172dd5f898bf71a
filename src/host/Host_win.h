// The host operations on Win32, ANSI throughout: both files the program writes are single-byte
// text in the system code page.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "host/Host.h"

namespace morvane {

// Whether this thread is inside one of the host's waits (for the turn, for the importer). Its
// windows show the wait cursor meanwhile: they paint and answer, but take no keys or clicks.
bool hostIsWaiting();

class Win32Host : public Host {
 public:
  Win32Host() = default;
  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;
  ~Win32Host() override;

  // The main window, as owner of the message box and the file dialogs; may stay null.
  void setOwner(HWND owner) { owner_ = owner; }

  // kernel32, in MODULE5_win.cpp.
  unsigned GetWindowsDirectoryA(char* buffer, unsigned capacity) override;
  std::string systemWindowsDirectory() override;

  bool startProgram(const std::string& application, const std::string& commandLine, WindowMode mode,
                    ProcessId* started) override;
  bool changeDirectory(const std::string& directory) override;
  void messageBox(const std::string& text, MessageIcon icon) override;
  bool askYesNo(const std::string& text) override;
  bool fileDialog(const FileDialogRequest& request, std::string& chosen) override;
  std::string commandLine() override;
  void endProcess(int exitCode) override;
  std::string findProgram(const std::string& name) override;
  std::string failureReason() override;
  bool fileExists(const std::string& path) override;
  bool folderExists(const std::string& path) override;
  std::string fullPath(const std::string& path) override;
  FileRead readFile(const std::string& path, ByteSink& sink) override;
  bool writeFile(const std::string& path, const std::string& bytes) override;
  bool removeFile(const std::string& path) override;

  // In Processes_win.cpp.
  bool answerImporter(ProcessId process, unsigned milliseconds) override;
  bool showsWindow(ProcessId process) override;
  bool lockApplies(unsigned milliseconds) override;
  void unlockApplies() override;
  std::string ownExePath() override;
  // In Registry_win.cpp.
  bool registryHolds(const std::vector<RegistryValue>& values) override;
  RegistryRead readRegistry(RegistryValue& value) override;
  bool deleteRegistryValue(const std::string& key, const std::string& name) override;
  bool failureIsDenied() override;
  int registryViews() override;
  StoredValue readStoredValue(int view, const char* key, const char* name) override;
  bool writeStoredValue(int view, const char* key, const char* name,
                        const StoredValue& value) override;
  // In Games_win.cpp.
  bool startGame(const std::string& commandLine, GameId& game) override;
  bool gameRunning(GameId game) override;
  void waitForGame(GameId game) override;
  std::string takeLiveMark() override;
  bool markIsLive(const std::string& mark) override;
  void dropLiveMark(const std::string& mark) override;
  // In Identity_win.cpp.
  bool isMorvane(const std::string& path) override;
  std::string headlessMark() override;
  void markHeadless(const std::string& mark) override;
  std::string fileIdentity(const std::string& path) override;

 private:
  // A game followed: by the job that holds it and all it starts, by the tree of process ids
  // seen to descend from it, or by its own process alone.
  // Kept by id (its place plus one) until the process ends; one that has ended holds nothing.
  struct FollowedGame {
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    bool byTree = false;
    std::vector<DWORD> tree;  // the game's id first, then each descendant as it is seen
  };
  bool startProcess(const std::string& application, const std::string& commandLine, WindowMode mode,
                    DWORD flags, PROCESS_INFORMATION& started);

  HWND owner_ = nullptr;
  std::vector<FollowedGame> games_;
  // The live marks this process holds, each beside its mutex; a dropped one holds none.
  std::vector<std::string> marks_;
  std::vector<HANDLE> markHandles_;
  std::map<ProcessId, HANDLE> held_;  // started processes not yet waited for
  HANDLE applyTurn_ = nullptr;        // the named mutex that Applies take turns on
  DWORD lastFailure_ = 0;             // the system's error code of the last step that failed
};

}  // namespace morvane

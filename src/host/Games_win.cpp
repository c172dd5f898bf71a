// Following a game to its end, with everything it starts: a launcher that starts the real game and
// ends at once is followed to the game. Each Windows family offers its own way:
// - 2000 and later: a job object, which holds the game and whatever it starts;
// - 95, 98 and ME, and 2000 and later where the game cannot be put into a job (this process is in
//   one already, as some shells start programs, and the system has no nested jobs): snapshots of
//   the processes that run, following parent ids from the game down;
// - NT 4, which has neither: the game's own process alone.
// And the live marks that tell which of the Morvanes waiting for their games still run.
#include <algorithm>

#include "host/Compat_win.h"
#include "host/Host_win.h"
#include "text/Digits.h"

namespace morvane {

namespace {

// JOBOBJECT_BASIC_ACCOUNTING_INFORMATION, which Windows 95's headers do not have.
struct JobAccounting {
  LARGE_INTEGER times[4];
  DWORD pageFaults;
  DWORD totalProcesses;
  DWORD activeProcesses;
  DWORD terminatedProcesses;
};
const int kJobAccountingClass = 1;  // JobObjectBasicAccountingInformation

// Whether this Windows has job objects: 2000 and later. Windows 95, 98 and ME are followed by
// snapshots even where a layer such as Wine's offers jobs, as on the systems themselves.
bool hasJobs() {
  const CompatFunctions& system = compatFunctions();
  return !isWindows9x() && system.createJobObjectA && system.assignProcessToJobObject &&
         system.queryInformationJobObject;
}

// Puts a suspended process into a new job before it runs a single instruction, so that nothing
// it starts escapes the job. Null where the process cannot join one.
HANDLE jobFor(HANDLE process) {
  const CompatFunctions& system = compatFunctions();
  HANDLE job = system.createJobObjectA(nullptr, nullptr);
  if (job && !system.assignProcessToJobObject(job, process)) {
    CloseHandle(job);
    job = nullptr;
  }
  return job;
}

bool jobRuns(HANDLE job) {
  JobAccounting accounting = {};
  if (!compatFunctions().queryInformationJobObject(job, kJobAccountingClass, &accounting,
                                                   sizeof accounting, nullptr))
    return false;
  return accounting.activeProcesses > 0;
}

bool contains(const std::vector<DWORD>& ids, DWORD id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Adds to `tree` each running process whose parent is in it, until none is left to add, and says
// whether any process of the tree runs. A parent that has ended stays in the tree, so that the
// game a launcher started is found after the launcher is gone. False when no snapshot is had.
bool treeRuns(std::vector<DWORD>& tree, bool& runs) {
  const CompatFunctions& system = compatFunctions();
  HANDLE snapshot = system.createToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE || !snapshot)
    return false;
  std::vector<DWORD> running;  // each process's id, then its parent's
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = system.process32First(snapshot, &entry); more;
       more = system.process32Next(snapshot, &entry)) {
    running.push_back(entry.th32ProcessID);
    running.push_back(entry.th32ParentProcessID);
    entry.dwSize = sizeof entry;
  }
  CloseHandle(snapshot);
  for (bool added = true; added;) {
    added = false;
    for (std::size_t i = 0; i < running.size(); i += 2) {
      if (contains(tree, running[i + 1]) && !contains(tree, running[i])) {
        tree.push_back(running[i]);
        added = true;
      }
    }
  }
  runs = false;
  for (std::size_t i = 0; i < running.size(); i += 2)
    runs = runs || contains(tree, running[i]);
  return true;
}

bool canSnapshot() {
  const CompatFunctions& system = compatFunctions();
  return system.createToolhelp32Snapshot && system.process32First && system.process32Next;
}

}  // namespace

bool Win32Host::startGame(const std::string& commandLine, GameId& game) {
  game = 0;
  const bool jobs = hasJobs();
  PROCESS_INFORMATION started = {};
  if (!startProcess(std::string(), commandLine, WindowMode::normalFocus,
                    jobs ? CREATE_SUSPENDED : 0, started))
    return false;
  FollowedGame followed;
  followed.process = started.hProcess;
  followed.job = jobs ? jobFor(started.hProcess) : nullptr;
  if (jobs)
    ResumeThread(started.hThread);
  CloseHandle(started.hThread);
  followed.byTree = !followed.job && canSnapshot();
  followed.tree.push_back(started.dwProcessId);
  games_.push_back(followed);
  game = games_.size();
  return true;
}

bool Win32Host::gameRunning(GameId game) {
  if (game == 0 || game > games_.size() || !games_[game - 1].process)
    return false;
  FollowedGame& followed = games_[game - 1];
  bool runs = false;
  if (followed.job) {
    runs = jobRuns(followed.job);
  } else if (!followed.byTree || !treeRuns(followed.tree, runs)) {
    runs = WaitForSingleObject(followed.process, 0) == WAIT_TIMEOUT;
  }
  if (runs)
    return true;
  if (followed.job)
    CloseHandle(followed.job);  // which ends nothing: the job does not kill on close
  CloseHandle(followed.process);
  followed = FollowedGame();
  return false;
}

void Win32Host::waitForGame(GameId game) {
  while (gameRunning(game))
    Sleep(kGameLookMs);
}

std::string Win32Host::takeLiveMark() {
  // Unique on this machine while this process runs: its id, the time it asked, and how many it
  // asked for before.
  const std::string mark = "Morvane.PutBack." + printUnsigned(GetCurrentProcessId()) + "." +
                           printUnsigned(GetTickCount()) + "." + printUnsigned(marks_.size());
  HANDLE held = CreateMutexA(nullptr, FALSE, machineWideName(mark).c_str());
  if (!held)
    return std::string();
  marks_.push_back(mark);
  markHandles_.push_back(held);
  return mark;
}

bool Win32Host::markIsLive(const std::string& mark) {
  HANDLE held = OpenMutexA(SYNCHRONIZE, FALSE, machineWideName(mark).c_str());
  if (held) {
    CloseHandle(held);
    return true;
  }
  // One this user may not open is there all the same.
  return GetLastError() == ERROR_ACCESS_DENIED;
}

void Win32Host::dropLiveMark(const std::string& mark) {
  for (std::size_t i = 0; i < marks_.size(); ++i) {
    if (marks_[i] == mark && markHandles_[i]) {
      CloseHandle(markHandles_[i]);
      markHandles_[i] = nullptr;
    }
  }
}

}  // namespace morvane

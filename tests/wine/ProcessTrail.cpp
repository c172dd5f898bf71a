/*
 * Learns of process starts from a job object's messages: the job posts to a completion port,
 * take() empties that port on the caller's own thread and opens each new process, and nameTheNew()
 * fills in the names as they become readable. The calls go follow(), take() while the run lasts,
 * settle(), then first() and names(). The trail owns the handles it opened, so one returned by
 * first() must not be closed and dies with the trail.
 */
#include "ProcessTrail.h"

namespace morvane_test {

namespace {

// The completion key of the job's messages.
const ULONG_PTR kJobKey = 1;

}  // namespace

ProcessTrail::ProcessTrail()
    : job_(CreateJobObjectA(nullptr, nullptr)),
      port_(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {
  JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {};
  association.CompletionKey = reinterpret_cast<void*>(kJobKey);
  association.CompletionPort = port_;
  ready_ = job_ && port_ &&
           SetInformationJobObject(job_, JobObjectAssociateCompletionPortInformation, &association,
                                   sizeof association);
}

ProcessTrail::~ProcessTrail() {
  for (const Started& started : started_)
    CloseHandle(started.process);
  if (port_)
    CloseHandle(port_);
  if (job_)
    CloseHandle(job_);
}

bool ProcessTrail::follow(HANDLE process) {
  return ready_ && AssignProcessToJobObject(job_, process);
}

void ProcessTrail::take(DWORD waitMs) {
  if (!ready_) {
    // Sleeps all the same, so that a caller's waiting loop keeps its pace without a job.
    Sleep(waitMs);
    return;
  }
  DWORD message = 0;
  ULONG_PTR key = 0;
  LPOVERLAPPED data = nullptr;
  // Only the first call waits; the later ones pass 0 and just empty the queue.
  for (DWORD wait = waitMs; GetQueuedCompletionStatus(port_, &message, &key, &data, wait);
       wait = 0) {
    if (key != kJobKey || message != JOB_OBJECT_MSG_NEW_PROCESS)
      continue;
    // For this message the pointer holds the process's id and points at nothing.
    const DWORD id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(data));
    if (HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id))
      started_.push_back({std::string(), process, false});
  }
  nameTheNew();
}

bool ProcessTrail::nameTheNew() {
  bool all = true;
  for (Started& started : started_) {
    if (started.named)
      continue;
    char path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    DWORD code = 0;
    if (QueryFullProcessImageNameA(started.process, 0, path, &size) && size > 0) {
      const std::string full(path, size);
      const std::size_t slash = full.find_last_of("\\/");
      started.name = slash == std::string::npos ? full : full.substr(slash + 1);
      started.named = true;
    } else if (!GetExitCodeProcess(started.process, &code) || code != STILL_ACTIVE) {
      // Ended before it had a name; until its first thread runs, Wine shows a new process as
      // signalled, as if it had ended, so its exit code tells.
      started.named = true;
    } else {
      all = false;
    }
  }
  return all;
}

bool ProcessTrail::settle() {
  if (!ready_)
    return false;
  take(0);
  const DWORD start = GetTickCount();
  // Still true after 10 s with names unread. The unsigned difference survives the tick count's
  // wrap.
  while (!nameTheNew() && GetTickCount() - start < 10000) {
    Sleep(10);
    take(0);
  }
  return true;
}

HANDLE ProcessTrail::first(const char* exeName) const {
  for (const Started& started : started_) {
    if (lstrcmpiA(started.name.c_str(), exeName) == 0)
      return started.process;
  }
  return nullptr;
}

std::vector<std::string> ProcessTrail::names() const {
  std::vector<std::string> all;
  for (const Started& started : started_)
    all.push_back(started.name);
  return all;
}

}  // namespace morvane_test

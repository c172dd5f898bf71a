#include "ProcessTrail.h"

namespace morvane_test {

namespace {

// The completion key of the job's messages, the one that ends the watch, and the one the watch
// answers once it has taken in everything queued before it.
const ULONG_PTR kJobKey = 1;
const ULONG_PTR kEndKey = 2;
const ULONG_PTR kSettleKey = 3;

// The file name of a process's exe, "" when it cannot be read. A process that has only just
// been made has no exe to name yet: it is asked again until it has, or has ended. Whether it has
// ended is told by its exit code: until its first thread runs, Wine shows a new process as
// signalled, as if it had ended.
std::string exeNameOf(HANDLE process) {
  const DWORD start = GetTickCount();
  for (;;) {
    char path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (QueryFullProcessImageNameA(process, 0, path, &size) && size > 0) {
      const std::string full(path, size);
      const std::size_t slash = full.find_last_of("\\/");
      return slash == std::string::npos ? full : full.substr(slash + 1);
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code) || code != STILL_ACTIVE ||
        GetTickCount() - start > 10000) {
      return std::string();
    }
    Sleep(1);
  }
}

}  // namespace

ProcessTrail::ProcessTrail()
    : job_(CreateJobObjectA(nullptr, nullptr)),
      port_(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)),
      settled_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  InitializeCriticalSection(&lock_);
  JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {};
  association.CompletionKey = reinterpret_cast<void*>(kJobKey);
  association.CompletionPort = port_;
  if (job_ && port_ &&
      SetInformationJobObject(job_, JobObjectAssociateCompletionPortInformation, &association,
                              sizeof association)) {
    thread_ = CreateThread(nullptr, 0, watch, this, 0, nullptr);
    // Nothing goes on until the watch runs: under the emulator a thread that starts while this
    // one runs code of its own for the first time breaks the process down.
    if (thread_ && WaitForSingleObject(settled_, 30000) != WAIT_OBJECT_0) {
      PostQueuedCompletionStatus(port_, 0, kEndKey, nullptr);
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
      thread_ = nullptr;
    }
  }
}

ProcessTrail::~ProcessTrail() {
  if (thread_) {
    PostQueuedCompletionStatus(port_, 0, kEndKey, nullptr);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  for (const Started& started : started_)
    CloseHandle(started.process);
  if (port_)
    CloseHandle(port_);
  if (job_)
    CloseHandle(job_);
  if (settled_)
    CloseHandle(settled_);
  DeleteCriticalSection(&lock_);
}

bool ProcessTrail::follow(HANDLE process) {
  return thread_ && AssignProcessToJobObject(job_, process);
}

HANDLE ProcessTrail::first(const char* exeName) const {
  EnterCriticalSection(&lock_);
  HANDLE found = nullptr;
  for (const Started& started : started_) {
    if (lstrcmpiA(started.name.c_str(), exeName) == 0) {
      found = started.process;
      break;
    }
  }
  LeaveCriticalSection(&lock_);
  return found;
}

bool ProcessTrail::settle() {
  return thread_ && PostQueuedCompletionStatus(port_, 0, kSettleKey, nullptr) &&
         WaitForSingleObject(settled_, 30000) == WAIT_OBJECT_0;
}

std::vector<std::string> ProcessTrail::names() const {
  EnterCriticalSection(&lock_);
  std::vector<std::string> all;
  for (const Started& started : started_)
    all.push_back(started.name);
  LeaveCriticalSection(&lock_);
  return all;
}

DWORD WINAPI ProcessTrail::watch(void* self) {
  auto* trail = static_cast<ProcessTrail*>(self);
  SetEvent(trail->settled_);  // running: the trail's maker may go on
  for (;;) {
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED data = nullptr;
    if (!GetQueuedCompletionStatus(trail->port_, &message, &key, &data, INFINITE) ||
        key == kEndKey) {
      return 0;
    }
    if (key == kSettleKey) {
      SetEvent(trail->settled_);
      continue;
    }
    if (key != kJobKey || message != JOB_OBJECT_MSG_NEW_PROCESS)
      continue;
    const DWORD id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(data));
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id);
    if (!process)
      continue;
    const std::string name = exeNameOf(process);
    EnterCriticalSection(&trail->lock_);
    trail->started_.push_back({name, process});
    LeaveCriticalSection(&trail->lock_);
  }
}

}  // namespace morvane_test

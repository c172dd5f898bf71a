// The processes a run starts, each opened the moment it starts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace morvane_test {

// Every process started in a job of its own, its children's children too, opened as each one
// starts: a program that starts and ends between two looks at the process list (the registry
// editor, answered within a few milliseconds) is never missed, and its times stay readable after
// it has ended. Each new process reaches the job's completion port before it runs a line of its
// own, and a thread of the trail opens it there.
class ProcessTrail {
 public:
  ProcessTrail();
  ~ProcessTrail();
  ProcessTrail(const ProcessTrail&) = delete;
  ProcessTrail& operator=(const ProcessTrail&) = delete;

  // Puts a process started suspended into the job, before it runs.
  bool follow(HANDLE process);
  // The first process with this exe file name (letter case aside) that started, held open; null
  // when none did.
  HANDLE first(const char* exeName) const;
  // Waits until every process started so far has been taken in: once the run's first process has
  // ended, whatever it started is then in the trail. False when the watch did not answer.
  bool settle();
  // The exe file names of every process taken in, in the order they started ("" for one whose
  // name could not be read).
  std::vector<std::string> names() const;

 private:
  static DWORD WINAPI watch(void* self);

  struct Started {
    std::string name;
    HANDLE process;
  };
  HANDLE job_;
  HANDLE port_;
  HANDLE thread_ = nullptr;
  HANDLE settled_;
  mutable CRITICAL_SECTION lock_;
  std::vector<Started> started_;
};

}  // namespace morvane_test

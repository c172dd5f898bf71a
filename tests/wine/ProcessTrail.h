// The processes a run starts, each opened as it starts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace morvane_test {

// Every process started in a job of its own, its children's children too, opened as each one
// starts, so that its name and times stay readable after it has ended. Each new process reaches
// the job's completion port before it runs a line of its own, and the test's own thread takes
// it in from there while it waits on the run (runToEnd): every program a run starts lives at
// least as long as a start takes, which is far longer than the test's thread ever goes without
// looking. No thread of the trail's own: under the emulator, a second thread busy beside the
// test's made the test program crash or lose its server in most runs.
class ProcessTrail {
 public:
  ProcessTrail();
  ~ProcessTrail();
  ProcessTrail(const ProcessTrail&) = delete;
  ProcessTrail& operator=(const ProcessTrail&) = delete;

  // Puts a process started suspended into the job, before it runs.
  bool follow(HANDLE process);
  // Takes in every process started so far, waiting up to `waitMs` for the first when none is
  // waiting.
  void take(DWORD waitMs);
  // Once the run's first process has ended: takes in whatever it started, and waits until each
  // one's name has been read or it has ended. False when the job or its port could not be made.
  bool settle();
  // The first process with this exe file name (letter case aside) that started, held open; null
  // when none did.
  HANDLE first(const char* exeName) const;
  // The exe file names of every process taken in, in the order they started ("" for one whose
  // name could not be read).
  std::vector<std::string> names() const;

 private:
  // Reads the names not read yet; true once none is left. A process that has only just been made
  // has no exe to name yet.
  bool nameTheNew();

  struct Started {
    std::string name;
    HANDLE process;
    bool named;
  };
  HANDLE job_;
  HANDLE port_;
  bool ready_ = false;
  std::vector<Started> started_;
};

}  // namespace morvane_test

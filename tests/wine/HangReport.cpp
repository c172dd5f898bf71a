// A Windows-side test that hangs is ended by ctest at its bound, and its log then shows nothing
// after the test's first line. Shortly before that bound, this prints the windows of the test's
// process (what a hung test is nearly always waiting on: a dialog that did not come up, or one
// nobody answered), so that such a run says where it stood.
// The report is written straight to the output handle, each line as it comes: the runtime's
// buffer would be lost when ctest ends the process, and its lock may be held by the thread that
// hangs. A run that passed the report's time and shows no report therefore had its whole process
// stand still, this thread too, which only Wine or the emulator under it can do; the program says
// when the report is due, so that scripts/ctest_wine.sh can tell such a run from a hung test.
// A test's process that ends through exit() in the middle of a test, as a library that finds it
// cannot go on may end it, says so; Wine itself says when an exception nothing caught ends one. A
// process that says neither, and whose test printed no end, was ended from outside, or by the
// emulator under Wine. The same watcher bounds the steps of Wine's own that a test marks
// (withinWinesBound).
#include "HangReport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "WineTestSupport.h"

namespace {

// ctest's bound for a test of its own is 120 s; the report comes well before it.
constexpr DWORD kReportAfterMs = 95000;

void say(const char* format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length <= 0)
    return;
  const DWORD size =
      length < static_cast<int>(sizeof line) ? static_cast<DWORD>(length) : sizeof line - 1;
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, size, &written, nullptr);
}

// Not GetWindowText: it waits on the window's thread, which may be the one that hangs.
void textOf(HWND window, char* text, int size) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, size, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      500, &ignored);
}

// A box's message: its controls' texts, one after another.
BOOL CALLBACK printChildText(HWND child, LPARAM) {
  char className[32] = {}, text[256] = {};
  GetClassNameA(child, className, sizeof className);
  textOf(child, text, sizeof text);
  if (text[0] != '\0')
    say("    %s \"%s\"\n", className, text);
  return TRUE;
}

BOOL CALLBACK printWindow(HWND window, LPARAM mainThread) {
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &process);
  // The programs a test starts (Morvane, the registry editor) wait on their own windows as
  // often as the test does: their visible ones are shown too.
  const bool own = process == GetCurrentProcessId();
  if (!own && !IsWindowVisible(window))
    return TRUE;
  char className[64] = {}, text[128] = {};
  GetClassNameA(window, className, sizeof className);
  textOf(window, text, sizeof text);
  char whose[48] = {};
  if (own)
    std::snprintf(whose, sizeof whose, "%s thread",
                  thread == static_cast<DWORD>(mainThread) ? "the test's" : "another");
  else
    std::snprintf(whose, sizeof whose, "process %lu", process);
  say("  window %p class \"%s\" text \"%s\"%s%s owner %p, %s\n", static_cast<void*>(window),
      className, text, IsWindowVisible(window) ? " visible" : " hidden",
      IsWindowEnabled(window) ? "" : " disabled", static_cast<void*>(GetWindow(window, GW_OWNER)),
      whose);
  if (IsWindowVisible(window) && lstrcmpA(className, "#32770") == 0)
    EnumChildWindows(window, printChildText, 0);
  return TRUE;
}

// Set while a test runs; read at the process's end.
volatile LONG testRunning = 0;

void sayEndInTheMiddle() {
  if (testRunning)
    say("test program: ended through exit() in the middle of a test\n");
}

// The milliseconds from `now` until `bound` after `start`; 0 once past.
DWORD remaining(DWORD start, DWORD bound, DWORD now) {
  const DWORD gone = now - start;
  return gone >= bound ? 0 : bound - gone;
}

class HangReport : public testing::EmptyTestEventListener {
 public:
  HangReport()
      : begun_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
        seen_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
        done_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
        stepChanged_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

  // Marks the step of Wine's own that the test's thread goes into (`what` non-null) or has come
  // back from, and wakes the watcher to take it into account. False when there is no watcher.
  bool markStep(const char* what, DWORD boundMs) {
    if (!watcher_)
      return false;
    // The time first, the step after it: the watcher reads them the other way round. Setting
    // the event orders the writes before its wake.
    stepStart_ = GetTickCount();
    stepBound_ = boundMs;
    stepWhat_ = what;
    SetEvent(stepChanged_);
    return true;
  }

  // One watcher for the whole program, made before any test runs and ended after the last: under
  // the emulator, a thread started while the test's own thread runs crashed or froze the process
  // in many runs, and a thread for each test would start one per test of a suite.
  void OnTestProgramStart(const testing::UnitTest&) override {
    programStart_ = GetTickCount();
    std::fflush(stdout);  // gtest's own lines first
    say("hang report: armed, due %lu s into each test\n", kReportAfterMs / 1000);
    mainThread_ = GetCurrentThreadId();
    watcher_ = CreateThread(nullptr, 0, watch, this, 0, nullptr);
  }

  void OnTestStart(const testing::TestInfo&) override {
    // Where many tests share the process, when the report of this one is due in the run.
    std::fflush(stdout);
    say("hang report: this test starts %lu s into the run\n",
        (GetTickCount() - programStart_) / 1000);
    // The test starts once the watcher has seen it start.
    if (watcher_ && SetEvent(begun_))
      WaitForSingleObject(seen_, 10000);
    InterlockedExchange(&testRunning, 1);
  }

  void OnTestEnd(const testing::TestInfo&) override {
    InterlockedExchange(&testRunning, 0);
    SetEvent(done_);
  }

  void OnTestProgramEnd(const testing::UnitTest&) override {
    if (!watcher_)
      return;
    InterlockedExchange(&ending_, 1);
    SetEvent(begun_);
    WaitForSingleObject(watcher_, INFINITE);
    CloseHandle(watcher_);
    watcher_ = nullptr;
  }

 private:
  static DWORD WINAPI watch(void* self) {
    auto* report = static_cast<HangReport*>(self);
    for (;;) {
      WaitForSingleObject(report->begun_, INFINITE);
      if (report->ending_)
        return 0;
      SetEvent(report->seen_);
      if (report->waitForTheTest())
        continue;
      say("hang report: the test has not ended after %lu s; its process's windows and the "
          "visible ones of other processes, top first:\n",
          kReportAfterMs / 1000);
      EnumWindows(printWindow, report->mainThread_);
      say("hang report: end\n");
      WaitForSingleObject(report->done_, INFINITE);  // so that the next test's wait is its own
    }
  }

  // Waits for the test that has just begun to end, true when it did; false once its report is
  // due. Ends the program as Wine's breakdown when a marked step of Wine's outlasts its bound.
  bool waitForTheTest() {
    const DWORD testStart = GetTickCount();
    for (;;) {
      const char* what = stepWhat_;
      DWORD wait = remaining(testStart, kReportAfterMs, GetTickCount());
      if (what) {
        const DWORD stepLeft = remaining(stepStart_, stepBound_, GetTickCount());
        wait = stepLeft < wait ? stepLeft : wait;
      }
      HANDLE events[] = {done_, stepChanged_};
      const DWORD woken = WaitForMultipleObjects(2, events, FALSE, wait);
      if (woken == WAIT_OBJECT_0)
        return true;
      if (woken == WAIT_OBJECT_0 + 1)
        continue;
      what = stepWhat_;
      if (what && remaining(stepStart_, stepBound_, GetTickCount()) == 0) {
        // On a line of its own: the test's last line may still wait in the runtime's buffer.
        say("\nWine broke down: %s did not return within %lu s\n", what, stepBound_ / 1000);
        // Not ExitProcess: the thread that stands still may hold the loader's lock.
        TerminateProcess(GetCurrentProcess(), 1);
      }
      if (remaining(testStart, kReportAfterMs, GetTickCount()) == 0)
        return false;
    }
  }

  HANDLE begun_;
  HANDLE seen_;
  HANDLE done_;
  HANDLE stepChanged_;
  const char* volatile stepWhat_ = nullptr;
  volatile DWORD stepStart_ = 0;
  volatile DWORD stepBound_ = 0;
  HANDLE watcher_ = nullptr;
  volatile LONG ending_ = 0;
  DWORD mainThread_ = 0;
  DWORD programStart_ = 0;
};

HangReport* theReport = nullptr;

// Before gtest_main's RUN_ALL_TESTS.
const bool registered = [] {
  theReport = new HangReport;
  testing::UnitTest::GetInstance()->listeners().Append(theReport);
  std::atexit(sayEndInTheMiddle);
  return true;
}();

}  // namespace

namespace morvane_test {

bool withinWinesBound(const char* what, DWORD boundMs, const std::function<bool()>& step) {
  const bool marked =
      theReport && theReport->markStep(what, runsEmulated() ? boundMs * 4 : boundMs);
  const bool result = step();
  if (marked)
    theReport->markStep(nullptr, 0);
  return result;
}

}  // namespace morvane_test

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
// emulator under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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

class HangReport : public testing::EmptyTestEventListener {
 public:
  HangReport()
      : begun_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
        seen_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
        done_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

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
      if (WaitForSingleObject(report->done_, kReportAfterMs) != WAIT_TIMEOUT)
        continue;
      say("hang report: the test has not ended after %lu s; its process's windows and the "
          "visible ones of other processes, top first:\n",
          kReportAfterMs / 1000);
      EnumWindows(printWindow, report->mainThread_);
      say("hang report: end\n");
      WaitForSingleObject(report->done_, INFINITE);  // so that the next test's wait is its own
    }
  }

  HANDLE begun_;
  HANDLE seen_;
  HANDLE done_;
  HANDLE watcher_ = nullptr;
  volatile LONG ending_ = 0;
  DWORD mainThread_ = 0;
  DWORD programStart_ = 0;
};

// Before gtest_main's RUN_ALL_TESTS.
const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new HangReport);
  std::atexit(sayEndInTheMiddle);
  return true;
}();

}  // namespace

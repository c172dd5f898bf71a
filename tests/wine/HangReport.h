// The watch every Windows-side test program keeps on its tests (HangReport.cpp).
#pragma once

#include <windows.h>

#include <functional>

namespace morvane_test {

// Runs `step`, a call into Wine's own shell or COM that a test makes for itself (writing or
// reading a shortcut, starting COM), and ends the test program as Wine's breakdown, saying
// "Wine broke down: <what> did not return within N s", when it has not returned within
// `boundMs` (four times that under the emulator). Under the emulator, after a program of the
// prefix crashed, such a call once stood still for good in every later test of that prefix, with
// none of Morvane's code on the way; scripts/ctest_wine.sh starts the prefix's server and
// services anew before it runs such a test again. The hang report's watcher keeps the time: no
// thread is started for it. Returns what `step` returned.
bool withinWinesBound(const char* what, DWORD boundMs, const std::function<bool()>& step);

}  // namespace morvane_test

// The games that Run App started with "Put these values back when the game ends" checked: each is
// looked at on a timer while the window is used as ever, and its values go back once it has ended.
// Closing the window does not lose a put-back: the window goes, and the process stays, with no
// window, until the games have ended.
#include "launch/Startup.h"
#include "window/Form1_win.h"

namespace morvane {

void Form1::followGame(std::unique_ptr<FollowedGame> followed) {
  if (!followed->putBack.owed())
    return;
  if (!followed->game) {
    // Nothing started, so nothing to wait for: the values go back now.
    followed->putBack.finish(host_);
    return;
  }
  games_.push_back(std::move(followed));
  SetTimer(window_, kGameTimer, kGameLookMs, nullptr);
}

void Form1::onGameTimer() {
  // A command under way may be waiting for its turn, the window kept alive meanwhile: a put-back
  // started inside it would wait for the same turn. The next tick looks again.
  if (commandRunning_)
    return;
  commandRunning_ = true;
  for (std::size_t i = 0; i < games_.size();) {
    if (host_.gameRunning(games_[i]->game)) {
      ++i;
      continue;
    }
    std::unique_ptr<FollowedGame> ended = std::move(games_[i]);
    games_.erase(games_.begin() + static_cast<std::ptrdiff_t>(i));
    ended->putBack.finish(host_);
  }
  if (games_.empty())
    KillTimer(window_, kGameTimer);
  commandRunning_ = false;
}

void Form1::closeAfterGames() {
  KillTimer(window_, kGameTimer);
  // No window is left to answer other programs while the games run: a window that stayed hidden
  // and unanswered would hold up any program that sends a message to every window. Nor does the
  // window's end ask the message loop to end: the process ends here.
  HWND closing = window_;
  window_ = nullptr;
  DestroyWindow(closing);
  DestroyWindow(owner_);
  owner_ = nullptr;
  int exitCode = kExitDone;
  for (const std::unique_ptr<FollowedGame>& followed : games_) {
    host_.waitForGame(followed->game);
    const int code = exitCodeFor(followed->putBack.finish(host_));
    if (exitCode == kExitDone)
      exitCode = code;
  }
  games_.clear();
  host_.endProcess(exitCode);
}

}  // namespace morvane

#include "driver/removal_on_signal.h"

#include <unistd.h>

#include <atomic>

namespace dovix {

namespace {

constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The path the handler removes: set before the handler can run, read by it alone.
std::atomic<const char*> doomed_path{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

// Only async-signal-safe calls: unlink, sigaction, raise. The raised signal stays blocked
// until the handler returns, and then ends the process by the default action.
extern "C" void remove_then_die(int signal_number) {
  const char* path = doomed_path.load();
  if (path) unlink(path);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
}

}  // namespace

sigset_t removal_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : handled) sigaddset(&set, s);
  return set;
}

RemovalOnSignal::RemovalOnSignal(const std::string& path) {
  doomed_path.store(path.c_str());
  struct sigaction action {};
  action.sa_handler = remove_then_die;
  action.sa_mask = removal_signals();  // one removal at a time, whichever signals come
  for (int i = 0; i < count; ++i) {
    sigaction(handled[i], nullptr, &previous_[i]);
    // nohup, or a background job of a script: what was ignored stays so.
    if (previous_[i].sa_handler == SIG_IGN) continue;
    installed_[i] = sigaction(handled[i], &action, nullptr) == 0;
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  for (int i = 0; i < count; ++i) {
    if (installed_[i]) sigaction(handled[i], &previous_[i], nullptr);
  }
  doomed_path.store(nullptr);
}

}  // namespace dovix

#pragma once

#include <csignal>
#include <string>

namespace dovix {

// While one lives, SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the file at `path` and then
// end the process by that same signal (the default action, raised again), so the shell
// sees the signal as it would without this. A signal ignored when it is made stays
// ignored. The destructor puts back the actions it found. One at a time in a process.
class RemovalOnSignal {
 public:
  // `path` must outlive this. The file should be made with the signals blocked (see
  // removal_signals), so that none comes between its making and this.
  explicit RemovalOnSignal(const std::string& path);
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

 private:
  static constexpr int count = 4;
  struct sigaction previous_[count];
  bool installed_[count] = {};
};

// The signals a RemovalOnSignal handles.
sigset_t removal_signals();

}  // namespace dovix

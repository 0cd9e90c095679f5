#pragma once

#include <optional>
#include <string>

#include "driver/removal_on_signal.h"

namespace dovix {

// A file written under a temporary name beside its target (.NAME.XXXXXX) and renamed to
// the target when it is complete. It is removed when this is destroyed before the rename,
// and by SIGINT, SIGTERM, SIGHUP or SIGPIPE while it exists (RemovalOnSignal). Failures
// throw RunFailure (netcdf_bad_target).
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  void rename_to(const std::string& target);

 private:
  std::string path_;
  std::optional<RemovalOnSignal> removal_;
};

}  // namespace dovix

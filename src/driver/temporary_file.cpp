#include "driver/temporary_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/failure.h"

namespace dovix {

TemporaryFile::TemporaryFile(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  path_ = folder + "." + base + ".XXXXXX";
  // No signal between the making of the file and the handler that removes it.
  const sigset_t signals = removal_signals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &signals, &before);
  const int descriptor = mkstemp(path_.data());
  const int error = errno;
  if (descriptor >= 0) removal_.emplace(path_);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (descriptor < 0) {
    path_.clear();
    fail(Failure::netcdf_bad_target, target.c_str(), std::strerror(error));
  }
  // mkstemp's 0600 would outlive the rename: the file gets the mode a new file gets.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  ::close(descriptor);
}

TemporaryFile::~TemporaryFile() {
  if (!path_.empty()) std::remove(path_.c_str());
  // Only once the file is gone: a signal before that still removes it.
  removal_.reset();
}

void TemporaryFile::rename_to(const std::string& target) {
  // Over an existing file the new one takes its place by an exchange of the two names, one
  // atomic step as a rename is (a reader finds the old file or the new one), and the old
  // file then goes under the temporary name. A rename over a file would make ext4 write
  // the new file's data back at once, which costs a run up to three times its time.
  struct stat existing {};
  if (lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    // The temporary name holds the old file now: the destructor, or a signal, removes it.
    std::remove(path_.c_str());
    removal_.reset();
    path_.clear();
    return;
  }
  // No file there, or a file system without the exchange.
  if (std::rename(path_.c_str(), target.c_str()) != 0) {
    fail(Failure::netcdf_bad_target, target.c_str(), std::strerror(errno));
  }
  // A signal between the rename and this finds no file under the old name.
  removal_.reset();
  path_.clear();
}

}  // namespace dovix

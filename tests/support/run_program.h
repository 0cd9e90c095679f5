#pragma once

// Runs the built dovix binary as a separate process, for whole-program tests.

#include <string>
#include <vector>

namespace dovix::test {

struct ProgramResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // exit status; 128 + signal number when killed
};

// Runs dovix with `args` (argument 0 is added), in `directory` (default: the current
// one), with `input` on standard input. A run that takes more than a minute is killed.
ProgramResult run_dovix(const std::vector<std::string>& args, const std::string& input = "",
                        const std::string& directory = "");

// Runs `command` with bash -c, as run_dovix runs the program; for pipes and redirections
// (its own redirections take the place of the captured outputs).
ProgramResult run_shell(const std::string& command, const std::string& directory = "");

// A fresh empty directory for one test, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace dovix::test

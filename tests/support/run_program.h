#pragma once

// Runs the built dovix binary as a separate process, for whole-program tests.

#include <string>
#include <vector>

namespace dovix::test {

struct ProgramResult {
  std::string out;        // standard output
  std::string err;        // standard error
  int status = -1;        // exit status; 128 + signal number when killed
  long peak_rss_kib = 0;  // the peak resident memory of the process run
};

// Where standard input comes from: a file (which can be positioned) or a pipe.
enum class StdinFrom { file, pipe };

// Runs dovix with `args` (argument 0 is added), in `directory` (default: the current
// one), with `input` on standard input. A run that takes more than a minute is killed.
ProgramResult run_dovix(const std::vector<std::string>& args, const std::string& input = "",
                        const std::string& directory = "", StdinFrom from = StdinFrom::file);

// dovix started in `directory` (outputs to /dev/null), to be signalled while it runs:
// the signals in `ignored` are ignored in it from the start, the others have their
// default action and are not blocked. The destructor kills a run still going.
class StartedDovix {
 public:
  StartedDovix(const std::vector<std::string>& args, const std::string& directory,
               const std::vector<int>& ignored = {});
  ~StartedDovix();
  StartedDovix(const StartedDovix&) = delete;
  StartedDovix& operator=(const StartedDovix&) = delete;

  void signal(int signal_number) const;
  // Waits for the end: the status as ProgramResult gives it (128 + signal when killed).
  int wait();

 private:
  int pid_ = -1;
};

// Makes a FIFO at `path` and writes `octets` into it from a process of its own, for a
// run that reads the FIFO; the destructor ends the writer if it still waits (the run
// stopped reading) and removes the FIFO.
class FifoWriter {
 public:
  FifoWriter(const std::string& path, const std::string& octets);
  ~FifoWriter();
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  std::string path_;
  int pid_ = -1;
};

// Runs `command` with bash -c, as run_dovix runs the program; for pipes and redirections
// (its own redirections take the place of the captured outputs).
ProgramResult run_shell(const std::string& command, const std::string& directory = "");

// The names of the entries of `dir`, sorted.
std::vector<std::string> files_in(const std::string& dir);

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

/*
 * Starts programs in child processes and reports how they ended, with scratch directories and
 * FIFOs to feed them. A captured run keeps its standard streams in a temporary directory, waits
 * for the child and reads the outputs back. A started run returns at once, so that it can be
 * signalled and waited for later. In both, arguments are prepared before the fork, and the child
 * only sets up its descriptors, directory and signals before execv.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dovix::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dovix-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order; sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Writes all of `octets` to `fd`; stops early when the reader has gone.
void write_all(int fd, const std::string& octets) {
  std::size_t done = 0;
  while (done < octets.size()) {
    // write may take only part of the data, above all on a pipe, so the loop goes on from where it
    // stopped.
    const ssize_t n = write(fd, octets.data() + done, octets.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Runs argv[0] (a path) with `argv_strings` in `directory`, `input` on standard input
// from a file or through a pipe.
ProgramResult run_process(std::vector<std::string> argv_strings, const std::string& input,
                          const std::string& directory, StdinFrom from) {
  // Lives until the function returns, so both outputs must be read into the result before then.
  TempDir io;
  const std::string in_path = io.file("stdin"), out_path = io.file("stdout"),
                    err_path = io.file("stderr");
  {
    std::ofstream in(in_path, std::ios::binary);
    if (from == StdinFrom::file) in << input;
  }
  int pipe_fds[2] = {-1, -1};
  if (from == StdinFrom::pipe && pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> argv;
  // The pointers refer to the strings' own buffers; argv_strings must not change before execv.
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // A run that stops reading its standard input early must not kill this process.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // An ignored signal stays ignored across execv, so the default is put back for the program
    // under test.
    signal(SIGPIPE, SIG_DFL);
    const int in = from == StdinFrom::pipe ? pipe_fds[0] : open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 tells a failed setup from 127, a failed execv. _exit leaves without flushing stdio
    // buffers copied from the parent.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    // As long as the child held a write end itself, it would never see the end of its input.
    if (from == StdinFrom::pipe) close(pipe_fds[1]);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    alarm(60);  // a hung run is killed by SIGALRM and shows as status 128 + 14
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (from == StdinFrom::pipe) {
    // With the parent's read end closed, writing fails once the child has gone instead of blocking
    // on a full pipe. The child's outputs go to files, so it can't stall on them while input is
    // still being written.
    close(pipe_fds[0]);
    write_all(pipe_fds[1], input);
    close(pipe_fds[1]);
  }
  int wstatus = 0;
  struct rusage usage {};
  // wait4 gives the resource use of this one child, so earlier runs don't affect the peak memory.
  wait4(pid, &wstatus, 0, &usage);
  sigaction(SIGPIPE, &previous, nullptr);
  ProgramResult result;
  result.out = slurp(out_path);
  result.err = slurp(err_path);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.peak_rss_kib = usage.ru_maxrss;
  return result;
}

}  // namespace

ProgramResult run_dovix(const std::vector<std::string>& args, const std::string& input,
                        const std::string& directory, StdinFrom from) {
  std::vector<std::string> argv = {DOVIX_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv, input, directory, from);
}

ProgramResult run_shell(const std::string& command, const std::string& directory) {
  return run_process({"/bin/bash", "-c", command}, "", directory, StdinFrom::file);
}

StartedDovix::StartedDovix(const std::vector<std::string>& args, const std::string& directory,
                           const std::vector<int>& ignored) {
  std::vector<std::string> strings = {DOVIX_BINARY};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    sigset_t none;
    sigemptyset(&none);
    // The signal mask passes through fork and execv, so a signal blocked in the test process would
    // stay blocked in the run.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(s, SIG_DFL);
    // Must follow the reset above, which would otherwise undo it for the signals in both lists.
    for (const int s : ignored) std::signal(s, SIG_IGN);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(directory.c_str()) != 0) _exit(126);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    alarm(60);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

StartedDovix::~StartedDovix() {
  // pid_ is -1 once wait() has collected the child, and then there is nothing left to kill.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    wait();
  }
}

void StartedDovix::signal(int signal_number) const {
  kill(pid_, signal_number);
}

int StartedDovix::wait() {
  int wstatus = 0;
  waitpid(pid_, &wstatus, 0);
  pid_ = -1;
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

FifoWriter::FifoWriter(const std::string& path, const std::string& octets) : path_(path) {
  // The FIFO is made before the fork, so it exists when the constructor returns and a run can open
  // it.
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    signal(SIGPIPE, SIG_DFL);
    const int fd = open(path.c_str(), O_WRONLY);  // waits for the reader
    if (fd < 0) _exit(1);
    write_all(fd, octets);
    _exit(0);
  }
}

FifoWriter::~FifoWriter() {
  int wstatus = 0;
  // With WNOHANG, 0 means that the writer is still running; if it has ended, this call has already
  // collected it.
  if (waitpid(pid_, &wstatus, WNOHANG) == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &wstatus, 0);
  }
  unlink(path_.c_str());
}

}  // namespace dovix::test

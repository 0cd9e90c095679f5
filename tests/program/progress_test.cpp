// The status line of a long run, on a terminal only: run under a pseudo-terminal, with the
// line's delay set to nothing, it shows records and octets done, and is always erased
// before other output, so that what remains is the run's own output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

struct TerminalRun {
  std::string text;  // standard output and error as the terminal got them, \r\n made \n
  int status = -1;
};

// Runs dovix with both outputs on a pseudo-terminal and standard input from /dev/null.
TerminalRun run_on_terminal(const std::vector<std::string>& args) {
  std::vector<std::string> argv_strings = {DOVIX_BINARY};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return {};
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    setenv("DOVIX_PROGRESS_DELAY", "0", 1);
    alarm(60);
    execv(argv[0], argv.data());
    _exit(127);
  }
  TerminalRun run;
  char buffer[65536];
  while (true) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the run has ended
    run.text.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::string plain;
  for (std::size_t i = 0; i < run.text.size(); ++i) {
    if (run.text[i] == '\r' && i + 1 < run.text.size() && run.text[i + 1] == '\n') continue;
    plain += run.text[i];
  }
  run.text = plain;
  return run;
}

// The status lines drawn ("\rdovix: ...\033[K") and the erasures ("\r\033[K") taken out.
const std::regex status_line("\r(dovix: [^\r\n\033]*)?\033\\[K");

TEST(Progress, ATerminalSeesTheLineAndTheRunsOutputAlone) {
  TempDir dir;
  std::vector<Octets> records;
  // Six parameters on one grid, so that -netcdf makes a variable of each.
  for (unsigned k = 0; k < 6; ++k) {
    GribRecord r = sample_record();
    put_u8(r.pds, 9, 11 + k);
    records.push_back(r.bytes());
  }
  // A record whose length frames nothing, reported between the others.
  Octets broken = sample_record().bytes();
  broken[broken.size() - 1] = 'x';
  records.insert(records.begin() + 3, broken);
  write_file(dir.file("f.grb"), concat(records));
  for (const std::vector<std::string>& mode : {std::vector<std::string>{"-s"},
                                               {"-V", "-j", "3"},
                                               {"-s", "-d", "2", "-o", "/dev/null"},
                                               {"-netcdf", "-o", dir.file("f.nc")}}) {
    SCOPED_TRACE(testing::PrintToString(mode));
    std::vector<std::string> args = {dir.file("f.grb")};
    args.insert(args.end(), mode.begin(), mode.end());
    const TerminalRun terminal = run_on_terminal(args);
    const ProgramResult plain = run_dovix(args);
    EXPECT_EQ(terminal.status, plain.status);
    // A line of the records done and of the file's size.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(terminal.text, m,
                                  std::regex("dovix: [0-9]+ records, [0-9.]+ "
                                             "MiB of [0-9.]+ MiB \\([0-9]+%\\)")))
        << terminal.text;
    // Each line drawn is followed by the next drawing or an erasure, never by other text
    // nor by the end of the run.
    EXPECT_FALSE(
        std::regex_search(terminal.text, std::regex("dovix: [^\r\n\033]*\033\\[K([^\r]|$)")))
        << terminal.text;
    // Every line is erased: without the lines, the run's output, the report of the
    // broken record before the listing of the record after it, as on any terminal.
    const std::string remains = std::regex_replace(terminal.text, status_line, "");
    std::string expected = plain.out;
    if (!plain.err.empty()) {
      const std::size_t at = mode[0] == "-V" ? expected.find("rec 5:") : expected.find("\n5:") + 1;
      ASSERT_NE(at, std::string::npos);
      expected.insert(at, plain.err);
    }
    EXPECT_EQ(remains, expected);
    // The run ends on a clean line.
    EXPECT_TRUE(remains.empty() || remains.back() == '\n');
  }
  // -q: no line at all.
  const TerminalRun quiet = run_on_terminal({dir.file("f.grb"), "-s", "-q"});
  EXPECT_EQ(quiet.text.find("dovix: "), std::string::npos);
  EXPECT_EQ(quiet.text.find('\033'), std::string::npos);
}

}  // namespace
}  // namespace dovix::test

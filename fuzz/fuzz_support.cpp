/*
 * Runs the whole program inside the fuzzer's process, as often as asked, over inputs held in
 * memory. set_up_once comes before the first run: it moves the process to a temporary directory
 * and silences standard output for good. run then builds an argument list and two streams, calls
 * dovix_main and closes both streams. The status it returns also stays in last, where last_status
 * finds it.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "driver/dovix_main.h"

namespace dovix::fuzz {

namespace {

int last = -1;

// The private working directory of the targets, removed when the fuzzer exits.
std::string work_directory;

void remove_work_directory() {
  std::error_code ignored;
  std::filesystem::remove_all(work_directory, ignored);
}

// A read-only memory stream over `octets`; an empty one still needs a buffer to open.
std::FILE* memory_stream(std::string_view octets) {
  static char empty[1];
  std::FILE* f = octets.empty() ? fmemopen(empty, 0, "rb")
                                : fmemopen(const_cast<char*>(octets.data()), octets.size(), "rb");
  if (!f) std::abort();
  return f;
}

// A stream over `octets` without a seek function, read as a pipe is.
struct Unseekable {
  std::string_view octets;
  std::size_t next = 0;
};

ssize_t read_unseekable(void* cookie, char* out, std::size_t size) {
  auto& s = *static_cast<Unseekable*>(cookie);
  // Near the end fewer octets are given than asked: with 10 held, next at 8 and size 4, n is 2;
  // the call after that gives 0, which stdio takes as the end of the input.
  const std::size_t n = std::min(size, s.octets.size() - s.next);
  std::memcpy(out, s.octets.data() + s.next, n);
  s.next += n;
  return static_cast<ssize_t>(n);
}

int close_unseekable(void* cookie) {
  delete static_cast<Unseekable*>(cookie);
  return 0;
}

std::FILE* unseekable_stream(std::string_view octets) {
  cookie_io_functions_t io{read_unseekable, nullptr, nullptr, close_unseekable};
  std::FILE* f = fopencookie(new Unseekable{octets}, "rb", io);
  if (!f) std::abort();
  return f;
}

}  // namespace

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/dovix-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  if (chdir(pattern) != 0) std::abort();
  work_directory = pattern;
  // Registered after work_directory is constructed, so at exit it runs before that string is
  // destroyed.
  std::atexit(remove_work_directory);
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) std::abort();
  std::vector<std::uint8_t> octets;
  int c;
  while ((c = std::fgetc(in)) != EOF) octets.push_back(static_cast<std::uint8_t>(c));
  std::fclose(in);
  return octets;
}

int run(const std::vector<std::string>& args, std::string_view input, std::string_view list,
        bool forward_only) {
  std::vector<const char*> argv = {"dovix"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::FILE* in = forward_only ? unseekable_stream(input) : memory_stream(input);
  std::FILE* lines = memory_stream(list);
  // The closing null is not counted: two args make four entries in argv and an argument count of
  // 3.
  last = dovix_main(static_cast<int>(argv.size() - 1), argv.data(), in, lines);
  std::fclose(in);
  std::fclose(lines);
  return last;
}

int last_status() {
  return last;
}

}  // namespace dovix::fuzz

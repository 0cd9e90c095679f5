#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "driver/dovix_main.h"

namespace dovix::fuzz {

namespace {
std::string directory;
int status = -1;
}  // namespace

void set_up_once() {
  if (!directory.empty()) return;
  char pattern[] = "/tmp/dovix-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  directory = pattern;
  if (chdir(pattern) != 0) std::abort();
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}

const std::string& work_directory() {
  return directory;
}

std::string copy_into_work_directory(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) std::abort();
  std::vector<std::uint8_t> octets;
  int c;
  while ((c = std::fgetc(in)) != EOF) octets.push_back(static_cast<std::uint8_t>(c));
  std::fclose(in);
  const std::string copy = directory + "/sample.grb";
  write_octets(copy, octets.data(), octets.size());
  return copy;
}

void write_octets(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

int run(const std::vector<std::string>& args, const std::string& stdin_path) {
  if (!std::freopen(stdin_path.c_str(), "r", stdin)) std::abort();
  std::vector<const char*> argv = {"dovix"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  status = dovix_main(static_cast<int>(argv.size() - 1), argv.data());
  return status;
}

int last_status() {
  return status;
}

}  // namespace dovix::fuzz

// The IEEE and text dump writers over the values of a global 0.25 degree field, written
// to /dev/null through stdio; items are values, bytes those written.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "decode/numbers/missing_value.h"
#include "dump/dump_block.h"
#include "dump/ieee_dump.h"
#include "dump/text_dump.h"

namespace {

constexpr std::int64_t nx = 1440, ny = 721;

// Temperatures on a 2^-9 K step, with missing points, as a 16-bit field unpacks.
std::vector<float> field() {
  std::mt19937 random(5);
  std::vector<float> v(nx * ny);
  for (float& x : v) {
    x = random() % 20 == 0 ? dovix::missing_value
                           : static_cast<float>(200.0 + std::ldexp(random() % 65536, -9));
  }
  return v;
}

struct NullFile {
  std::FILE* f = std::fopen("/dev/null", "wb");
  ~NullFile() { std::fclose(f); }
};

void BM_ieee_dump(benchmark::State& state) {
  const std::vector<float> values = field();
  NullFile out;
  for (auto _ : state) dovix::wrtieee(values.data(), nx * ny, 1, out.f);
  state.SetItemsProcessed(state.iterations() * nx * ny);
  state.SetBytesProcessed(state.iterations() * (nx * ny * 4 + 8));
}
BENCHMARK(BM_ieee_dump)->Unit(benchmark::kMillisecond);

void BM_text_dump(benchmark::State& state) {
  const std::vector<float> values = field();
  std::vector<float> values_to_dump = values;
  dovix::DumpBlock block;
  block.present = true;
  block.record.grid = dovix::GridSize{.nx = nx, .ny = ny, .nxny = nx * ny};
  block.values = values_to_dump.data();
  const dovix::TextDump writer(true);
  writer.header(block.record, block.header);
  dovix::PiecesInTurn pieces(writer, 4096);
  NullFile out;
  for (auto _ : state) pieces.write(block, out.f);
  state.SetItemsProcessed(state.iterations() * nx * ny);
}
BENCHMARK(BM_text_dump)->Unit(benchmark::kMillisecond);

}  // namespace

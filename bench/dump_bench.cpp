// The IEEE and text dump writers over the values of a global 0.25 degree field, written
// to /dev/null through stdio; items are values, bytes those written. Then the "%g" text
// of one value, side by side: float_text, fmt and snprintf, on the field's values and on
// random bit patterns.

#include <benchmark/benchmark.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "decode/numbers/missing_value.h"
#include "dump/dump_block.h"
#include "dump/float_text.h"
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
  dovix::DumpSink sink(fileno(out.f));
  for (auto _ : state) pieces.write(block, sink);
  state.SetItemsProcessed(state.iterations() * nx * ny);
}
BENCHMARK(BM_text_dump)->Unit(benchmark::kMillisecond);

// Every finite single but NaN and infinity, as often as any other pattern.
std::vector<float> random_patterns() {
  std::mt19937 random(11);
  std::vector<float> v(1 << 20);
  for (float& x : v) {
    do {
      x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    } while (!std::isfinite(x));
  }
  return v;
}

// The text of each value into one buffer, its length summed so that nothing is optimised
// away; items are values.
template <typename Format>
void format_each(benchmark::State& state, const std::vector<float>& values, Format format) {
  char text[64];
  std::size_t octets = 0;
  for (auto _ : state) {
    for (const float v : values) octets += format(v, text);
    benchmark::DoNotOptimize(octets);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

std::size_t with_float_text(float v, char* out) {
  return static_cast<std::size_t>(dovix::float_text(v, out));
}
std::size_t with_fmt(float v, char* out) {
  return static_cast<std::size_t>(fmt::format_to(out, "{:g}", static_cast<double>(v)) - out);
}
std::size_t with_fmt_compiled(float v, char* out) {
  return static_cast<std::size_t>(fmt::format_to(out, FMT_COMPILE("{:g}"), static_cast<double>(v)) -
                                  out);
}
std::size_t with_snprintf(float v, char* out) {
  return static_cast<std::size_t>(std::snprintf(out, 64, "%g", static_cast<double>(v)));
}

template <std::size_t (*format)(float, char*)>
void BM_g_text_of_field(benchmark::State& state) {
  format_each(state, field(), format);
}
template <std::size_t (*format)(float, char*)>
void BM_g_text_of_random_patterns(benchmark::State& state) {
  format_each(state, random_patterns(), format);
}
BENCHMARK(BM_g_text_of_field<with_float_text>)->Name("g_text/field/float_text");
BENCHMARK(BM_g_text_of_field<with_fmt>)->Name("g_text/field/fmt");
BENCHMARK(BM_g_text_of_field<with_fmt_compiled>)->Name("g_text/field/fmt_compiled");
BENCHMARK(BM_g_text_of_field<with_snprintf>)->Name("g_text/field/snprintf");
BENCHMARK(BM_g_text_of_random_patterns<with_float_text>)->Name("g_text/random/float_text");
BENCHMARK(BM_g_text_of_random_patterns<with_fmt>)->Name("g_text/random/fmt");
BENCHMARK(BM_g_text_of_random_patterns<with_fmt_compiled>)->Name("g_text/random/fmt_compiled");
BENCHMARK(BM_g_text_of_random_patterns<with_snprintf>)->Name("g_text/random/snprintf");

}  // namespace

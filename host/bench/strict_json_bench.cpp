// Reading JSON texts of 20,000, 80,000 and 320,000 empty objects with the strict reader. Each size is
// four times the one before, so each step's time ratio ("step_ratio", the time of this size over the
// time of the size before, both measured in this run) is about 4 for a linear reader and about 16 for
// a quadratic one.
#include <chrono>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "lib/strict_json.hpp"

namespace brindlework {
namespace {

// `[{},{},...]` with `count` objects.
std::string empty_objects(std::int64_t count) {
  std::string text = "[";
  text.reserve(static_cast<std::size_t>(count) * 3 + 2);
  for (std::int64_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
  return text + "]";
}

// Seconds per read of each size, from the last run of its benchmark.
std::map<std::int64_t, double>& seconds_per_read() {
  static std::map<std::int64_t, double> measured;
  return measured;
}

void BM_StrictJsonEmptyObjects(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const std::string text = empty_objects(count);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto parsed = parse_strict_json(text);
    if (!parsed) return state.SkipWithError(parsed.error().text().c_str());
    benchmark::DoNotOptimize(parsed->size());
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double per_read = elapsed.count() / static_cast<double>(state.iterations());
  seconds_per_read()[count] = per_read;
  if (auto smaller = seconds_per_read().find(count / 4); smaller != seconds_per_read().end()) {
    state.counters["step_ratio"] = per_read / smaller->second;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Sizes run in this order, so each finds the one before it measured.
BENCHMARK(BM_StrictJsonEmptyObjects)->Arg(20'000)->Arg(80'000)->Arg(320'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brindlework

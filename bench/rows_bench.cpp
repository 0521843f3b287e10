// Mixtures converted per second by the library's batch, weight_to_mole_rows (correctly
// rounded, and by the console's elimination), against a plain loop of the direct
// formula x = q / sum q, q = w / M, on the same rows, for 3, 10, 30 and 100 components;
// and the rows' fast path alone by each instruction set this CPU runs (RowsSet/<set>).
//
//   cmake --preset bench && cmake --build --preset bench
//   ./build/bench/bench/mixcal_rows_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "conversion/rounded_rows.h"
#include "mixcal/mixcal.h"

namespace {

// Weights log-uniform over 1e-12 to 1 and molar masses uniform over 2 to 500, as in
// bench/python_batch.py.
struct Batch {
  std::vector<double> molar_masses;
  std::vector<double> weights;
  std::size_t rows = 0;
};

Batch random_batch(std::size_t n) {
  // About 8 MB of weights a batch, as a file of measurements might give.
  Batch batch;
  batch.rows = 1000000 / n;
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> mass(2, 500);
  std::uniform_real_distribution<double> exponent(-12, 0);
  for (std::size_t i = 0; i < n; ++i) {
    batch.molar_masses.push_back(mass(random));
  }
  batch.weights.resize(batch.rows * n);
  for (double& w : batch.weights) {
    w = std::pow(10.0, exponent(random));
  }
  return batch;
}

void set_rate(benchmark::State& state, const Batch& batch) {
  state.counters["mixtures/s"] = benchmark::Counter(static_cast<double>(batch.rows),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void library_rows(benchmark::State& state, mixcal::Method method) {
  const Batch batch = random_batch(static_cast<std::size_t>(state.range(0)));
  std::vector<double> mole(batch.weights.size());
  std::vector<double> weight(batch.weights.size());
  for (auto _ : state) {
    const mixcal::BatchConversion converted =
        mixcal::weight_to_mole_rows(batch.molar_masses, batch.weights, mole, weight, method);
    benchmark::DoNotOptimize(converted.mean_molar_mass.data());
    benchmark::DoNotOptimize(mole.data());
  }
  set_rate(state, batch);
}

void BM_CorrectlyRounded(benchmark::State& state) {
  library_rows(state, mixcal::Method::correctly_rounded);
}
void BM_Elimination(benchmark::State& state) { library_rows(state, mixcal::Method::elimination); }

// The direct formula in doubles, as a user would write it: q = w / M and x = q / sum q.
void BM_PlainLoop(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Batch batch = random_batch(n);
  std::vector<double> mole(batch.weights.size());
  for (auto _ : state) {
    for (std::size_t row = 0; row < batch.rows; ++row) {
      const double* w = batch.weights.data() + row * n;
      double* x = mole.data() + row * n;
      double sum = 0;
      for (std::size_t i = 0; i < n; ++i) {
        x[i] = w[i] / batch.molar_masses[i];
        sum += x[i];
      }
      for (std::size_t i = 0; i < n; ++i) {
        x[i] /= sum;
      }
    }
    benchmark::DoNotOptimize(mole.data());
  }
  set_rate(state, batch);
}

// The fast path alone, blocks of four rows straight through one instruction set.
void rows_set(benchmark::State& state, mixcal::RowsVariant variant) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Batch batch = random_batch(n);
  std::vector<double> mole(batch.weights.size());
  std::vector<double> weight(batch.weights.size());
  std::vector<double> mean(batch.rows);
  mixcal::RowsScratch scratch;
  mixcal::prepare_rounded_rows(batch.molar_masses, scratch);
  for (auto _ : state) {
    unsigned kept = 0;
    for (std::size_t first = 0; first < batch.rows; first += mixcal::rows_per_block) {
      const std::size_t count = std::min(mixcal::rows_per_block, batch.rows - first);
      kept += variant.convert(batch.weights.data() + first * n, count, mole.data() + first * n,
                              weight.data() + first * n, mean.data() + first, scratch);
    }
    benchmark::DoNotOptimize(kept);
    benchmark::DoNotOptimize(mole.data());
  }
  set_rate(state, batch);
}

const int registered_sets = [] {
  for (const mixcal::RowsVariant& variant : mixcal::rounded_rows_variants()) {
    benchmark::RegisterBenchmark((std::string("RowsSet/") + variant.name).c_str(), rows_set,
                                 variant)
        ->Arg(3)
        ->Arg(10)
        ->Arg(30)
        ->Arg(100)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}();

}  // namespace

BENCHMARK(BM_CorrectlyRounded)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Elimination)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

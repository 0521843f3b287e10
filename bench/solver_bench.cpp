// Solver speed in element updates per nanosecond: the fast solver, the textbook
// reference it must match bit for bit, and the extended-precision multiply-add on data
// already in the first-level cache, the practical ceiling for both.
//
//   cmake --preset bench && cmake --build --preset bench
//   ./build/bench/bench/mixcal_solver_bench

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "linalg/blocked_elimination.h"
#include "linalg/extended.h"
#include "linalg/kernels/error_budget.h"
#include "linalg/kernels/update_kernels.h"
#include "reference_elimination.h"

namespace {

// Updates a(i, c) += t * a(k, c) of the elimination: sum over k of (n - k)^2.
double element_updates(std::int64_t n) {
  return static_cast<double>((n - 1) * n * (2 * n - 1) / 6);
}

std::vector<double> random_entries(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> entries(count);
  for (double& entry : entries) {
    entry = uniform(generator);
  }
  return entries;
}

void set_rate(benchmark::State& state, double updates_per_iteration) {
  state.counters["Gupdates"] = benchmark::Counter(updates_per_iteration * 1e-9,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

// Solves the same random system of order state.range(0) once per iteration with
// `solve(a, x, n)`; copying the inputs back is not timed.
template <typename Solve>
void run_solver(benchmark::State& state, Solve solve) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<double> a = random_entries(n * n, 1);
  const std::vector<double> b = random_entries(n, 2);
  std::vector<double> a_copy(n * n);
  std::vector<double> x(n);
  for (auto _ : state) {
    state.PauseTiming();
    a_copy = a;
    x = b;
    state.ResumeTiming();
    solve(a_copy.data(), x.data(), static_cast<std::int32_t>(n));
    benchmark::DoNotOptimize(x.data());
  }
  set_rate(state, element_updates(state.range(0)));
}

// The solver with one variant of its update kernels ("exact": no fused multiply-add).
void BM_Solution(benchmark::State& state, const mixcal::UpdateKernels& kernels) {
  std::vector<double> multipliers(static_cast<std::size_t>(state.range(0)) *
                                  static_cast<std::size_t>(mixcal::elimination_panel_width));
  run_solver(state, [&multipliers, &kernels](double* a, double* x, std::int32_t n) {
    mixcal::eliminate_and_substitute(a, x, n, multipliers.data(), kernels);
  });
}

// The solver as the program calls it: from measured_choice_least_order up it measures
// its candidates on its first panels and keeps the fastest, whose name is the label
// (the choice of the last iteration, and how many iterations made each choice).
void BM_MeasuredSolution(benchmark::State& state) {
  std::vector<double> multipliers(static_cast<std::size_t>(state.range(0)) *
                                  static_cast<std::size_t>(mixcal::elimination_panel_width));
  std::map<std::string, int> choices;
  run_solver(state, [&multipliers, &choices](double* a, double* x, std::int32_t n) {
    mixcal::KernelTrials trials = mixcal::default_kernel_trials();
    if (n < mixcal::measured_choice_least_order || trials.count < 2) {
      mixcal::eliminate_and_substitute(a, x, n, multipliers.data());
      ++choices[std::string(mixcal::selected_update_kernels().name) + " (not measured)"];
      return;
    }
    mixcal::eliminate_and_substitute(a, x, n, multipliers.data(), trials);
    ++choices[trials.chosen != nullptr ? trials.chosen->name : "none"];
  });
  std::string label;
  for (const auto& [name, count] : choices) {
    label += (label.empty() ? "" : ", ") + name + " x" + std::to_string(count);
  }
  state.SetLabel(label);
}

void BM_ReferenceSolution(benchmark::State& state) {
  run_solver(state, mixcal::testing::reference_eliminate_and_substitute);
}

// Both solvers run at the same orders, so their rates compare directly.
void solver_orders(benchmark::internal::Benchmark* benchmark) {
  for (const int n : {100, 500, 1000, 1500, 2000, 3000}) {
    benchmark->Arg(n);
  }
  benchmark->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ReferenceSolution)->Apply(solver_orders);
BENCHMARK(BM_MeasuredSolution)->Apply(solver_orders);

// The multiply-add of the elimination over a column of 1024 entries that never leaves
// the first-level cache.
void BM_InCacheMultiplyAdd(benchmark::State& state) {
  constexpr std::size_t rows = 1024;
  std::vector<double> column = random_entries(rows, 3);
  const std::vector<double> t = random_entries(rows, 4);
  double u = 1e-3;
  for (auto _ : state) {
    for (std::size_t i = 0; i < rows; ++i) {
      column[i] = mixcal::multiply_add(column[i], t[i], u);
    }
    benchmark::DoNotOptimize(column.data());
    benchmark::ClobberMemory();
    u = -u;
  }
  set_rate(state, static_cast<double>(rows));
}
BENCHMARK(BM_InCacheMultiplyAdd);

// One kernel call over a column of 1024 rows in the first-level cache, per variant.
void BM_InCacheKernel(benchmark::State& state, const mixcal::UpdateKernels& kernels) {
  constexpr std::size_t rows = 1024;
  std::vector<double> column = random_entries(rows, 3);
  const std::vector<double> t = random_entries(rows, 4);
  double u = 1e-3;
  for (auto _ : state) {
    kernels.rows(column.data(), t.data(), u, false, 0, rows);
    benchmark::DoNotOptimize(column.data());
    benchmark::ClobberMemory();
    u = -u;
  }
  set_rate(state, static_cast<double>(rows));
}

// One tile of the solver's main loop with its data in the first-level cache: four
// pairs of 128-row columns through a panel of 32 steps, the multipliers (32 KiB)
// shared, as the solver calls the kernel for each pair of trailing columns.
void BM_InCachePanel(benchmark::State& state, const mixcal::UpdateKernels& kernels) {
  constexpr std::size_t rows = 128;
  constexpr std::size_t pairs = 4;
  constexpr auto steps = static_cast<std::size_t>(mixcal::elimination_panel_width);
  std::vector<double> columns = random_entries(2 * pairs * rows, 5);
  const std::vector<double> t = random_entries(steps * rows, 6);
  std::vector<double> u = random_entries(2 * pairs * steps, 7);
  const bool may_skip[steps] = {};
  for (auto _ : state) {
    for (std::size_t p = 0; p < pairs; ++p) {
      kernels.panel_pair(&columns[2 * p * rows], &columns[(2 * p + 1) * rows], t.data(), rows,
                         &u[2 * p * steps], &u[(2 * p + 1) * steps], may_skip, steps, 0, rows);
    }
    benchmark::DoNotOptimize(columns.data());
    benchmark::ClobberMemory();
    // The next pass takes the columns back near where they were, so their size stays
    // that of the solver's entries.
    for (double& value : u) {
      value = -value;
    }
  }
  set_rate(state, static_cast<double>(pairs * 2 * rows * steps));
}

}  // namespace

int main(int argc, char** argv) {
  for (const mixcal::UpdateKernels& kernels : mixcal::available_update_kernels()) {
    benchmark::RegisterBenchmark((std::string("BM_Solution/") + kernels.name).c_str(), BM_Solution,
                                 kernels)
        ->Apply(solver_orders);
    benchmark::RegisterBenchmark((std::string("BM_InCacheKernel/") + kernels.name).c_str(),
                                 BM_InCacheKernel, kernels);
    benchmark::RegisterBenchmark((std::string("BM_InCachePanel/") + kernels.name).c_str(),
                                 BM_InCachePanel, kernels);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  std::printf("kernels the solver uses on this machine below order %d: %s; from there up the "
              "faster as measured of:",
              mixcal::measured_choice_least_order, mixcal::selected_update_kernels().name);
  const mixcal::KernelTrials trials = mixcal::default_kernel_trials();
  for (std::size_t i = 0; i < trials.count; ++i) {
    std::printf(" %s", trials.candidates[i]->name);
  }
  std::printf("\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

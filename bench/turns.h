// Timing in turns: a subject and its reference run one after the other inside one benchmark, each
// first in every other turn, so that both meet the same load; the figure is the median of the
// turns' ratios, which holds on a busy machine where either time alone does not.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

// <chrono> does not compile under the project's execution character set; the monotonic clock does.
inline double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

template <class F>
double Timed(F& f) {
  const double t0 = Now();
  f();
  benchmark::ClobberMemory();
  return Now() - t0;
}

// Counters: "ratio" (the median of subject / reference over the turns), "us" and "ref_us" (each
// one's median time in microseconds).
template <class Subject, class Reference>
void InTurns(benchmark::State& state, Subject subject, Reference reference) {
  std::vector<double> mine, theirs, ratios;
  bool subjectFirst = true;
  for (auto _ : state) {
    double s = 0, r = 0;
    if (subjectFirst) {
      s = Timed(subject);
      r = Timed(reference);
    } else {
      r = Timed(reference);
      s = Timed(subject);
    }
    subjectFirst = !subjectFirst;
    mine.push_back(s);
    theirs.push_back(r);
    if (r > 0) ratios.push_back(s / r);
  }
  state.counters["ratio"] = Median(ratios);
  state.counters["us"] = Median(mine) * 1e6;
  state.counters["ref_us"] = Median(theirs) * 1e6;
}

}  // namespace bench

// A console reporter that keeps the adjusted real time of every run, by name,
// and prints the ratio of the medians of two runs (ours / peer; below 1 means
// ours is faster). Run with --benchmark_repetitions for steadier figures.
#pragma once

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration)
        times_[r.run_name.str()].push_back(r.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }

  // The median real time of a run (the run's time unit), 0 when it did not run.
  double median_time(const std::string& name) const {
    auto a = times_.find(name);
    return a == times_.end() ? 0 : median(a->second);
  }

  void print_ratio(const std::string& ours, const std::string& peer) const {
    auto a = times_.find(ours), b = times_.find(peer);
    if (a == times_.end() || b == times_.end()) return;
    printf("ratio %-40s / %-36s = %.3f\n", ours.c_str(), peer.c_str(), median(a->second) / median(b->second));
  }

 private:
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> times_;
};

// The benchmarks' run behind a session a main opened: every benchmark, then
// the ratio of ours to the peer.
inline int run_with_ratio(const std::string& ours, const std::string& peer) {
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio(ours, peer);
  benchmark::Shutdown();
  return 0;
}

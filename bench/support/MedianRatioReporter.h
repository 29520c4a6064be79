#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The usual table, then one line for each ratio of two benchmarks' medians (run them with
// repetitions): "label: ratio target".
class MedianRatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Ratio {
    std::string numerator;  // benchmark function names
    std::string denominator;
    std::string label;
    std::string target;  // printed after the figure, e.g. " (target >= 4)"
  };

  explicit MedianRatioReporter(std::vector<Ratio> ratios) : ratios(std::move(ratios)) {}

  // main() of a benchmark program that ends with these ratios.
  static int Main(int argc, char** argv, std::vector<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      return 1;
    }
    MedianRatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& ratio : ratios) {
      const auto top = medians.find(ratio.numerator);
      const auto bottom = medians.find(ratio.denominator);
      if (top != medians.end() && bottom != medians.end() && bottom->second > 0) {
        std::printf("%s: %.3f%s\n", ratio.label.c_str(), top->second / bottom->second,
                    ratio.target.c_str());
      }
    }
  }

 private:
  std::vector<Ratio> ratios;
  std::map<std::string, double> medians;
};

}  // namespace bench

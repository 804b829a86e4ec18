// The benchmarks' reporting: each benchmark's median collected while printing as usual, and the
// ratios between them that the README quotes.
#pragma once

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Affine {

class TMedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& R : Runs)
            if (R.run_type == Run::RT_Aggregate && R.aggregate_name == "median")
                Medians[R.run_name.function_name + (R.run_name.args.empty() ? "" : "/" + R.run_name.args)] =
                    R.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }

    // Prints Ours / Theirs / Scale where both ran, and where it stands against its goal (lower is
    // better) where it has one.
    void Ratio(const char* Label, const std::string& Ours, const std::string& Theirs, std::optional<double> Goal,
               double Scale = 1)
    {
        if (!Medians.count(Ours) || !Medians.count(Theirs))
            return;
        const double Value = Medians[Ours] / Medians[Theirs] / Scale;
        std::cout << "ratio " << Label << ": " << Value;
        if (Goal)
            std::cout << ", goal " << *Goal << (Value <= *Goal ? " (within)" : " (over)");
        std::cout << "\n";
    }

    // Prints the cycles a pixel of Name, a run over Pixels pixels, at a clock of Hz.
    void CyclesPerPixel(const std::string& Name, double Hz, double Pixels)
    {
        if (Medians.count(Name))
            std::cout << "cycles a pixel " << Name << ": " << Medians[Name] * 1e-6 * Hz / Pixels << "\n";
    }

    std::map<std::string, double> Medians;
};

// Nine repetitions, their aggregates alone, in microseconds.
inline benchmark::internal::Benchmark* Aggregated(benchmark::internal::Benchmark* B)
{
    return B->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

}  // namespace Affine

// The processor's clock as it runs the benchmarks, measured rather than assumed (a boost clock
// is not the base clock, and a virtual machine may report neither): a chain of dependent integer
// additions, each waiting for the last, runs at one a cycle on every processor this builds for.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace Affine {

// One addition to X that the compiler must make, and make in turn: X passes through a register
// that it cannot see into between additions.
#if defined(__GNUC__) || defined(__clang__)
#define AFFINE_DEPENDENT_ADD(X, Step) \
    do {                              \
        X += Step;                    \
        asm volatile("" : "+r"(X));   \
    } while (0)
#else
#define AFFINE_DEPENDENT_ADD(X, Step)       \
    do {                                    \
        volatile std::uint64_t Held = X + Step; \
        X = Held;                           \
    } while (0)
#endif

// The median of Values, an odd number of them.
inline double Median(std::vector<double> Values)
{
    std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
    return Values[Values.size() / 2];
}

// Cycles a second: the median of nine rounds of 2^26 dependent additions, eight to a loop turn so
// that the loop's own count and branch run beside the chain.
inline double MeasuredClockHz()
{
    constexpr std::uint64_t Additions = std::uint64_t(1) << 26;
    std::vector<double> Rates;
    for (int Round = 0; Round < 9; ++Round) {
        std::uint64_t X = 0, Step = std::uint64_t(Round) | 1;
        benchmark::DoNotOptimize(Step);
        const auto Start = std::chrono::steady_clock::now();
        for (std::uint64_t I = 0; I < Additions; I += 8) {
            AFFINE_DEPENDENT_ADD(X, Step);
            AFFINE_DEPENDENT_ADD(X, Step);
            AFFINE_DEPENDENT_ADD(X, Step);
            AFFINE_DEPENDENT_ADD(X, Step);
            AFFINE_DEPENDENT_ADD(X, Step);
            AFFINE_DEPENDENT_ADD(X, Step);
            AFFINE_DEPENDENT_ADD(X, Step);
            AFFINE_DEPENDENT_ADD(X, Step);
        }
        const std::chrono::duration<double> Seconds = std::chrono::steady_clock::now() - Start;
        benchmark::DoNotOptimize(X);
        Rates.push_back(double(Additions) / Seconds.count());
    }
    return Median(Rates);
}

}  // namespace Affine

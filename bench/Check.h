// Each benchmark checks once, after timing, that what it timed gave the right result: a fast wrong
// answer is no measurement. A failed check marks the run as an error, and the program's exit status.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Affine {

inline bool& AnyCheckFailed()
{
    static bool Failed = false;
    return Failed;
}

inline void Check(benchmark::State& State, bool Holds, const std::string& What)
{
    if (Holds)
        return;
    State.SkipWithError(("check failed: " + What).c_str());
    AnyCheckFailed() = true;
}

// How far a peer that stores the grey v lies from the preview, which stores 255 - v: the largest
// difference in levels over the pixels both hold.
inline int MostLevelsApart(const std::vector<std::uint8_t>& Grey, const std::vector<std::uint8_t>& Inverted)
{
    if (Grey.size() != Inverted.size())
        return 256;
    int Most = 0;
    for (std::size_t I = 0; I < Grey.size(); ++I)
        Most = std::max(Most, std::abs(int(Grey[I]) - (255 - int(Inverted[I]))));
    return Most;
}

}  // namespace Affine

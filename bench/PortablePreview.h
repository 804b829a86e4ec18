// The preview benchmark run by the core built with the extended arithmetic in integers
// (window_core_portable), as processors whose long double is not the x87's format run it. Plain
// types only: that build's own types live in another namespace.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

void RenderPortablePreviews(benchmark::State& State, const std::uint8_t* Bits, int Width, int Height,
                            std::ptrdiff_t Stride, int MoveX, int MoveY, int Degrees, int Tenths, int N);

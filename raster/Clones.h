// Per-processor copies of a hot loop, chosen once when the program loads.
//
// Only x86-64 in ELF offers that (GCC's and Clang's target_clones rest on ifunc): there the loop is
// built for AVX-512, AVX2 and the baseline. Everywhere else the plain build is the one copy; on
// arm64 the compiler already vectorises it with Advanced SIMD (NEON), part of every arm64 processor.
// The arithmetic is the same in every copy (no contraction), so the bytes are too.
#pragma once

// AFFINE_NO_VECTOR_CLONES (the CMake option AFFINE_VECTOR_CLONES off) keeps the baseline alone:
// on x86-64, SSE2, for measuring what the copies bring.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(AFFINE_NO_VECTOR_CLONES)
#define AFFINE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define AFFINE_VECTOR_CLONES
#endif

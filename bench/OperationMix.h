// What the preview's fast path cannot beat on this processor: the operations its row kernel does for
// eight pixels, with nothing waiting on anything else and every load hitting the same cached line,
// timed in a loop. The processor then runs them as fast as its pipes allow, so the cycles per pixel
// this measures bound the kernel from below at that vector width (docs/speed.md derives the mix and
// reads the figures). Alone, one operation of the mix gives its own throughput, which the
// derivation quotes.
//
// The mixes are x86-64 assembly (GCC's and Clang's syntax), run only where the processor has them;
// elsewhere there is no mix to run and the bench prints no bound.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/Clock.h"

namespace Affine {

struct TMixFigure {
    std::string Name;  // what the cycles are of: "a pixel, ..." for a mix, "an operation, ..." alone
    double Cycles;
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// Registers: sources 8 to 11, set to ordinary numbers first (whatever they held before might be
// subnormal, which slows some operations down many times), results 0 to 7 and the general ones
// named below.
#define AFFINE_MIX_CLOBBERS                                                                           \
    "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", \
        "rax", "rcx", "rdx", "rsi", "r8", "r9", "r10", "r11", "memory"
#define AFFINE_MIX_SOURCES                                                              \
    "vbroadcastss (%[Ordinary]), %%ymm8\n vbroadcastss 4(%[Ordinary]), %%ymm9\n"         \
    "vbroadcastss 8(%[Ordinary]), %%ymm10\n vbroadcastss 12(%[Ordinary]), %%ymm11\n"

// The cell offsets through memory to general registers, the sixteen neighbour loads of eight
// pixels, paired, and back to memory for a vector load: the same at every width below 512 bits.
#define AFFINE_MIX_NEIGHBOURS                                                          \
    "vmovdqu %%xmm4, 32(%[Line])\n vmovdqu %%xmm5, 48(%[Line])\n"                    \
    "mov 32(%[Line]), %%eax\n mov 36(%[Line]), %%ecx\n mov 40(%[Line]), %%edx\n"      \
    "mov 44(%[Line]), %%esi\n mov 48(%[Line]), %%r8d\n mov 52(%[Line]), %%r9d\n"      \
    "mov 56(%[Line]), %%r10d\n mov 60(%[Line]), %%r11d\n"                              \
    "movzwl (%[Line]), %%eax\n movzwl 2(%[Line]), %%ecx\n"                             \
    "movzwl 4(%[Line]), %%edx\n movzwl 6(%[Line]), %%esi\n"                            \
    "movzwl 8(%[Line]), %%r8d\n movzwl 10(%[Line]), %%r9d\n"                           \
    "movzwl 12(%[Line]), %%r10d\n movzwl 14(%[Line]), %%r11d\n"                        \
    "shl $16, %%eax\n shl $16, %%ecx\n shl $16, %%edx\n shl $16, %%esi\n"              \
    "shl $16, %%r8d\n shl $16, %%r9d\n shl $16, %%r10d\n shl $16, %%r11d\n"            \
    "orw 16(%[Line]), %%ax\n orw 18(%[Line]), %%cx\n"                                  \
    "orw 20(%[Line]), %%dx\n orw 22(%[Line]), %%si\n"                                  \
    "orw 24(%[Line]), %%r8w\n orw 26(%[Line]), %%r9w\n"                                \
    "orw 28(%[Line]), %%r10w\n orw 30(%[Line]), %%r11w\n"                              \
    "mov %%eax, 64(%[Line])\n mov %%ecx, 68(%[Line])\n mov %%edx, 72(%[Line])\n"      \
    "mov %%esi, 76(%[Line])\n mov %%r8d, 80(%[Line])\n mov %%r9d, 84(%[Line])\n"      \
    "mov %%r10d, 88(%[Line])\n mov %%r11d, 92(%[Line])\n"

// The kernel's eight pixels at 256 bits (AVX2): the positions and fractions in doubles, four to a
// register; the cell offsets; sixteen 16-bit neighbour loads, paired and moved into a vector; the
// four neighbours unpacked and set into the significand of 2^23, two of them taken back out; the
// blend, rounding and decision in single precision; the bytes and the undecided flags stored.
#define AFFINE_MIX_256                                                                 \
    /* positions: X and Y, two registers each */                                       \
    "vaddpd %%ymm8, %%ymm9, %%ymm0\n vaddpd %%ymm8, %%ymm10, %%ymm1\n"                 \
    "vaddpd %%ymm9, %%ymm10, %%ymm2\n vaddpd %%ymm9, %%ymm11, %%ymm3\n"                \
    /* truncation */                                                                   \
    "vroundpd $11, %%ymm8, %%ymm4\n vroundpd $11, %%ymm9, %%ymm5\n"                    \
    "vroundpd $11, %%ymm10, %%ymm6\n vroundpd $11, %%ymm11, %%ymm7\n"                  \
    /* fractions, to single precision */                                               \
    "vsubpd %%ymm8, %%ymm9, %%ymm0\n vsubpd %%ymm8, %%ymm10, %%ymm1\n"                 \
    "vsubpd %%ymm9, %%ymm10, %%ymm2\n vsubpd %%ymm9, %%ymm11, %%ymm3\n"                \
    "vcvtpd2ps %%ymm8, %%xmm4\n vcvtpd2ps %%ymm9, %%xmm5\n"                            \
    "vcvtpd2ps %%ymm10, %%xmm6\n vcvtpd2ps %%ymm11, %%xmm7\n"                          \
    /* offsets: Y times the stride plus X, to integers */                              \
    "vmulpd %%ymm8, %%ymm9, %%ymm0\n vmulpd %%ymm10, %%ymm11, %%ymm1\n"                \
    "vaddpd %%ymm8, %%ymm11, %%ymm2\n vaddpd %%ymm10, %%ymm9, %%ymm3\n"                \
    "vcvttpd2dq %%ymm8, %%xmm4\n vcvttpd2dq %%ymm9, %%xmm5\n"                          \
    /* the offsets to the loads, the neighbours */                                     \
    AFFINE_MIX_NEIGHBOURS                                                              \
    "vmovdqu 128(%[Line]), %%ymm0\n"                                                  \
    /* the four neighbours as floats */                                                \
    "vpsrld $8, %%ymm8, %%ymm1\n vpsrld $16, %%ymm8, %%ymm2\n vpsrld $24, %%ymm8, %%ymm3\n" \
    "vpand %%ymm8, %%ymm9, %%ymm4\n vpand %%ymm8, %%ymm10, %%ymm5\n vpand %%ymm8, %%ymm11, %%ymm6\n" \
    "vpor %%ymm8, %%ymm9, %%ymm1\n vpor %%ymm8, %%ymm10, %%ymm2\n"                 \
    "vpor %%ymm8, %%ymm11, %%ymm3\n vpor %%ymm9, %%ymm10, %%ymm4\n"                \
    "vsubps %%ymm8, %%ymm9, %%ymm5\n vsubps %%ymm10, %%ymm11, %%ymm6\n"                \
    /* the blend, the rounding and the decision */                                     \
    "vsubps %%ymm8, %%ymm9, %%ymm0\n vsubps %%ymm10, %%ymm11, %%ymm1\n"                \
    "vmulps %%ymm8, %%ymm9, %%ymm2\n vmulps %%ymm10, %%ymm11, %%ymm3\n"                \
    "vaddps %%ymm8, %%ymm10, %%ymm4\n vaddps %%ymm9, %%ymm11, %%ymm5\n"                \
    "vsubps %%ymm8, %%ymm11, %%ymm6\n vmulps %%ymm9, %%ymm10, %%ymm7\n"                \
    "vaddps %%ymm8, %%ymm9, %%ymm0\n vsubps %%ymm10, %%ymm8, %%ymm1\n"                 \
    "vaddps %%ymm11, %%ymm9, %%ymm2\n vsubps %%ymm11, %%ymm8, %%ymm3\n"                \
    "vsubps %%ymm9, %%ymm8, %%ymm4\n vandps %%ymm9, %%ymm10, %%ymm5\n"                 \
    "vcmpps $13, %%ymm10, %%ymm11, %%ymm6\n"                                           \
    /* the bytes and the flags out */                                                  \
    "vpshufb %%ymm8, %%ymm9, %%ymm7\n vextracti128 $1, %%ymm9, %%xmm0\n"               \
    "vmovd %%xmm9, %%eax\n vmovd %%xmm10, %%ecx\n shl $32, %%rax\n or %%rcx, %%rax\n"  \
    "mov %%rax, 160(%[Line])\n vpsrld $31, %%ymm10, %%ymm1\n"                           \
    "vmovdqu %%ymm1, 192(%[Line])\n vorps %%ymm11, %%ymm10, %%ymm2\n"

// The same eight pixels at 128 bits (AVX's encodings of SSE's operations, as WebAssembly's engines
// emit them): twice the double-precision work and the single-precision work in two halves.
#define AFFINE_MIX_128_DOUBLES                                                         \
    "vaddpd %%xmm8, %%xmm9, %%xmm0\n vaddpd %%xmm8, %%xmm10, %%xmm1\n"                 \
    "vaddpd %%xmm9, %%xmm10, %%xmm2\n vaddpd %%xmm9, %%xmm11, %%xmm3\n"                \
    "vroundpd $11, %%xmm8, %%xmm4\n vroundpd $11, %%xmm9, %%xmm5\n"                    \
    "vroundpd $11, %%xmm10, %%xmm6\n vroundpd $11, %%xmm11, %%xmm7\n"                  \
    "vsubpd %%xmm8, %%xmm9, %%xmm0\n vsubpd %%xmm8, %%xmm10, %%xmm1\n"                 \
    "vsubpd %%xmm9, %%xmm10, %%xmm2\n vsubpd %%xmm9, %%xmm11, %%xmm3\n"                \
    "vcvtpd2ps %%xmm8, %%xmm4\n vcvtpd2ps %%xmm9, %%xmm5\n"                            \
    "vcvtpd2ps %%xmm10, %%xmm6\n vcvtpd2ps %%xmm11, %%xmm7\n"                          \
    "vmulpd %%xmm8, %%xmm9, %%xmm0\n vmulpd %%xmm10, %%xmm11, %%xmm1\n"                \
    "vaddpd %%xmm8, %%xmm11, %%xmm2\n vaddpd %%xmm10, %%xmm9, %%xmm3\n"                \
    "vcvttpd2dq %%xmm8, %%xmm4\n vcvttpd2dq %%xmm9, %%xmm5\n"                          \
    "vshufps $136, %%xmm8, %%xmm9, %%xmm6\n vshufps $136, %%xmm10, %%xmm11, %%xmm7\n"

#define AFFINE_MIX_128_SINGLES                                                         \
    "vpsrld $8, %%xmm8, %%xmm1\n vpsrld $16, %%xmm8, %%xmm2\n vpsrld $24, %%xmm8, %%xmm3\n" \
    "vpand %%xmm8, %%xmm9, %%xmm4\n vpand %%xmm8, %%xmm10, %%xmm5\n vpand %%xmm8, %%xmm11, %%xmm6\n" \
    "vpor %%xmm8, %%xmm9, %%xmm1\n vpor %%xmm8, %%xmm10, %%xmm2\n"                 \
    "vpor %%xmm8, %%xmm11, %%xmm3\n vpor %%xmm9, %%xmm10, %%xmm4\n"                \
    "vsubps %%xmm8, %%xmm9, %%xmm5\n vsubps %%xmm10, %%xmm11, %%xmm6\n"                \
    "vsubps %%xmm8, %%xmm9, %%xmm0\n vsubps %%xmm10, %%xmm11, %%xmm1\n"                \
    "vmulps %%xmm8, %%xmm9, %%xmm2\n vmulps %%xmm10, %%xmm11, %%xmm3\n"                \
    "vaddps %%xmm8, %%xmm10, %%xmm4\n vaddps %%xmm9, %%xmm11, %%xmm5\n"                \
    "vsubps %%xmm8, %%xmm11, %%xmm6\n vmulps %%xmm9, %%xmm10, %%xmm7\n"                \
    "vaddps %%xmm8, %%xmm9, %%xmm0\n vsubps %%xmm10, %%xmm8, %%xmm1\n"                 \
    "vaddps %%xmm11, %%xmm9, %%xmm2\n vsubps %%xmm11, %%xmm8, %%xmm3\n"                \
    "vsubps %%xmm9, %%xmm8, %%xmm4\n vandps %%xmm9, %%xmm10, %%xmm5\n"                 \
    "vcmpps $13, %%xmm10, %%xmm11, %%xmm6\n vpshufb %%xmm8, %%xmm9, %%xmm7\n"          \
    "vmovd %%xmm9, %%eax\n mov %%eax, 160(%[Line])\n vpsrld $31, %%xmm10, %%xmm1\n"     \
    "vmovdqu %%xmm1, 192(%[Line])\n vorps %%xmm11, %%xmm10, %%xmm2\n"

#define AFFINE_MIX_128                                                                 \
    AFFINE_MIX_128_DOUBLES AFFINE_MIX_128_DOUBLES                                      \
    AFFINE_MIX_NEIGHBOURS                                                              \
    "vmovdqu 128(%[Line]), %%xmm0\n vmovdqu 144(%[Line]), %%xmm1\n"                   \
    AFFINE_MIX_128_SINGLES AFFINE_MIX_128_SINGLES

// Sixteen pixels at 512 bits (AVX-512 F, BW and DQ, as x86-64-v4 has them): eight doubles and
// sixteen floats a register, the neighbours by two gathers of sixteen 32-bit words (a row's pair in
// the low half of each), the decision into a mask register. Assembled everywhere, run only where
// the processor has them.
#define AFFINE_MIX_512_SOURCES                                                          \
    "vbroadcastss (%[Ordinary]), %%zmm8\n vbroadcastss 4(%[Ordinary]), %%zmm9\n"         \
    "vbroadcastss 8(%[Ordinary]), %%zmm10\n vbroadcastss 12(%[Ordinary]), %%zmm11\n"     \
    "vpxord %%zmm12, %%zmm12, %%zmm12\n"
#define AFFINE_MIX_512_CLOBBERS , "xmm12", "k1", "k2", "k3"
#define AFFINE_MIX_512                                                                 \
    /* positions, truncation, fractions to single precision */                         \
    "vaddpd %%zmm8, %%zmm9, %%zmm0\n vaddpd %%zmm8, %%zmm10, %%zmm1\n"                 \
    "vaddpd %%zmm9, %%zmm10, %%zmm2\n vaddpd %%zmm9, %%zmm11, %%zmm3\n"                \
    "vrndscalepd $11, %%zmm8, %%zmm4\n vrndscalepd $11, %%zmm9, %%zmm5\n"              \
    "vrndscalepd $11, %%zmm10, %%zmm6\n vrndscalepd $11, %%zmm11, %%zmm7\n"            \
    "vsubpd %%zmm8, %%zmm9, %%zmm0\n vsubpd %%zmm8, %%zmm10, %%zmm1\n"                 \
    "vsubpd %%zmm9, %%zmm10, %%zmm2\n vsubpd %%zmm9, %%zmm11, %%zmm3\n"                \
    "vcvtpd2ps %%zmm8, %%ymm4\n vcvtpd2ps %%zmm9, %%ymm5\n"                            \
    "vcvtpd2ps %%zmm10, %%ymm6\n vcvtpd2ps %%zmm11, %%ymm7\n"                          \
    "vinsertf64x4 $1, %%ymm9, %%zmm8, %%zmm0\n vinsertf64x4 $1, %%ymm10, %%zmm8, %%zmm1\n" \
    /* offsets */                                                                      \
    "vmulpd %%zmm8, %%zmm9, %%zmm0\n vmulpd %%zmm10, %%zmm11, %%zmm1\n"                \
    "vaddpd %%zmm8, %%zmm11, %%zmm2\n vaddpd %%zmm10, %%zmm9, %%zmm3\n"                \
    "vcvttpd2dq %%zmm8, %%ymm4\n vcvttpd2dq %%zmm9, %%ymm5\n"                          \
    "vinserti64x4 $1, %%ymm9, %%zmm8, %%zmm6\n"                                        \
    /* the neighbours: a gather a row */                                               \
    "kxnorw %%k0, %%k0, %%k1\n vpgatherdd (%[Line], %%zmm12, 1), %%zmm0%{%%k1%}\n"     \
    "kxnorw %%k0, %%k0, %%k1\n vpgatherdd 64(%[Line], %%zmm12, 1), %%zmm1%{%%k1%}\n"   \
    "vpsrld $8, %%zmm8, %%zmm2\n vpsrld $8, %%zmm9, %%zmm3\n"                          \
    "vpandd %%zmm8, %%zmm9, %%zmm4\n vpandd %%zmm8, %%zmm10, %%zmm5\n"                 \
    "vpandd %%zmm9, %%zmm10, %%zmm6\n vpandd %%zmm9, %%zmm11, %%zmm7\n"                \
    "vpord %%zmm8, %%zmm9, %%zmm1\n vpord %%zmm8, %%zmm10, %%zmm2\n"                 \
    "vpord %%zmm8, %%zmm11, %%zmm3\n vpord %%zmm9, %%zmm10, %%zmm4\n"                \
    "vsubps %%zmm8, %%zmm9, %%zmm5\n vsubps %%zmm10, %%zmm11, %%zmm6\n"                \
    /* the blend, the rounding and the decision */                                     \
    "vsubps %%zmm8, %%zmm9, %%zmm0\n vsubps %%zmm10, %%zmm11, %%zmm1\n"                \
    "vmulps %%zmm8, %%zmm9, %%zmm2\n vmulps %%zmm10, %%zmm11, %%zmm3\n"                \
    "vaddps %%zmm8, %%zmm10, %%zmm4\n vaddps %%zmm9, %%zmm11, %%zmm5\n"                \
    "vsubps %%zmm8, %%zmm11, %%zmm6\n vmulps %%zmm9, %%zmm10, %%zmm7\n"                \
    "vaddps %%zmm8, %%zmm9, %%zmm0\n vsubps %%zmm10, %%zmm8, %%zmm1\n"                 \
    "vaddps %%zmm11, %%zmm9, %%zmm2\n vsubps %%zmm11, %%zmm8, %%zmm3\n"                \
    "vsubps %%zmm9, %%zmm8, %%zmm4\n vandps %%zmm9, %%zmm10, %%zmm5\n"                 \
    "vcmpps $13, %%zmm10, %%zmm11, %%k2\n"                                             \
    /* the bytes and the flags out */                                                  \
    "vpmovdb %%zmm9, %%xmm6\n vmovdqu %%xmm6, 160(%[Line])\n"                          \
    "vpmovm2d %%k2, %%zmm7\n vpsrld $31, %%zmm7, %%zmm7\n vmovdqu32 %%zmm7, 192(%[Line])\n" \
    "korw %%k2, %%k3, %%k3\n"

// Cycles a pass of Body takes, Body being x86 assembly over the registers above and the cached
// line Line: the median of seven rounds of 2^18 passes, four passes a loop turn (the sources set
// once a turn). Extra names what Body clobbers beyond the registers above.
#define AFFINE_MIX_TIMER_FROM(Name, Target, Sources, Extra, Body)                                                     \
    __attribute__((target(Target), noinline)) inline double Name(double Hz)                      \
    {                                                                                             \
        alignas(64) static std::uint8_t Line[320];                                                \
        /* normal as floats, as doubles (paired) and as integers alike */                          \
        static const float Ordinary[4] = {1.5f, 1.25f, 1.75f, 1.125f};                            \
        std::vector<double> Rounds;                                                               \
        for (int Round = 0; Round < 7; ++Round) {                                                 \
            const auto Start = std::chrono::steady_clock::now();                                  \
            for (int Pass = 0; Pass < (1 << 18); Pass += 4)                                       \
                asm volatile(Sources Body Body Body Body                                         \
                             :                                                                    \
                             : [Line] "r"(Line), [Ordinary] "r"(Ordinary)                          \
                             : AFFINE_MIX_CLOBBERS Extra);                                        \
            const std::chrono::duration<double> Seconds = std::chrono::steady_clock::now() - Start; \
            Rounds.push_back(Seconds.count() * Hz / (1 << 18));                                   \
        }                                                                                         \
        asm volatile("vzeroupper" ::: "memory");                                                  \
        return Median(Rounds);                                                                    \
    }

#define AFFINE_MIX_TIMER(Name, Target, Body) AFFINE_MIX_TIMER_FROM(Name, Target, AFFINE_MIX_SOURCES, , Body)

AFFINE_MIX_TIMER(MixCycles256, "avx2", AFFINE_MIX_256)
AFFINE_MIX_TIMER(MixCycles128, "avx2", AFFINE_MIX_128)
AFFINE_MIX_TIMER_FROM(MixCycles512, "avx512f,avx512bw,avx512dq", AFFINE_MIX_512_SOURCES, AFFINE_MIX_512_CLOBBERS,
                      AFFINE_MIX_512)

// Single operations, eight independent ones a pass, for the derivation's table.
#define AFFINE_EIGHT(Op) Op Op Op Op Op Op Op Op
AFFINE_MIX_TIMER(AddCycles256, "avx2", AFFINE_EIGHT("vaddps %%ymm8, %%ymm9, %%ymm0\n"))
AFFINE_MIX_TIMER(MulCycles256, "avx2", AFFINE_EIGHT("vmulps %%ymm8, %%ymm9, %%ymm0\n"))
AFFINE_MIX_TIMER(ConvertCycles256, "avx2", AFFINE_EIGHT("vcvtdq2ps %%ymm8, %%ymm0\n"))
AFFINE_MIX_TIMER(RoundCycles256, "avx2", AFFINE_EIGHT("vroundpd $11, %%ymm8, %%ymm0\n"))
AFFINE_MIX_TIMER(ShiftCycles256, "avx2", AFFINE_EIGHT("vpsrld $8, %%ymm8, %%ymm0\n"))
AFFINE_MIX_TIMER(InsertCycles128, "avx2", AFFINE_EIGHT("vpinsrd $1, %%eax, %%xmm8, %%xmm0\n"))
AFFINE_MIX_TIMER(LoadCycles, "avx2", AFFINE_EIGHT("movzwl 2(%[Line]), %%eax\n"))
AFFINE_MIX_TIMER(StoreCycles, "avx2", AFFINE_EIGHT("mov %%eax, 64(%[Line])\n"))
AFFINE_MIX_TIMER(ExtractCycles128, "avx2", AFFINE_EIGHT("vpextrd $1, %%xmm8, %%eax\n"))

// The mixes' cycles a pixel at each width this processor has, then the single operations' cycles
// each; empty where the processor lacks AVX2.
inline std::vector<TMixFigure> OperationMixFigures(double Hz)
{
    if (!__builtin_cpu_supports("avx2"))
        return {};
    std::vector<TMixFigure> Figures;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq"))
        Figures.push_back({"a pixel, bound at 512 bits (AVX-512)", MixCycles512(Hz) / 16});
    Figures.insert(Figures.end(), {
            {"a pixel, bound at 256 bits (AVX2)", MixCycles256(Hz) / 8},
            {"a pixel, bound at 128 bits", MixCycles128(Hz) / 8},
            {"an operation, vaddps ymm", AddCycles256(Hz) / 8},
            {"an operation, vmulps ymm", MulCycles256(Hz) / 8},
            {"an operation, vcvtdq2ps ymm", ConvertCycles256(Hz) / 8},
            {"an operation, vroundpd ymm", RoundCycles256(Hz) / 8},
            {"an operation, vpsrld ymm", ShiftCycles256(Hz) / 8},
            {"an operation, vpinsrd xmm", InsertCycles128(Hz) / 8},
            {"an operation, vpextrd xmm", ExtractCycles128(Hz) / 8},
            {"an operation, movzwl load", LoadCycles(Hz) / 8},
            {"an operation, mov store", StoreCycles(Hz) / 8}});
    return Figures;
}
#else
inline std::vector<TMixFigure> OperationMixFigures(double) { return {}; }
#endif

}  // namespace Affine

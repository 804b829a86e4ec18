// Real numbers in GNU MPFR at a fixed significand width, for oracles and models independent of the
// code they check. Every operation rounds to nearest with ties to even; ToDouble rounds once more,
// to the nearest double.
#pragma once

#include <cstdint>
#include <stdint.h>  // before mpfr.h, for its uintmax_t functions

#include <mpfr.h>

namespace Affine::Testing {

template <mpfr_prec_t Bits>
class TMpfr {
public:
    TMpfr(double V = 0) { mpfr_init2(F, Bits); mpfr_set_d(F, V, MPFR_RNDN); }
    TMpfr(int V) : TMpfr(double(V)) {}
    TMpfr(long double V) { mpfr_init2(F, Bits); mpfr_set_ld(F, V, MPFR_RNDN); }
    TMpfr(const TMpfr& Other) { mpfr_init2(F, Bits); mpfr_set(F, Other.F, MPFR_RNDN); }
    TMpfr& operator=(const TMpfr& Other)
    {
        mpfr_set(F, Other.F, MPFR_RNDN);
        return *this;
    }
    ~TMpfr() { mpfr_clear(F); }

    // (-1)^Negative x Significand x 2^Exponent, rounded to Bits.
    static TMpfr Exactly(bool Negative, std::uint64_t Significand, long Exponent)
    {
        TMpfr R;
        mpfr_set_uj(R.F, Significand, MPFR_RNDN);
        mpfr_mul_2si(R.F, R.F, Exponent, MPFR_RNDN);
        if (Negative)
            mpfr_neg(R.F, R.F, MPFR_RNDN);
        return R;
    }
    static TMpfr Decimal(const char* Digits)  // rounded once to Bits
    {
        TMpfr R;
        mpfr_set_str(R.F, Digits, 10, MPFR_RNDN);
        return R;
    }
    static TMpfr Pi()
    {
        TMpfr R;
        mpfr_const_pi(R.F, MPFR_RNDN);
        return R;
    }
    friend TMpfr Sin(const TMpfr& A) { return Apply(mpfr_sin, A); }
    friend TMpfr Cos(const TMpfr& A) { return Apply(mpfr_cos, A); }

    friend TMpfr operator+(const TMpfr& A, const TMpfr& B) { return Apply(mpfr_add, A, B); }
    friend TMpfr operator-(const TMpfr& A, const TMpfr& B) { return Apply(mpfr_sub, A, B); }
    friend TMpfr operator*(const TMpfr& A, const TMpfr& B) { return Apply(mpfr_mul, A, B); }
    friend TMpfr operator/(const TMpfr& A, const TMpfr& B) { return Apply(mpfr_div, A, B); }
    friend bool operator==(const TMpfr& A, const TMpfr& B) { return mpfr_equal_p(A.F, B.F) != 0; }

    double ToDouble() const { return mpfr_get_d(F, MPFR_RNDN); }
    long Truncated() const { return mpfr_get_si(F, MPFR_RNDZ); }
    long RoundedToEven() const { return mpfr_get_si(F, MPFR_RNDN); }

private:
    template <typename Op, typename... Args>
    static TMpfr Apply(Op Operation, const Args&... Operands)
    {
        TMpfr R;
        Operation(R.F, Operands.F..., MPFR_RNDN);
        return R;
    }

    mpfr_t F;
};

// Far more precise than anything the program computes: for oracles.
using THigh = TMpfr<160>;
// The x87's extended format (64-bit significand): a model of the program's arithmetic, in which
// ToDouble is the store. Its exponent range is MPFR's, wider than the x87's; the program's values
// never come near either end.
using TX87 = TMpfr<64>;

}  // namespace Affine::Testing

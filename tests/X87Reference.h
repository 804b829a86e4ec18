// A model of the geometry's arithmetic built on GNU MPFR and nothing of the code under test: every
// step between two stores is an MPFR operation at a 64-bit significand, rounded to nearest with ties
// to even (the x87's extended format); every store rounds that value to a double. The sine and
// cosine are inputs: they come from the platform's library, not from this arithmetic.
#pragma once

#include <cstdint>
#include <stdint.h>  // before mpfr.h, for its uintmax_t functions

#include <mpfr.h>

namespace Affine::Testing {

class TX87 {
public:
    TX87(double V = 0) { mpfr_init2(F, 64); mpfr_set_d(F, V, MPFR_RNDN); }
    TX87(long double V) { mpfr_init2(F, 64); mpfr_set_ld(F, V, MPFR_RNDN); }
    TX87(const TX87& Other) { mpfr_init2(F, 64); mpfr_set(F, Other.F, MPFR_RNDN); }
    TX87& operator=(const TX87& Other)
    {
        mpfr_set(F, Other.F, MPFR_RNDN);
        return *this;
    }
    ~TX87() { mpfr_clear(F); }

    friend TX87 operator+(const TX87& A, const TX87& B) { return Apply(mpfr_add, A, B); }
    friend TX87 operator-(const TX87& A, const TX87& B) { return Apply(mpfr_sub, A, B); }
    friend TX87 operator*(const TX87& A, const TX87& B) { return Apply(mpfr_mul, A, B); }
    friend TX87 operator/(const TX87& A, const TX87& B) { return Apply(mpfr_div, A, B); }

    // The store: the extended value rounded to the nearest double.
    double Store() const { return mpfr_get_d(F, MPFR_RNDN); }

    // (-1)^Negative x Significand x 2^Exponent, exactly.
    static TX87 Exactly(bool Negative, std::uint64_t Significand, long Exponent)
    {
        TX87 R;
        mpfr_set_uj(R.F, Significand, MPFR_RNDN);
        mpfr_mul_2si(R.F, R.F, Exponent, MPFR_RNDN);
        if (Negative)
            mpfr_neg(R.F, R.F, MPFR_RNDN);
        return R;
    }
    friend bool operator==(const TX87& A, const TX87& B) { return mpfr_equal_p(A.F, B.F) != 0; }

private:
    template <typename Op>
    static TX87 Apply(Op Operation, const TX87& A, const TX87& B)
    {
        TX87 R;
        Operation(R.F, A.F, B.F, MPFR_RNDN);
        return R;
    }

    mpfr_t F;
};

}  // namespace Affine::Testing

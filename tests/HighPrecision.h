// Real numbers with a 160-bit significand (GNU MPFR), for oracles far more precise than the code
// they check. Every operation rounds to nearest; conversions to double round once.
#pragma once

#include <mpfr.h>

#include <utility>

namespace Affine::Testing {

// Each object owns the storage MPFR allocates for its number, from mpfr_init2 in a constructor to
// mpfr_clear in the destructor. A memberwise copy would share that storage and free it twice.
class THigh {
public:
    static constexpr mpfr_prec_t Bits = 160;

    // A double's 53 significant bits fit in 160, so the conversion is exact.
    THigh(double V = 0) { mpfr_init2(F, Bits); mpfr_set_d(F, V, MPFR_RNDN); }
    THigh(int V) : THigh(double(V)) {}
    THigh(const THigh& Other) { mpfr_init2(F, Bits); mpfr_set(F, Other.F, MPFR_RNDN); }
    THigh& operator=(const THigh& Other)
    {
        mpfr_set(F, Other.F, MPFR_RNDN);
        return *this;
    }
    ~THigh() { mpfr_clear(F); }

    static THigh Pi()
    {
        THigh R;
        mpfr_const_pi(R.F, MPFR_RNDN);
        return R;
    }
    friend THigh Sin(const THigh& A) { return Apply(mpfr_sin, A); }
    friend THigh Cos(const THigh& A) { return Apply(mpfr_cos, A); }

    friend THigh operator+(const THigh& A, const THigh& B) { return Apply(mpfr_add, A, B); }
    friend THigh operator-(const THigh& A, const THigh& B) { return Apply(mpfr_sub, A, B); }
    friend THigh operator*(const THigh& A, const THigh& B) { return Apply(mpfr_mul, A, B); }
    friend THigh operator/(const THigh& A, const THigh& B) { return Apply(mpfr_div, A, B); }

    double ToDouble() const { return mpfr_get_d(F, MPFR_RNDN); }
    // Rounds toward zero: -2.7 gives -2.
    long Truncated() const { return mpfr_get_si(F, MPFR_RNDZ); }
    // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    long RoundedToEven() const { return mpfr_get_si(F, MPFR_RNDN); }

private:
    // Takes one operand or two. The result is a new object, so the operands stay unchanged and
    // each call rounds once.
    template <typename Op, typename... Args>
    static THigh Apply(Op Operation, const Args&... Operands)
    {
        THigh R;
        Operation(R.F, Operands.F..., MPFR_RNDN);
        return R;
    }

    mpfr_t F;
};

}  // namespace Affine::Testing

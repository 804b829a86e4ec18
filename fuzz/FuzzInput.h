// The fuzzers' reading of their input: bytes, integers, sizes and doubles that favour values that
// tend to break things; past the input's end every byte is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace Affine::Testing {

class TReader {
public:
    TReader(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}

    std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    std::int32_t Int32()
    {
        std::uint32_t V = 0;
        for (int i = 0; i < 4; ++i)
            V = V << 8 | Byte();
        return static_cast<std::int32_t>(V);
    }
    // A small whole number, a value that tends to break things, or any bit pattern at all.
    double Real()
    {
        static const double Awkward[] = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 32.0, 0.1, 1e-300, -1e-300,
            5e-324, 1e300, -1e300, 2147483648.0, -2147483649.0, 4.5e15, 3.141592653589793,
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::quiet_NaN()};
        const std::uint8_t Kind = Byte();
        if (Kind < 96)
            return double(static_cast<std::int8_t>(Byte())) * 4 + Byte() / 256.0;
        if (Kind < 160)
            return Awkward[Byte() % std::size(Awkward)];
        std::uint64_t Bits = 0;
        for (int i = 0; i < 8; ++i)
            Bits = Bits << 8 | Byte();
        double V;
        std::memcpy(&V, &Bits, sizeof V);
        return V;
    }
    int Size(int Limit) { return Byte() % (Limit + 1); }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

}  // namespace Affine::Testing

#include "ColourTable.h"
#include "Clones.h"

#include <algorithm>

namespace Affine {

namespace {

AFFINE_VECTOR_CLONES
void ExpandLinear(std::uint32_t First, std::uint32_t Step, const std::uint8_t* __restrict In,
                  std::uint32_t* __restrict Out, int Width)
{
    for (int X = 0; X < Width; ++X)
        Out[X] = First + std::uint32_t(In[X]) * Step;
}

}  // namespace

std::array<std::uint32_t, 256> InvertedGreyRamp()
{
    std::array<std::uint32_t, 256> Ramp;
    for (std::uint32_t I = 0; I < 256; ++I)
        Ramp[I] = 0xFF000000u | (255 - I) * 0x010101u;
    return Ramp;
}

TColourTable MakeColourTable(std::span<const std::uint32_t> Colours)
{
    TColourTable Table{};
    const std::size_t Count = std::min<std::size_t>(Colours.size(), 256);
    std::copy_n(Colours.begin(), Count, Table.Entries);
    for (std::uint32_t& Entry : Table.Entries)
        Entry |= 0xFF000000u;
    Table.Step = Table.Entries[1] - Table.Entries[0];
    bool Linear = true;  // checked without an early exit, so that the check vectorises
    for (std::uint32_t I = 0; I < 256; ++I)
        Linear &= Table.Entries[I] == Table.Entries[0] + I * Table.Step;
    Table.Linear = Linear;
    return Table;
}

void ExpandRow(const TColourTable& Table, const std::uint8_t* In, std::uint32_t* Out, int Width)
{
    if (Table.Linear) {
        ExpandLinear(Table.Entries[0], Table.Step, In, Out, Width);
        return;
    }
    for (int X = 0; X < Width; ++X)
        Out[X] = Table.Entries[In[X]];
}

}  // namespace Affine

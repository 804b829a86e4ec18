/*
 * Checks how a palette of up to 256 colours becomes a table of opaque entries, and how a row of
 * bytes is expanded through that table. Small builders derive each palette from a ramp or a fixed
 * pseudo-random sequence, and both tests run on every palette. The first test compares the table
 * with the palette itself; the second takes the table as given and checks only the expansion.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "raster/ColourTable.h"

using namespace Affine;

namespace {

// The multiplication copies the level into the three low bytes and leaves the top one zero: 200
// gives 0x00C8C8C8.
std::vector<std::uint32_t> Ramp(bool Inverted)
{
    std::vector<std::uint32_t> Colours(256);
    for (std::uint32_t I = 0; I < 256; ++I)
        Colours[I] = (Inverted ? 255 - I : I) * 0x010101u;
    return Colours;
}

std::vector<std::uint32_t> FirstOf(std::vector<std::uint32_t> Colours, int Count)
{
    Colours.resize(Count);
    return Colours;
}

std::vector<std::uint32_t> WithEntry(std::vector<std::uint32_t> Colours, int Index, std::uint32_t Colour)
{
    Colours[Index] = Colour;
    return Colours;
}

// The fixed seed and the wrap modulo 2^32 give the same colours on each run.
std::vector<std::uint32_t> Scattered()
{
    std::vector<std::uint32_t> Colours(256);
    std::uint32_t State = 12345;
    for (std::uint32_t& Colour : Colours)
        Colour = State = State * 1103515245u + 12345u;
    return Colours;
}

struct TPaletteCase {
    std::string Name;
    std::vector<std::uint32_t> Colours;
    bool Linear;
};

void PrintTo(const TPaletteCase& Case, std::ostream* Out) { *Out << Case.Name; }

// The near misses differ from a ramp by one in the lowest byte of a single entry, so a check of
// the end entries alone would miss the one at 200. Sixteen entries fail because the ramp drops to
// black at entry 16.
std::vector<TPaletteCase> PaletteCases()
{
    return {
        {"GreyRamp", Ramp(false), true},
        {"InvertedGreyRamp", Ramp(true), true},
        {"TranslucentRamp", WithEntry(Ramp(false), 0, 0x00000000u), true},  // alpha is made opaque
        {"RampWithAMiddleEntryOff", WithEntry(Ramp(false), 200, 0x00C8C8C9u), false},
        {"RampWithTheLastEntryOff", WithEntry(Ramp(true), 255, 0x00010101u), false},
        {"SixteenEntriesThenBlack", FirstOf(Ramp(false), 16), false},
        {"NoEntries", {}, true},  // all black
        {"ScatteredColours", Scattered(), false},
    };
}

class ColourTableTest : public testing::TestWithParam<TPaletteCase> {};

TEST_P(ColourTableTest, EntriesAreTheColoursMadeOpaqueAndBlackBeyondThem)
{
    const TPaletteCase& Case = GetParam();
    const TColourTable Table = MakeColourTable(Case.Colours);
    EXPECT_EQ(Table.Linear, Case.Linear);
    for (std::size_t I = 0; I < 256; ++I) {
        const std::uint32_t Expected = I < Case.Colours.size() ? Case.Colours[I] | 0xFF000000u : 0xFF000000u;
        ASSERT_EQ(Table.Entries[I], Expected) << "entry " << I;
    }
}

TEST_P(ColourTableTest, EveryByteExpandsToItsEntryAtEveryWidthAndNothingBeyond)
{
    const TColourTable Table = MakeColourTable(GetParam().Colours);
    std::vector<std::uint8_t> In;
    for (int I = 0; I < 256; ++I)
        In.push_back(std::uint8_t(I));
    // Adds 37 bytes in falling order, 255 down to 3, so that the full width of 293 also covers
    // input where a byte differs from its column.
    for (int I = 255; I >= 0; I -= 7)
        In.push_back(std::uint8_t(I));
    // Widths that end inside and at the edge of any vector length.
    for (const int Width : {0, 1, 7, 16, 33, 64, 255, int(In.size())}) {
        // Table entries have 0xFF in the top byte, so none equals the guard and a stray entry
        // written past Width shows.
        constexpr std::uint32_t Guard = 0x5A5A5A5Au;
        std::vector<std::uint32_t> Out(In.size() + 16, Guard);
        ExpandRow(Table, In.data(), Out.data(), Width);
        for (int X = 0; X < Width; ++X)
            ASSERT_EQ(Out[X], Table.Entries[In[X]]) << "width " << Width << ", column " << X;
        for (std::size_t X = Width; X < Out.size(); ++X)
            ASSERT_EQ(Out[X], Guard) << "width " << Width << ", written beyond the row at " << X;
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, ColourTableTest, testing::ValuesIn(PaletteCases()),
                         [](const testing::TestParamInfo<TPaletteCase>& Info) { return Info.param.Name; });

}  // namespace

// The same bytes on every processor: the previews and outlines of a fixed grid of track-bar
// settings, each reduced to a digest, compared with the digests an x86-64 build wrote.
//
// usage: digest_grid PICTURE.bmp REFERENCE           compare: the first ten settings that differ,
//                                                    then how many do
//        digest_grid PICTURE.bmp --write REFERENCE   write the reference (scripts/remake_test_data.sh)
//
// The grid: every angle 0-360 x scales 0.1, 0.5, 1.0, 1.5, 3.7, 10.0 x translations {0, 148, 328}
// x {0, 208, 448}, on the program's picture and on a pseudo-random one of the same size.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/WindowTransformer.h"
#include "resampling/RenderPreview.h"
#include "tests/support/Bmp.h"

using namespace Affine;
using Affine::Testing::TTestRaster;

namespace {

TTestRaster PseudoRandomPicture()
{
    TTestRaster Picture(360, 480);
    std::uint32_t State = 0x9E3779B9u;  // xorshift32: the same sequence everywhere
    for (int Y = 0; Y < Picture.Height(); ++Y)
        for (int X = 0; X < Picture.Width(); ++X) {
            State ^= State << 13;
            State ^= State >> 17;
            State ^= State << 5;
            Picture.At(X, Y) = std::uint8_t(State >> 24);
        }
    return Picture;
}

// FNV-1a over the preview's bytes and the outline's corners, folded to 32 bits.
class TDigest {
public:
    void Add(std::uint8_t Byte) { FHash = (FHash ^ Byte) * 0x100000001B3ull; }
    void Add(std::int32_t V)
    {
        for (int I = 0; I < 4; ++I)
            Add(std::uint8_t(std::uint32_t(V) >> (8 * I)));
    }
    std::uint32_t Value() const { return std::uint32_t(FHash ^ FHash >> 32); }

private:
    std::uint64_t FHash = 0xCBF29CE484222325ull;
};

// What the window shows for one setting of the four track bars.
std::uint32_t SettingDigest(const TTestRaster& Picture, const TTrackBarPositions& Positions)
{
    TRotatePoints R;
    LoadWindowTransformer(R, Positions);
    R.Transform();
    std::vector<std::uint8_t> Preview(64 * 64, 0);
    RenderPreview(R, Picture.View(), {0, 0, Picture.Width(), Picture.Height()}, {Preview.data(), 64, 64, 64}, 64, 64);
    TDigest Digest;
    for (std::uint8_t Byte : Preview)
        Digest.Add(Byte);
    for (const TPoint& Corner : R.IntResults()) {
        Digest.Add(Corner.X);
        Digest.Add(Corner.Y);
    }
    return Digest.Value();
}

struct TSetting {
    const char* PictureName;
    int MoveX, MoveY, Degrees, Tenths;
};

}  // namespace

int main(int Argc, char** Argv)
{
    const bool Write = Argc == 4 && std::strcmp(Argv[2], "--write") == 0;
    if (Argc != 3 && !Write) {
        std::fprintf(stderr, "usage: digest_grid PICTURE.bmp [--write] REFERENCE\n");
        return 2;
    }
    TTestRaster Real;
    if (!Testing::ReadBmp(Argv[1], Real)) {
        std::fprintf(stderr, "digest_grid: %s is not an uncompressed 8-bit BMP file\n", Argv[1]);
        return 2;
    }
    const TTestRaster Random = PseudoRandomPicture();
    const char* ReferencePath = Argv[Write ? 3 : 2];

    std::vector<TSetting> Grid;
    std::vector<std::uint32_t> Digests;
    for (const TTestRaster* Picture : {static_cast<const TTestRaster*>(&Real), &Random})
        for (int Tenths : {1, 5, 10, 15, 37, 100})
            for (int MoveX : {0, 148, 328})
                for (int MoveY : {0, 208, 448})
                    for (int Degrees = 0; Degrees <= 360; ++Degrees) {
                        Grid.push_back({Picture == &Real ? "picture" : "pseudo-random", MoveX, MoveY, Degrees, Tenths});
                        Digests.push_back(SettingDigest(*Picture, {MoveX, MoveY, Degrees, Tenths}));
                    }

    if (Write) {
        std::FILE* Out = std::fopen(ReferencePath, "w");
        if (!Out)
            return 2;
        for (std::uint32_t D : Digests)
            std::fprintf(Out, "%08x\n", unsigned(D));
        return std::fclose(Out) == 0 ? 0 : 2;
    }

    std::ifstream In(ReferencePath);
    std::vector<std::uint32_t> Reference;
    for (std::string Line; std::getline(In, Line);)
        Reference.push_back(std::uint32_t(std::stoul(Line, nullptr, 16)));
    if (Reference.size() != Digests.size()) {
        std::fprintf(stderr, "digest_grid: %s holds %zu digests, the grid has %zu settings\n", ReferencePath,
                     Reference.size(), Digests.size());
        return 2;
    }
    std::size_t Differing = 0, OnPicture = 0;
    for (std::size_t I = 0; I < Digests.size(); ++I) {
        if (Digests[I] == Reference[I])
            continue;
        OnPicture += Grid[I].PictureName == Grid[0].PictureName;
        if (++Differing <= 10)
            std::printf("differs: %s, translation (%d, %d), angle %d, scale %d tenths\n", Grid[I].PictureName,
                        Grid[I].MoveX, Grid[I].MoveY, Grid[I].Degrees, Grid[I].Tenths);
    }
    std::printf("%zu of %zu parameter sets differ from the x86-64 build (%zu on the picture, %zu on the "
                "pseudo-random one), with the extended arithmetic %s\n", Differing, Digests.size(), OnPicture,
                Differing - OnPicture, NativeExtended ? "of the x87" : "in integers");
    return Differing == 0 ? 0 : 1;
}

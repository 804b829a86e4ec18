// Writes the BMP fuzzer's seeds into a folder: the program's picture and each of its spoilt forms
// that the decoder's tests refuse, one file each, named after the spoiling.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/SpoiltBitmaps.h"

int main(int Argc, char** Argv)
{
    if (Argc != 3) {
        std::fprintf(stderr, "usage: write_bitmap_seeds PICTURE.bmp FOLDER\n");
        return 2;
    }
    const std::vector<std::uint8_t> Picture = Affine::Testing::ReadBytes(Argv[1]);
    if (Picture.empty()) {
        std::fprintf(stderr, "cannot read %s\n", Argv[1]);
        return 2;
    }
    const std::filesystem::path Folder(Argv[2]);
    std::filesystem::create_directories(Folder);
    auto Write = [&](const std::string& Name, const std::vector<std::uint8_t>& Bytes) {
        std::ofstream(Folder / Name, std::ios::binary)
            .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    };
    Write("Picture", Picture);
    for (const auto& Spoilt : Affine::Testing::SpoiltBitmaps) {
        std::vector<std::uint8_t> Bytes = Picture;
        Spoilt.Spoil(Bytes);
        Write(Spoilt.Name, Bytes);
    }
    std::printf("%zu seeds written to %s\n", Affine::Testing::SpoiltBitmaps.size() + 1, Argv[2]);
    return 0;
}

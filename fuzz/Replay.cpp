// Runs a fuzz target's body over saved inputs, without libFuzzer, so that any build's CTest replays
// the seed corpus: each file named, and each file in each folder named, in name order. A failed
// property stops the program as it stops the fuzzer (a trap, or a sanitizer's report).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

int main(int Argc, char** Argv)
{
    std::vector<std::filesystem::path> Inputs;
    for (int I = 1; I < Argc; ++I) {
        const std::filesystem::path Path(Argv[I]);
        if (!std::filesystem::is_directory(Path)) {
            Inputs.push_back(Path);
            continue;
        }
        std::vector<std::filesystem::path> Folder;
        for (const auto& Entry : std::filesystem::directory_iterator(Path))
            if (Entry.is_regular_file())
                Folder.push_back(Entry.path());
        std::sort(Folder.begin(), Folder.end());
        Inputs.insert(Inputs.end(), Folder.begin(), Folder.end());
    }
    for (const auto& Path : Inputs) {
        std::ifstream File(Path, std::ios::binary);
        if (!File) {
            std::fprintf(stderr, "cannot read %s\n", Path.string().c_str());
            return 2;
        }
        const std::vector<std::uint8_t> Data{std::istreambuf_iterator<char>(File), {}};
        LLVMFuzzerTestOneInput(Data.data(), Data.size());
    }
    std::printf("%zu inputs replayed\n", Inputs.size());
    return Inputs.empty() ? 2 : 0;  // an empty corpus checks nothing
}

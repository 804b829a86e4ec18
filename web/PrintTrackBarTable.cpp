// Writes the track bars' table for the page (TrackBarTable.h) into a file; the build runs it under
// Node and writes the table into index.html, so that the bars and their values show from the first
// paint, before the module has come.
#include <cstdio>

#include "TrackBarTable.h"

int main(int Count, char** Arguments)
{
    if (Count != 2) {
        std::fputs("usage: print_trackbar_table OUT.json\n", stderr);
        return 2;
    }
    std::FILE* Out = std::fopen(Arguments[1], "w");
    const bool Written = Out && std::fputs(Affine::TrackBarTableJson().c_str(), Out) >= 0;
    return Out && std::fclose(Out) == 0 && Written ? 0 : 1;
}

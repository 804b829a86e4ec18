// Names of parameterised tests that read as words and stay the same from build to build.
#pragma once

#include <charconv>
#include <string>

namespace Affine {

// A number as a test name: digits, "Minus" for the sign, "_" for the decimal point.
inline std::string NumberName(double Value)
{
    char Text[64];
    *std::to_chars(Text, Text + sizeof Text - 1, Value).ptr = '\0';  // shortest exact form
    std::string Name;
    for (const char* C = Text; *C; ++C) {
        if (*C == '-')
            Name += "Minus";
        else if (*C == '.')
            Name += '_';
        else if (*C == '+')
            Name += "Plus";
        else
            Name += *C;
    }
    return Name;
}

}  // namespace Affine

// Names of parameterised tests that read as words and stay the same from build to build.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Affine {

// A number as a test name: digits, "Minus" for the sign, "_" for the decimal point.
inline std::string NumberName(double Value)
{
    // The shortest form that reads back as Value (std::to_chars would say it, where the library has
    // it for doubles).
    char Text[64];
    for (int Digits = 1; Digits <= 17; ++Digits) {
        std::snprintf(Text, sizeof Text, "%.*g", Digits, Value);
        if (std::strtod(Text, nullptr) == Value)
            break;
    }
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

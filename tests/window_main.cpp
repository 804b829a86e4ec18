// Runs the window tests inside the program's own application object, headless by default.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "window/Application.h"

namespace Affine::Testing {
double ExpectedScale = 0;  // --expected-scale=S: the device-pixel ratio this run's environment sets
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    constexpr std::string_view Flag = "--expected-scale=";
    for (int I = 1; I < argc; ++I)
        if (std::string_view(argv[I]).starts_with(Flag))
            Affine::Testing::ExpectedScale = std::stod(std::string(argv[I] + Flag.size()));
    Affine::TApplication Application(argc, argv);
    Application.setApplicationName("AffineDemo");
    return RUN_ALL_TESTS();
}

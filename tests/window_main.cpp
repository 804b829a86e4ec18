// Runs the window tests inside the program's own application object, headless by default.
#include <gtest/gtest.h>

#include "window/Application.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    Affine::TApplication Application(argc, argv);
    Application.setApplicationName("AffineDemo");
    return RUN_ALL_TESTS();
}

// Runs the window tests inside the program's own application object, headless by default.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "window/Application.h"
#include "window/Translations.h"

namespace Affine::Testing {
double ExpectedScale = 0;  // --expected-scale=S: the device-pixel ratio this run's environment sets
}

namespace {

// The value of --NAME=VALUE among the arguments, for each time it is given.
template <typename Each>
void ForEachFlag(int Argc, char** Argv, std::string_view Name, Each Take)
{
    for (int I = 1; I < Argc; ++I)
        if (const std::string_view Argument(Argv[I]); Argument.starts_with(Name))
            Take(std::string(Argument.substr(Name.size())));
}

}  // namespace

int main(int argc, char** argv)
{
    // --environment=NAME=VALUE: a variable for Qt where the environment cannot carry it (Wine).
    ForEachFlag(argc, argv, "--environment=", [](const std::string& Setting) {
        const std::size_t Equals = Setting.find('=');
        qputenv(Setting.substr(0, Equals).c_str(), QByteArray::fromStdString(Setting.substr(Equals + 1)));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    ForEachFlag(argc, argv, "--expected-scale=",
                [](const std::string& Scale) { Affine::Testing::ExpectedScale = std::stod(Scale); });
    Affine::TApplication Application(argc, argv);
    Application.setApplicationName("AffineDemo");
    // The window's own captions, whatever the machine's language (Wine's is English): a test of
    // another language installs its catalogue itself.
    Affine::InstallTranslation(Application, QString());
    return RUN_ALL_TESTS();
}

// The application object: installs the font substitutes the layout needs and keeps an exception
// from crossing the event loop.
#pragma once

#include <QApplication>

namespace Affine {

class TApplication : public QApplication {
public:
    TApplication(int& Argc, char** Argv);

    bool notify(QObject* Receiver, QEvent* Event) override;
};

}  // namespace Affine

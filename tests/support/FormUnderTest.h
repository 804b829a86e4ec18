// The window as the tests reach it: the two views through the window's own accessors, every other
// component by its name, as a screen reader or a test tool would find it.
#pragma once

#include <QApplication>
#include <QLabel>

#include <stdexcept>
#include <string>

#include "window/Form1.h"
#include "window/Image.h"
#include "window/PaintBox.h"
#include "window/TrackBar.h"

namespace Affine {

class TFormUnderTest : public TForm1 {
public:
    template <typename T>
    T* Find(const char* Name) const
    {
        T* Component = findChild<T*>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
        if (!Component)
            throw std::logic_error(std::string("the window has no component ") + Name);
        return Component;
    }

    TImage* const Image1 = Find<TImage>("Image1");
    QLabel* const Label1 = Find<QLabel>("Label1");
    QLabel* const Label2 = Find<QLabel>("Label2");
    QLabel* const Label3 = Find<QLabel>("Label3");
    QLabel* const Label4 = Find<QLabel>("Label4");
    QLabel* const Label5 = Find<QLabel>("Label5");
    QLabel* const Label6 = Find<QLabel>("Label6");
    QLabel* const Label7 = Find<QLabel>("Label7");
    QLabel* const Label8 = Find<QLabel>("Label8");
    QLabel* const Label9 = Find<QLabel>("Label9");
    QLabel* const Label10 = Find<QLabel>("Label10");
    QLabel* const Label11 = Find<QLabel>("Label11");
    QLabel* const Label12 = Find<QLabel>("Label12");
    TPaintBox* const PaintBox1 = PreviewBox();
    TPaintBox* const PaintBox2 = SourceViewBox();
    TTrackBar* const TrackBar1 = Find<TTrackBar>("TrackBar1");
    TTrackBar* const TrackBar2 = Find<TTrackBar>("TrackBar2");
    TTrackBar* const TrackBar3 = Find<TTrackBar>("TrackBar3");
    TTrackBar* const TrackBar4 = Find<TTrackBar>("TrackBar4");
};

// Makes Window the program's active window, or none of its windows with nullptr (as when the user has
// gone to another program), on every platform: on Wayland a window cannot activate itself. Qt has
// deprecated this call since 6.5 and offers no public one in its place.
inline void SetActiveWindow(QWidget* Window)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(Window);
    QT_WARNING_POP
}

}  // namespace Affine

// A slider whose OnChange runs as the position changes, before the slider schedules the redraw of
// its thumb: a handler that repaints views at once paints only those views, and the thumb follows
// at the window's next paint. OnChange also runs at the end of a drag, where the position stays.
// Like a native track bar, it answers a press anywhere inside it, the tick marks included.
#pragma once

#include <QSlider>

#include "NotifyEvent.h"

class QLabel;

namespace Affine {

struct TTrackBarRole;

class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* Parent = nullptr);

    TNotifyEvent OnChange;

    // The bar's role in the demonstration (what it sets, how many positions make one unit of the
    // number shown) and the label that shows its value: bound once by the form, read by the form's
    // handlers and by assistive technology.
    const TTrackBarRole* Role = nullptr;
    QLabel* ValueLabel = nullptr;

protected:
    void sliderChange(SliderChange Change) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void Changed();
};

}  // namespace Affine

#include "TrackBar.h"

namespace Affine {

TTrackBar::TTrackBar(QWidget* Parent) : QSlider(Parent)
{
    connect(this, &QSlider::sliderReleased, this, &TTrackBar::Changed);
}

void TTrackBar::sliderChange(SliderChange Change)
{
    if (Change == SliderValueChange)
        Changed();
    QSlider::sliderChange(Change);  // schedules the thumb's redraw
}

void TTrackBar::Changed()
{
    if (OnChange)
        OnChange(this);
}

}  // namespace Affine

#include "TrackBar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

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

// The style hit-tests only its groove and thumb, which leave out the tick marks and the space
// around them. So the press goes to the slider at the same place along the track but across it at
// the thumb's middle: there the style tells the thumb (drag) from the channel (page towards the
// pointer, repeated while the button is held) exactly as along the groove.
void TTrackBar::mousePressEvent(QMouseEvent* Event)
{
    QStyleOptionSlider Option;
    initStyleOption(&Option);
    const QPointF Middle = style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, this).center();
    QPointF At = Event->position();
    if (orientation() == Qt::Horizontal)
        At.setY(Middle.y());
    else
        At.setX(Middle.x());
    const QPointF Shift = At - Event->position();
    QMouseEvent Across(Event->type(), At, Event->scenePosition() + Shift, Event->globalPosition() + Shift,
                       Event->button(), Event->buttons(), Event->modifiers(), Event->pointingDevice());
    QSlider::mousePressEvent(&Across);
    Event->setAccepted(Across.isAccepted());
}

void TTrackBar::Changed()
{
    if (OnChange)
        OnChange(this);
}

}  // namespace Affine

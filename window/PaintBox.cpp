#include "PaintBox.h"

#include "HandlerErrors.h"

namespace Affine {

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {}

void TPaintBox::paintEvent(QPaintEvent*)
{
    if (OnPaint)
        RunHandler([this] { OnPaint(this); });
}

}  // namespace Affine

#include "Accessibility.h"

#include <QAccessibleWidget>

#include "Form1.h"
#include "PaintBox.h"

namespace Affine {

namespace {

// A paint box is a picture to assistive technology, not an empty client area.
QAccessibleInterface* PaintBoxAsGraphic(const QString& ClassName, QObject* Object)
{
    if (ClassName == QLatin1String("Affine::TPaintBox") && Object && Object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::Graphic);
    return nullptr;
}

// Labels whose buddy is Target are announced as labelling it.
void Tie(QWidget* Target, std::initializer_list<QLabel*> Labels)
{
    for (QLabel* Label : Labels)
        Label->setBuddy(Target);
}

}  // namespace

void DescribeForScreenReaders(TForm1& F)
{
    static const bool Installed = (QAccessible::installFactory(PaintBoxAsGraphic), true);
    Q_UNUSED(Installed);

    F.TrackBar1->setAccessibleName(F.Label3->text() + QLatin1Char(' ') + F.Label4->text());
    F.TrackBar2->setAccessibleName(F.Label3->text() + QLatin1Char(' ') + F.Label5->text());
    F.TrackBar3->setAccessibleName(F.Label6->text());
    F.TrackBar4->setAccessibleName(F.Label7->text());
    Tie(F.TrackBar1, {F.Label4, F.Label9});
    Tie(F.TrackBar2, {F.Label5, F.Label10});
    Tie(F.TrackBar3, {F.Label6, F.Label11});
    Tie(F.TrackBar4, {F.Label7, F.Label12});

    F.PaintBox2->setAccessibleName(F.Label1->text());
    F.PaintBox2->setAccessibleDescription(
        QStringLiteral("The picture, with the transformed square outlined in red."));
    F.PaintBox1->setAccessibleName(F.Label8->text());
    F.PaintBox1->setAccessibleDescription(
        QStringLiteral("The region inside the red outline, turned back onto the upright square."));
    Tie(F.PaintBox2, {F.Label1});
    Tie(F.PaintBox1, {F.Label8});
}

}  // namespace Affine

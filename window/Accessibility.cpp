#include "Accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "PaintBox.h"
#include "geometry/TrackBarRoles.h"
#include "TrackBar.h"

namespace Affine {

namespace {

// A track bar's value as the user reads it on screen: the number its label shows (1.00 is 1, not
// the position 10) and, as text, the label's own words with the regional decimal separator.
class TAccessibleTrackBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TAccessibleTrackBar(TTrackBar* Bar) : QAccessibleWidget(Bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Value && Bar()->ValueLabel)
            return Bar()->ValueLabel->text();
        return QAccessibleWidget::text(Kind);
    }
    QVariant currentValue() const override { return Shown(Bar()->value()); }
    void setCurrentValue(const QVariant& Value) override
    {
        Bar()->setValue(qRound(Value.toDouble() * PositionsPerUnit()));
    }
    QVariant maximumValue() const override { return Shown(Bar()->maximum()); }
    QVariant minimumValue() const override { return Shown(Bar()->minimum()); }
    QVariant minimumStepSize() const override { return Shown(Bar()->singleStep()); }

private:
    TTrackBar* Bar() const { return static_cast<TTrackBar*>(widget()); }
    // Positions a unit of the number shown (10 where the label shows tenths as 1.00).
    int PositionsPerUnit() const { return Bar()->Role ? Bar()->Role->PositionsPerUnit : 1; }
    QVariant Shown(int Positions) const
    {
        if (PositionsPerUnit() == 1)
            return Positions;
        return double(Positions) / PositionsPerUnit();
    }
};

// A paint box is a picture to assistive technology, not an empty client area; a track bar reads
// as its label does.
QAccessibleInterface* ProgramWidgets(const QString& ClassName, QObject* Object)
{
    if (!Object || !Object->isWidgetType())
        return nullptr;
    if (ClassName == QLatin1String("Affine::TPaintBox"))
        return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::Graphic);
    if (ClassName == QLatin1String("Affine::TTrackBar"))
        return new TAccessibleTrackBar(static_cast<TTrackBar*>(Object));
    return nullptr;
}

// Labels whose buddy is Target are announced as labelling it.
void Tie(QWidget* Target, std::initializer_list<QLabel*> Labels)
{
    for (QLabel* Label : Labels)
        Label->setBuddy(Target);
}

}  // namespace

void InstallAccessibleInterfaces()
{
    static const bool Installed = (QAccessible::installFactory(ProgramWidgets), true);
    Q_UNUSED(Installed);
}

void DescribeForScreenReaders(QWidget& Form)
{
    const auto Label = [&](const char* Name) { return Form.findChild<QLabel*>(QLatin1String(Name)); };
    const auto Bar = [&](const char* Name) { return Form.findChild<TTrackBar*>(QLatin1String(Name)); };
    const auto Box = [&](const char* Name) { return Form.findChild<TPaintBox*>(QLatin1String(Name)); };
    // A track bar is named by its caption (the heading over it first, where it has one), and reads
    // as the label that shows its value.
    for (const TTrackBarRole& Role : TrackBarRoles) {
        TTrackBar* TrackBar = Bar(Role.TrackBar);
        QString Name = Label(Role.Marker)->text();
        if (Role.Heading)
            Name = Label(Role.Heading)->text() + QLatin1Char(' ') + Name;
        TrackBar->setAccessibleName(Name);
        Tie(TrackBar, {Label(Role.Marker), TrackBar->ValueLabel});  // the label of its value, which it reads as
    }

    // A view is named by the caption its layout names (labelledBy); its description is the layout's.
    for (const char* Name : {"PaintBox2", "PaintBox1"}) {
        TPaintBox* View = Box(Name);
        QLabel* Caption = Label(View->property("labelledBy").toString().toLatin1().constData());
        View->setAccessibleName(Caption->text());
        Tie(View, {Caption});
    }
}

}  // namespace Affine

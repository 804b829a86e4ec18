// A rectangle that its owner paints: the paint event is handed to OnPaint with the box as sender.
#pragma once

#include <QWidget>

#include <functional>

namespace Affine {

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* Parent = nullptr);

    std::function<void(QObject* Sender)> OnPaint;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

}  // namespace Affine

// A rectangle that its owner paints in OnPaint, on the box's Canvas.
//
// Repaint() paints the box at once and paints nothing else: the handler draws straight into the
// window's buffer over the box's area, without erasing, and the area then goes to the screen.
// (QWidget::repaint() would first paint every other pending change of the window as well.)
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

namespace Affine {

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* Parent = nullptr);
    ~TPaintBox() override;

    std::function<void(QObject* Sender)> OnPaint;

    // The painter of the paint under way, in the box's own coordinates; valid inside OnPaint.
    QPainter& Canvas();
    // One block transfer of Image to the box's top-left corner, clipped to the box.
    void BlockTransfer(const QImage& Image);
    // Ends the paint's drawing early, so that another box can paint before OnPaint returns.
    void ReleaseCanvas();
    void Repaint();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void RunOnPaint();

    QPaintDevice* FDevice = nullptr;  // what Canvas() paints on during a paint
    QRect FArea;                      // the box's area on that device
    std::unique_ptr<QPainter> FCanvas;
    bool FDirect = false;             // painting straight into the window's buffer
};

}  // namespace Affine

#include "clickable_image.h"

#include <QMouseEvent>

TClickableImage::TClickableImage(QWidget* parent) : QLabel(parent) {}

void TClickableImage::mousePressEvent(QMouseEvent* event)
{
    fPressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

// A click is a press and a release of the left button, the release over
// the image: moving off the image before letting go cancels it.
void TClickableImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = fPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    fPressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

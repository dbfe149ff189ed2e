// An image that answers a mouse click, like a picture button.
#pragma once

#include <QLabel>

class TClickableImage : public QLabel {
    Q_OBJECT
public:
    explicit TClickableImage(QWidget* parent = nullptr);

signals:
    // The left button was pressed and released over the image.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool fPressed = false;
};

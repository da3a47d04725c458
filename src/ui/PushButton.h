#pragma once

#include <QPixmap>
#include <QPushButton>

// A title-bar button drawn from a strip of four state pictures (normal, hovered, pressed, unused);
// only the left mouse button clicks it.
class PushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PushButton(const QString &strip, QWidget *parent = nullptr);

    // 0 normal, 1 hovered, 2 pressed.
    int state() const { return m_state; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(int state);

    QPixmap m_strip;
    int m_width = 0;
    int m_height = 0;
    int m_state = 0;
    bool m_pressed = false;
};

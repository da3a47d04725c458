#include "ui/PushButton.h"

#include <QMouseEvent>
#include <QPainter>

PushButton::PushButton(const QString &strip, QWidget *parent) : QPushButton(parent), m_strip(strip)
{
    // A missing strip gives a button of no size, which simply does not show.
    m_width = m_strip.width() / 4;
    m_height = m_strip.height();
    setFixedSize(m_width, m_height);
    setCursor(Qt::ArrowCursor);
}

void PushButton::setState(int state)
{
    m_state = state;
    update();
}

void PushButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    setState(2);
    event->accept();
}

void PushButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The release reaches the button that took the press, wherever the pointer is now.
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    setState(1);
    event->accept();
    emit clicked(false);
}

void PushButton::enterEvent(QEnterEvent *event)
{
    setState(1);
    QPushButton::enterEvent(event);
}

void PushButton::leaveEvent(QEvent *event)
{
    setState(0);
    QPushButton::leaveEvent(event);
}

void PushButton::paintEvent(QPaintEvent *)
{
    if (m_strip.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_strip, QRect(m_state * m_width, 0, m_width, m_height));
}

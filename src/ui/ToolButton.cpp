#include "ui/ToolButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

ToolButton::ToolButton(const QString &picture, QWidget *parent, int height) : QWidget(parent)
{
    const QPixmap pixmap(picture);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setPixmap(pixmap);
    m_iconLabel->setFixedSize(pixmap.size());
    m_textLabel = new QLabel(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_iconLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_textLabel, 0, Qt::AlignHCenter);
    // Icon and caption must fit the fixed height (70 on the tool bar).
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);

    // The highlight colour stays in the palette and only its opacity changes with the mouse; paintEvent fills
    // it as a rounded shape, so the plain rectangular auto-fill stays off.
    setAutoFillBackground(false);
    setHighlight(0);
    setFixedHeight(height);
}

void ToolButton::setText(const QString &text)
{
    m_textLabel->setText(text);
}

QString ToolButton::text() const
{
    return m_textLabel->text();
}

void ToolButton::setHighlight(int alpha)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 193, 37, alpha));
    setPalette(palette);
    update();
}

void ToolButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    setHighlight(180);
    event->accept();
}

void ToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed)
        return;
    m_pressed = false;
    setHighlight(120);
    emit myToolClicked();
}

void ToolButton::enterEvent(QEnterEvent *event)
{
    setHighlight(120);
    QWidget::enterEvent(event);
}

void ToolButton::leaveEvent(QEvent *event)
{
    setHighlight(0);
    QWidget::leaveEvent(event);
}

void ToolButton::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(shape, palette().color(QPalette::Window));
}

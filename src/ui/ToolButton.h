#pragma once

#include <QWidget>

class QLabel;

// An image button with a caption below, as on the tool bar: highlighted while hovered or pressed.
class ToolButton : public QWidget
{
    Q_OBJECT

public:
    ToolButton(const QString &picture, QWidget *parent = nullptr, int height = 70);

    void setText(const QString &text);
    QString text() const;

signals:
    void myToolClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHighlight(int alpha);

    QLabel *m_iconLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    bool m_pressed = false;
};

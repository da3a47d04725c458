#pragma once

#include <QWidget>

class PushButton;
class QLabel;

// The main window's own thin title bar: the title text, a minimize and a close button.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;

    PushButton *minButton() const { return m_minButton; }
    PushButton *closeButton() const { return m_closeButton; }

signals:
    void sigShowMin();
    // The close button: the main window decides whether that ends the program or hides it in the tray.
    void sigClose();

private:
    QLabel *m_titleLabel = nullptr;
    PushButton *m_minButton = nullptr;
    PushButton *m_closeButton = nullptr;
};

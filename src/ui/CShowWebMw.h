#pragma once

#include <QWidget>

// The program's frameless, full-screen main window; its constructor runs the start-up steps that need it.
class CShowWebMw : public QWidget
{
    Q_OBJECT

public:
    explicit CShowWebMw(QWidget *parent = nullptr);

    // False when a start-up step failed and the process must end with −1.
    bool started() const { return m_started; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    bool m_started = false;
    int m_positionTimer = 0;
};

#include "ui/CShowWebMw.h"

#include "core/CCommonFun.h"
#include "core/CConfig.h"

#include <QTimerEvent>

CShowWebMw::CShowWebMw(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setWindowFlags(Qt::FramelessWindowHint);
    G_COMMONFUN->setBackgroundColor(this);

    if (!G_COMMONFUN->createConfig())
        return;
    G_COMMONFUN->openFolderAccess();
    if (!G_COMMONFUN->openDatabase())
        return;
    G_COMMONFUN->purgeOldRecords();

    setWindowTitle(CConfig::ms_title);
    m_positionTimer = startTimer(500);
    m_started = true;
}

void CShowWebMw::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_positionTimer)
        QWidget::timerEvent(event);
}

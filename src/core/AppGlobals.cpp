#include "core/AppGlobals.h"

#include <QTime>

QString G_EXENAME;
int G_SCREENWIDTH = 0;
int G_SCREENHEIGHT = 0;
QRandomGenerator G_RANDOM;

quint32 secondsSinceMidnight()
{
    return static_cast<quint32>(QTime(0, 0).secsTo(QTime::currentTime()));
}

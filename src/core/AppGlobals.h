#pragma once

#include <QRandomGenerator>
#include <QString>

// Process-wide values set once at start-up on the GUI thread, read-only afterwards.
extern QString G_EXENAME; // the executable's file name, compared with the foreground process
extern int G_SCREENWIDTH; // whole desktop, all screens
extern int G_SCREENHEIGHT;
extern QRandomGenerator G_RANDOM; // seeded with the seconds since midnight

// The seed start-up uses: whole seconds from midnight to the current local time.
quint32 secondsSinceMidnight();

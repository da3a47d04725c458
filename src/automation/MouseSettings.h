#pragma once

#include "core/Settings.h"

#include <QMetaType>
#include <QPoint>
#include <QString>

// The settings one request of the mouse-action worker works with, taken on the GUI thread when the request is
// made, so that the worker never reads settings the GUI thread may be rewriting.
struct MouseSettings
{
    QString windowTitle; // finds the program's own window, in front and for clicks
    QString executable;  // the program's executable file name, compared with the process in front
    int clickMode = 0;   // 0: clicks into the own window, 1: the real pointer, else none
    int threshold = 0;   // the PNG size change that counts as a change
    int longestWait = 0; // the tries a wait after a click makes beyond the first, a second apart
    QPoint apply;
    QPoint submit;
    QPoint close;

    // The click settings of these settings; GUI thread only.
    static MouseSettings from(const Settings &settings);
};

Q_DECLARE_METATYPE(MouseSettings)

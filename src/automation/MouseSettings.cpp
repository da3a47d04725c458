#include "automation/MouseSettings.h"

#include <QCoreApplication>
#include <QFileInfo>

MouseSettings MouseSettings::from(const Settings &from)
{
    const SettingsValues &values = from.values();
    MouseSettings settings;
    settings.windowTitle = values.windowTitle;
    settings.executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    settings.clickMode = values.clickMode;
    settings.threshold = values.applyChangeThreshold;
    settings.longestWait = values.clickWaitSeconds;
    settings.apply = from.applyButton();
    settings.submit = from.submitButton();
    settings.close = from.closeButton();
    return settings;
}

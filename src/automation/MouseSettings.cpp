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
    settings.apply = QPoint(values.applyX, values.applyY);
    settings.submit = QPoint(values.submitX, values.submitY);
    settings.close = QPoint(values.closeX, values.closeY);
    return settings;
}

bool MouseSettings::dependsOn(Settings::Field field)
{
    using Field = Settings::Field;
    switch (field) {
    case Field::windowTitle:
    case Field::clickMode:
    case Field::applyChangeThreshold:
    case Field::clickWaitSeconds:
    case Field::applyX:
    case Field::applyY:
    case Field::submitX:
    case Field::submitY:
    case Field::closeX:
    case Field::closeY:
        return true;
    default:
        return false;
    }
}

#include "automation/MouseSettings.h"

#include "core/CConfig.h"

MouseSettings MouseSettings::fromConfig()
{
    MouseSettings settings;
    settings.windowTitle = CConfig::ms_title;
    settings.clickMode = CConfig::ms_showcursor;
    settings.threshold = CConfig::ms_shendiff;
    settings.longestWait = CConfig::ms_waitwin;
    settings.apply = QPoint(CConfig::ms_main_x, CConfig::ms_main_y);
    settings.submit = QPoint(CConfig::ms_tibtn_x, CConfig::ms_tibtn_y);
    settings.close = QPoint(CConfig::ms_ticlose_x, CConfig::ms_ticlose_y);
    return settings;
}

#include "web/AutoLogin.h"

#include "core/CConfig.h"
#include "web/PageScripts.h"
#include "web/WebWait.h"

#include <QDebug>
#include <QPointer>
#include <QWebEnginePage>

int AutoLogin::autoLogin(const QString &addressText, QWebEnginePage *page)
{
    if (CConfig::ms_autologin != 1 || addressText != CConfig::ms_lurl || !page)
        return 0;
    QPointer<QWebEnginePage> guard(page);
    WebWait::runScript(page, PageScripts::setFieldValue(kUserId, CConfig::ms_lguser));
    if (!guard)
        return 0;
    WebWait::runScript(page, PageScripts::setFieldValue(kPasswordId, CConfig::ms_lgpasswd));
    if (!guard)
        return 0;
    const int buttons = WebWait::runScript(page, PageScripts::countSubmitButtons(kSubmitSelector)).toInt();
    if (!guard)
        return 0;
    for (int i = 0; i < buttons; ++i)
        qDebug() << "autologin";
    // Not waited for: the click replaces the page, and then the script's result never comes. A wait for it would
    // hold every later wait of this page (the next page's handlers run inside it) until its time limit.
    if (buttons > 0)
        page->runJavaScript(PageScripts::clickSubmitButtons(kSubmitSelector));
    return buttons;
}

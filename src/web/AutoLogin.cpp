#include "web/AutoLogin.h"

#include "core/CConfig.h"
#include "core/WebAddress.h"
#include "web/PageScripts.h"
#include "web/WebWait.h"

#include <QDebug>
#include <QPointer>
#include <QWebEnginePage>

namespace {

// The script for the page as it is now, or empty when the page is not the login page (any more).
QString forLoginPage(const QPointer<QWebEnginePage> &page, const QString &script)
{
    if (!page)
        return {};
    const QUrl address = page->url();
    if (!WebAddress::isLoginPage(address, QUrl(CConfig::ms_lurl)))
        return {};
    // Checked once more where it runs: the page may be replaced between this check and the script.
    const QString originAndPath =
        address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    return PageScripts::onlyAt(originAndPath, script);
}

} // namespace

int AutoLogin::autoLogin(const QString &addressText, QWebEnginePage *page)
{
    if (CConfig::ms_autologin != 1 || addressText != CConfig::ms_lurl || !page)
        return 0;
    // The page's own address decides, read again before every script: a wait below may let it move on.
    const QPointer<QWebEnginePage> guard(page);
    QString script = forLoginPage(guard, PageScripts::setFieldValue(kUserId, CConfig::ms_lguser));
    if (script.isEmpty())
        return 0;
    WebWait::runScript(page, script);
    script = forLoginPage(guard, PageScripts::setFieldValue(kPasswordId, CConfig::ms_lgpasswd));
    if (script.isEmpty())
        return 0;
    WebWait::runScript(page, script);
    script = forLoginPage(guard, PageScripts::countSubmitButtons(kSubmitSelector));
    if (script.isEmpty())
        return 0;
    const int buttons = WebWait::runScript(page, script).toInt();
    script = forLoginPage(guard, PageScripts::clickSubmitButtons(kSubmitSelector));
    if (buttons <= 0 || script.isEmpty())
        return 0;
    for (int i = 0; i < buttons; ++i)
        qDebug() << "autologin";
    // Not waited for: the click replaces the page, and then the script's result never comes. A wait for it would
    // hold every later wait of this page (the next page's handlers run inside it) until its time limit.
    page->runJavaScript(script);
    return buttons;
}

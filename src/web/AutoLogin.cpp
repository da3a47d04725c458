#include "web/AutoLogin.h"

#include "core/Settings.h"
#include "core/WebAddress.h"
#include "web/PageCalls.h"
#include "web/PageScripts.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

namespace {

// The script for the page as it is now, or empty when the page is not the login page (any more).
QString forLoginPage(const QPointer<QWebEnginePage> &page, const QUrl &loginPage, const QString &script)
{
    if (!page)
        return {};
    const QUrl address = page->url();
    if (!WebAddress::isLoginPage(address, loginPage))
        return {};
    // Checked once more where it runs: the page may be replaced between this check and the script.
    const QString originAndPath =
        address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    return PageScripts::onlyAt(originAndPath, script);
}

} // namespace

void AutoLogin::autoLogin(const Settings &settings, const QString &addressText, QWebEnginePage *page,
                          std::function<void(int pressed)> done)
{
    if (!page)
        return;
    if (settings.autoLogin() != 1 || addressText != settings.loginPage()) {
        QTimer::singleShot(0, page, [done = std::move(done)] { done(0); });
        return;
    }
    // The page's own address decides, read again before every script: the page may move on between them.
    const QPointer<QWebEnginePage> guard(page);
    const QUrl loginPage(settings.loginPage());
    const QString userScript =
        forLoginPage(guard, loginPage, PageScripts::setFieldValue(kUserId, settings.loginUser()));
    if (userScript.isEmpty()) {
        QTimer::singleShot(0, page, [done = std::move(done)] { done(0); });
        return;
    }
    // The scripts run in the order they are sent; the count's result comes after the two fields are set.
    page->runJavaScript(userScript);
    const QString passwordScript =
        forLoginPage(guard, loginPage, PageScripts::setFieldValue(kPasswordId, settings.loginPassword()));
    if (!passwordScript.isEmpty())
        page->runJavaScript(passwordScript);
    const QString countScript = forLoginPage(guard, loginPage, PageScripts::countSubmitButtons(kSubmitSelector));
    if (passwordScript.isEmpty() || countScript.isEmpty()) {
        QTimer::singleShot(0, page, [done = std::move(done)] { done(0); });
        return;
    }
    PageCalls::runScript(
        page, countScript, page,
        [guard, loginPage, done = std::move(done)](bool, const QVariant &count) {
            const int buttons = count.toInt();
            const QString script = forLoginPage(guard, loginPage, PageScripts::clickSubmitButtons(kSubmitSelector));
            if (buttons <= 0 || script.isEmpty()) {
                done(0);
                return;
            }
            for (int i = 0; i < buttons; ++i)
                qDebug() << "autologin";
            // Not waited for: the click replaces the page, and then the script's result never comes.
            guard->runJavaScript(script);
            done(buttons);
        },
        settings.timeLimitMs());
}

#pragma once

#include <QString>

#include <functional>

class QWebEnginePage;
class Settings;

// Fills the saved account into the marketplace's login form and presses its login button.
class AutoLogin
{
public:
    static inline const QString kUserId = QStringLiteral("TPL_username_1");
    static inline const QString kPasswordId = QStringLiteral("TPL_password_1");
    static inline const QString kSubmitSelector = QStringLiteral("button[id=J_SubmitStatic]");

    // Acts only when automatic login is on in the settings, the address text is exactly the login page address and
    // the page's own address is the login page (WebAddress::isLoginPage). Hands the number of login buttons pressed
    // to done, from the event loop; nothing comes when the page goes meanwhile. The password is never logged.
    static void autoLogin(const Settings &settings, const QString &addressText, QWebEnginePage *page,
                          std::function<void(int pressed)> done);
};

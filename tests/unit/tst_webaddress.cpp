#include "core/WebAddress.h"
#include "platform/fake/FakePlatform.h"
#include "widget/CommonServices.h"

#include <QTest>
#include <QUrl>

// The address rules: which page is the login page, and what may leave the program for the desktop.
class TestWebAddress : public QObject
{
    Q_OBJECT

private slots:
    void loginPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("isLogin");
        const QString login = QStringLiteral("https://login.example.com/member/login.jhtml");
        QTest::newRow("same address") << login << login << true;
        QTest::newRow("query and fragment differ") << login + QStringLiteral("?r=1#top") << login << true;
        QTest::newRow("default port written out")
            << QStringLiteral("https://login.example.com:443/member/login.jhtml") << login << true;
        QTest::newRow("host in capitals")
            << QStringLiteral("https://LOGIN.example.com/member/login.jhtml") << login << true;
        QTest::newRow("other host") << QStringLiteral("https://evil.example.net/member/login.jhtml") << login << false;
        QTest::newRow("sub-domain") << QStringLiteral("https://a.login.example.com/member/login.jhtml") << login
                                    << false;
        QTest::newRow("other port") << QStringLiteral("https://login.example.com:8443/member/login.jhtml") << login
                                    << false;
        QTest::newRow("other path") << QStringLiteral("https://login.example.com/member/login.jhtml/x") << login
                                    << false;
        QTest::newRow("plain http page") << QStringLiteral("http://login.example.com/member/login.jhtml") << login
                                         << false;
        const QString plain = QStringLiteral("http://login.example.com/member/login.jhtml");
        QTest::newRow("plain http login off this machine") << plain << plain << false;
        QTest::newRow("plain http on 127.0.0.1")
            << QStringLiteral("http://127.0.0.1:8080/login") << QStringLiteral("http://127.0.0.1:8080/login") << true;
        QTest::newRow("plain http on localhost")
            << QStringLiteral("http://localhost/") << QStringLiteral("http://localhost") << true;
        QTest::newRow("plain http on ::1")
            << QStringLiteral("http://[::1]:81/l") << QStringLiteral("http://[::1]:81/l") << true;
        QTest::newRow("file page") << QStringLiteral("file:///member/login.jhtml")
                                   << QStringLiteral("file:///member/login.jhtml") << false;
        QTest::newRow("no login address") << login << QString() << false;
    }
    void loginPage()
    {
        QFETCH(QString, page);
        QFETCH(QString, login);
        QFETCH(bool, isLogin);
        QCOMPARE(WebAddress::isLoginPage(QUrl(page), QUrl(login)), isLogin);
    }

    void onlyWebAddressesGoToTheDesktop_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << QStringLiteral("http://www.example.com/help.htm") << true;
        QTest::newRow("https") << QStringLiteral("https://www.example.com/") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,x") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("mailto") << QStringLiteral("mailto:a@example.com") << false;
        QTest::newRow("other scheme") << QStringLiteral("smb://host/share") << false;
        QTest::newRow("no scheme") << QStringLiteral("www.example.com") << false;
        QTest::newRow("http without host") << QStringLiteral("http:///path") << false;
    }
    void onlyWebAddressesGoToTheDesktop()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        FakePlatform platform;
        CommonServices common(platform);
        QCOMPARE(common.openAddress(QUrl(address)), opened);
        QCOMPARE(platform.calls().contains(QStringLiteral("open ") + QUrl(address).toString()), opened);
    }
};

QTEST_GUILESS_MAIN(TestWebAddress)
#include "tst_webaddress.moc"

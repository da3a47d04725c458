#include "LogCapture.h"
#include "PageWait.h"

#include "web/PageCalls.h"
#include "web/WebPage.h"

#include <QGuiApplication>
#include <QTest>
#include <QWebEngineProfile>

#include <memory>

namespace {

// A page of ours on a profile of its own, showing a blank document from the origin given.
struct PermissionPage
{
    explicit PermissionPage(const QUrl &origin)
        : profile(std::make_unique<QWebEngineProfile>()), page(std::make_unique<WebPage>(profile.get()))
    {
        loaded = PageWait::setHtml(page.get(), QStringLiteral("<html><body>permissions</body></html>"), origin);
    }
    // The answer the page's script got; empty while it has none.
    QString answer() { return PageWait::runScript(page.get(), QStringLiteral("window.answer || ''")).toString(); }
    void ask(const QString &request)
    {
        PageWait::runScript(page.get(), QStringLiteral("window.answer = ''; ") + request + QStringLiteral("; 1"));
    }

    std::unique_ptr<QWebEngineProfile> profile;
    // After the profile, so that it goes first: the other order crashes.
    std::unique_ptr<WebPage> page;
    bool loaded = false;
};

} // namespace

// Whatever a page asks permission for is denied at once, the page hears so, and the log tells it once per kind and
// origin.
class TestWebPermissions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LogCapture::install(); }

    void deniedToThePage_data()
    {
        QTest::addColumn<QString>("request"); // a script that puts what the page was told into window.answer
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("kind"); // the kind of the log line; none when no request reaches the page policy

        QTest::newRow("notifications") << "Notification.requestPermission().then(function(p) { window.answer = p; })"
                                       << "denied"
                                       << "notifications";
        // Turned off in the page's settings, so the engine refuses it before asking.
        QTest::newRow("screen capture")
            << "navigator.mediaDevices.getDisplayMedia({video: true}).then(function() { window.answer = 'granted'; },"
               " function(e) { window.answer = e.name; })"
            << "NotAllowedError" << QString();
    }
    void deniedToThePage()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        QFETCH(QString, kind);
        LogCapture::clear();
        const QString line = QStringLiteral("permission denied: ") + kind;
        const int once = kind.isEmpty() ? 0 : 1;

        PermissionPage first(QUrl(QStringLiteral("http://127.0.0.1:8123/first.html?q=1")));
        QVERIFY(first.loaded);
        first.ask(request);
        QTRY_COMPARE(first.answer(), answer);
        // The origin alone, no path or query.
        QCOMPARE(LogCapture::count(line + QStringLiteral(" http://127.0.0.1:8123")), once);
        QCOMPARE(LogCapture::count(QStringLiteral("first.html")), 0);

        // Asked again, by this page or another of the same origin: denied again, not logged again.
        first.ask(request);
        QTRY_COMPARE(first.answer(), answer);
        PermissionPage again(QUrl(QStringLiteral("http://127.0.0.1:8123/other.html")));
        QVERIFY(again.loaded);
        again.ask(request);
        QTRY_COMPARE(again.answer(), answer);
        QCOMPARE(LogCapture::count(QStringLiteral("permission denied:")), once);

        // Another origin has its line.
        PermissionPage other(QUrl(QStringLiteral("http://localhost:8124/")));
        QVERIFY(other.loaded);
        other.ask(request);
        QTRY_COMPARE(other.answer(), answer);
        QCOMPARE(LogCapture::count(line + QStringLiteral(" http://localhost:8124")), once);
        QCOMPARE(LogCapture::count(QStringLiteral("permission denied:")), 2 * once);
    }
};

QTEST_MAIN(TestWebPermissions)
#include "tst_webpermissions.moc"

#include "model/LoggedInAccount.h"
#include "web/PageRecognition.h"
#include "web/PageSourceLibrary.h"

#include "core/ProgramFolder.h"

#include <QFile>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using Kind = PageRecognition::PageKind;

namespace {

// Asks the page-source library and waits for its answer, which comes within the call's limit.
QString fetchSource(const QString &address, int limitMs = -1)
{
    QObject context;
    std::optional<QString> page;
    PageSourceLibrary::fetchSource(
        address, &context, [&page](const QString &source) { page = source; }, limitMs);
    if (!QTest::qWaitFor([&page] { return page.has_value(); }, (limitMs > 0 ? limitMs : 30000) + 10000))
        qWarning("no answer in time");
    return page.value_or(QStringLiteral("(no answer)"));
}

} // namespace

// Markers, the login-name capture and the page-source library's guard.
class TestPageRecognition : public QObject
{
    Q_OBJECT

private slots:
    void recognise_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<Kind>("kind");
        const QString open = QStringLiteral("<span class=\"second\">免费提供</span>");
        QTest::newRow("logged in") << QStringLiteral("<a>我的收货地址</a>") << Kind::LoggedIn;
        QTest::newRow("logged in wins over applied") << QStringLiteral("我的收货地址 您已提交申请") << Kind::LoggedIn;
        QTest::newRow("applied") << QString(open + QStringLiteral("您已提交申请")) << Kind::ClosedOrApplied;
        QTest::newRow("results out, even when open")
            << QString(open + QStringLiteral("12人获得该试用品")) << Kind::ClosedOrApplied;
        QTest::newRow("closed") << QStringLiteral("申请已结束，名单审核中") << Kind::ClosedOrApplied;
        QTest::newRow("open trial") << open << Kind::OpenTrial;
        QTest::newRow("marker needs both quotes") << QStringLiteral("second>免费提供") << Kind::Other;
        QTest::newRow("list page") << QStringLiteral("正在进行 近期预告 试用报告") << Kind::Other;
    }
    void recognise()
    {
        QFETCH(QString, html);
        QFETCH(Kind, kind);
        QCOMPARE(PageRecognition::recognise(html), kind);
    }

    void titleAndPersonalData()
    {
        QCOMPARE(PageRecognition::trialTitle(QStringLiteral("<span class=\"current\">旗舰 试用装</span>")),
                 QStringLiteral("旗舰 试用装"));
        QCOMPARE(PageRecognition::trialTitle(QStringLiteral("<span>none</span>")), QString());
        QVERIFY(PageRecognition::needsPersonalData(QStringLiteral("试驾申请：请输入短信验证码")));
        QVERIFY(!PageRecognition::needsPersonalData(QStringLiteral("试驾申请")));
        QVERIFY(!PageRecognition::needsPersonalData(QStringLiteral("验证码")));
    }

    void challengePage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<bool>("challenge");
        const QString slider = QStringLiteral("<div id=\"nc\"><span>请按住滑块，拖动到最右边</span></div>");
        const QString marks = QStringLiteral("请按住滑块|拖动到最右边|请完成安全验证");
        QTest::newRow("slider panel") << slider << marks << true;
        QTest::newRow("any one of the texts") << QStringLiteral("<p>请完成安全验证后继续访问</p>") << marks << true;
        QTest::newRow("list page") << QStringLiteral("正在进行 近期预告 试用报告") << marks << false;
        QTest::newRow("trial page asking for a code")
            << QStringLiteral("所有会员都可以免费申请 试驾申请：请输入短信验证码") << marks << false;
        QTest::newRow("empty setting turns the check off") << slider << QString() << false;
        QTest::newRow("only separators") << slider << QStringLiteral("||") << false;
        QTest::newRow("empty and blank pieces are ignored")
            << QStringLiteral("<p> </p>") << QStringLiteral("|请按住滑块| ||") << false;
        QTest::newRow("empty pieces around a text") << slider << QStringLiteral("||拖动到最右边|") << true;
        QTest::newRow("pieces are trimmed") << slider << QStringLiteral(" 请按住滑块 | x") << true;
        QTest::newRow("case-sensitive") << QStringLiteral("Slide To Verify") << QStringLiteral("slide to verify")
                                        << false;
        QTest::newRow("a text of the user's own")
            << QStringLiteral("<h1>访问受限</h1>") << QStringLiteral("访问受限") << true;
    }
    void challengePage()
    {
        QFETCH(QString, html);
        QFETCH(QString, marks);
        QFETCH(bool, challenge);
        QCOMPARE(PageRecognition::isChallengePage(html, marks), challenge);
    }

    void captureLoginNameOncePerRun()
    {
        LoggedInAccount account;
        QNetworkCookieJar jar;
        const QUrl address(QStringLiteral("http://127.0.0.1:8080/my_taobao.htm"));
        QList<QNetworkCookie> cookies{QNetworkCookie("other", "x"), QNetworkCookie("lgc", QByteArray("小明"))};
        jar.setCookiesFromUrl(cookies, address);
        QVERIFY(account.take(PageRecognition::loginName(jar, address)));
        QCOMPARE(account.name(), QStringLiteral("小明"));

        // A later login cookie does not replace the captured name.
        jar.setCookiesFromUrl({QNetworkCookie("lgc", "second")}, address);
        QVERIFY(!account.take(PageRecognition::loginName(jar, address)));
        QCOMPARE(account.name(), QStringLiteral("小明"));

        // Bytes that are not UTF-8 still give a name, never a crash.
        QNetworkCookieJar gbkJar;
        gbkJar.setCookiesFromUrl({QNetworkCookie("lgc", QByteArray("\xd0\xa1\xc3\xf7"))}, address);
        QVERIFY(!PageRecognition::loginName(gbkJar, address).isEmpty());

        // No cookie for the address: the name stays empty.
        QVERIFY(PageRecognition::loginName(jar, QUrl(QStringLiteral("http://127.0.0.9/"))).isEmpty());
        LoggedInAccount nobody;
        QVERIFY(!nobody.take(PageRecognition::loginName(jar, QUrl(QStringLiteral("http://127.0.0.9/")))));
        QVERIFY(nobody.name().isEmpty());
    }

    void libraryGuard()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("libgsourc.so"));
        QString why;
        QVERIFY(!PageSourceLibrary::isSafeToLoad(path, &why));
        QCOMPARE(why, QStringLiteral("missing"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(PageSourceLibrary::isSafeToLoad(path));

        QVERIFY(file.setPermissions(file.permissions() | QFile::WriteOther));
        QVERIFY(!PageSourceLibrary::isSafeToLoad(path, &why));
        QCOMPARE(why, QStringLiteral("writable by group or others"));
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup));
        QVERIFY(!PageSourceLibrary::isSafeToLoad(path));

        const QString link = dir.filePath(QStringLiteral("link.so"));
        QVERIFY(QFile::link(path, link));
        QVERIFY(!PageSourceLibrary::isSafeToLoad(link, &why));
        QCOMPARE(why, QStringLiteral("not a regular file"));
    }

    void libraryMissingOrBroken()
    {
        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        QCOMPARE(fetchSource(QStringLiteral("http://127.0.0.2/item.htm")), QString());

        // A file that is not a library loads nothing and gives an empty text.
        QFile file(dir.filePath(PageSourceLibrary::fileName()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("garbage");
        file.close();
        QCOMPARE(fetchSource(QStringLiteral("http://127.0.0.2/item.htm")), QString());

        // So do libraries without get_source and with a null result.
        for (const char *name : {"libgsourc_nosymbol.so", "libgsourc_null.so"}) {
            QFile::remove(file.fileName());
            QVERIFY(QFile::copy(QStringLiteral(QF_BIN_DIR "/") + QLatin1String(name), file.fileName()));
            QVERIFY(QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QCOMPARE(fetchSource(QStringLiteral("http://127.0.0.2/item.htm")), QString());
        }
    }

    // Last: the call it abandons never returns, and this process must still end as usual.
    void libraryThatNeverAnswersDoesNotFreezeTheWindow()
    {
        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        const QString path = dir.filePath(PageSourceLibrary::fileName());
        QVERIFY(QFile::copy(QStringLiteral(QF_BIN_DIR "/libgsourc_hang.so"), path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString address = QStringLiteral("http://127.0.0.2/item.htm");

        // The window's timers keep firing while the library is asked, and the lookup ends at its limit as when
        // the library gives nothing.
        int ticks = 0;
        QTimer window;
        connect(&window, &QTimer::timeout, this, [&ticks] { ++ticks; });
        window.start(5);
        QCOMPARE(fetchSource(address, 300), QString());
        QVERIFY(ticks > 0);

        // While that call still hangs, no second one is started: the next lookup goes on at once, far before its
        // limit (a call made anyway would keep this test waiting until the test runner gives up).
        QCOMPARE(fetchSource(address, 24 * 3600 * 1000), QString());
    }
};

QTEST_GUILESS_MAIN(TestPageRecognition)
#include "tst_pagerecognition.moc"

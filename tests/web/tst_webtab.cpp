#include "LogCapture.h"
#include "PageWait.h"
#include "TrialSimProcess.h"

#include "core/Settings.h"
#include "core/WebAddress.h"
#include "model/LoginAttempts.h"
#include "modes/WebTab.h"
#include "platform/fake/FakePlatform.h"
#include "text/ConsoleLine.h"
#include "text/ScriptLiteral.h"
#include "web/AutoLogin.h"
#include "web/HiddenPageLoader.h"
#include "web/MemoryCookieJar.h"
#include "web/PageCalls.h"
#include "web/PageFetch.h"
#include "web/PageRecognition.h"
#include "web/PageScripts.h"
#include "web/WebPage.h"
#include "widget/CommonServices.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QNetworkCookie>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <memory>

using Kind = PageRecognition::PageKind;

namespace {

// A web tab as the trial tabs build it, with its page operations opened up for the test.
class TestTab : public WebTab
{
public:
    TestTab(Settings &settings, CommonServices &common) : WebTab(settings, common) {}
    using WebTab::captureLoginName;
    using WebTab::goBack;
    using WebTab::loadPage;

    QList<bool> finished;

    // Loads and waits for this load's slotFinishWeb.
    bool loadAndWait(const QUrl &url)
    {
        QSignalSpy spy(webPage(), &QWebEnginePage::loadFinished);
        webView()->load(url);
        return spy.wait(30000) && spy.last().at(0).toBool();
    }
    QVariant script(const QString &text) { return PageWait::runScript(webPage(), text); }
    QString pageHtml() { return PageWait::toHtml(webPage()); }
    // Writes the answer and waits for its script.
    void writeAnswer(const QString &answer)
    {
        bool written = false;
        WebTab::writeAnswer(answer, [&written] { written = true; });
        if (!QTest::qWaitFor([&written] { return written; }, settings().timeLimitMs() + 10000))
            qWarning("no answer in time");
    }
    // The automatic login on the page shown, as a finished load of it calls it; -1 when it did not end.
    int autoLogin(const QString &addressText)
    {
        int pressed = -1;
        WebTab::autoLogin(addressText, LoadedPage{0, webView()->url(), pageHtml(), false},
                          [&pressed](int buttons) { pressed = buttons; });
        if (!QTest::qWaitFor([&pressed] { return pressed >= 0; }, settings().timeLimitMs() + 10000))
            qWarning("no answer in time");
        return pressed;
    }

protected:
    void slotFinishWeb(bool ok) override { finished << ok; }
};

QString fixture(const QString &name)
{
    QFile file(QStringLiteral(QF_FIXTURES_DIR "/web/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool setFixture(TestTab &tab, const QString &name,
                const QUrl &base = QUrl(QStringLiteral("http://127.0.0.1/forms.html")))
{
    return PageWait::setHtml(tab.webPage(), fixture(name), base);
}

// A name that is no loopback host; the engine resolves it to the simulator (see main below).
const QString kNamedHost = QStringLiteral("trial.example");

} // namespace

// The web tab base against the simulator: progress, recognition, links and windows, certificates,
// the login flows with separate sessions, and scripts that write texts literally.
using Field = Settings::Field;

class TestWebTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_sim = std::make_unique<TrialSimProcess>();
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        m_settings = std::make_unique<Settings>(m_home.path(), m_platform);
    }
    void cleanupTestCase() { m_sim.reset(); }

    void progressTexts_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("text");
        const QString other = QStringLiteral("<font size=5>正在查找答案...</font>");
        QTest::newRow("0 loading") << 0 << WebTab::kLoadingText;
        QTest::newRow("19 loading") << 19 << WebTab::kLoadingText;
        QTest::newRow("20 keeps") << 20 << other;
        QTest::newRow("99 keeps") << 99 << other;
        QTest::newRow("100 loaded") << 100 << WebTab::kLoadedText;
    }
    void progressTexts()
    {
        QFETCH(int, progress);
        QFETCH(QString, text);
        TestTab tab(*m_settings, m_common);
        QLabel tip;
        tip.setText(QStringLiteral("<font size=5>正在查找答案...</font>"));
        tab.setTipLabel(&tip);
        tab.slotUrlProgress(progress);
        QCOMPARE(tip.text(), text);
        QCOMPARE(tab.progressBar()->value(), progress);

        // Without a tip label only the bar moves.
        TestTab bare(*m_settings, m_common);
        bare.slotUrlProgress(progress);
        QCOMPARE(bare.progressBar()->value(), progress);
    }

    void recognition_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("login page") << SimPagesPath::login() << Kind::Other << QString();
        QTest::newRow("list page") << QStringLiteral("/list.htm") << Kind::Other << QString();
        for (const char *state : {"open", "applied", "results", "closed", "personal", "report", "foreign-link"}) {
            const QJsonObject trial = m_sim->trialWith(QStringLiteral("state"), QLatin1String(state), QString());
            const Kind kind =
                QByteArray(state) == "applied" || QByteArray(state) == "results" || QByteArray(state) == "closed"
                    ? Kind::ClosedOrApplied
                    : Kind::OpenTrial;
            QTest::newRow(state) << QUrl(trial.value(QStringLiteral("url")).toString())
                                        .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                                 << kind << trial.value(QStringLiteral("title")).toString();
        }
    }
    void recognition()
    {
        QFETCH(QString, path);
        QFETCH(Kind, kind);
        QFETCH(QString, title);
        TestTab tab(*m_settings, m_common);
        QVERIFY(tab.loadAndWait(QUrl(m_sim->base() + path)));
        QCOMPARE(tab.finished, QList<bool>{true});
        const QString html = tab.pageHtml();
        QCOMPARE(PageRecognition::recognise(html), kind);
        if (kind != Kind::Other)
            QCOMPARE(PageRecognition::trialTitle(html), title);
    }

    // A clicked link is followed in the view as one load; a new window's address is loaded into the view instead.
    void linksAndNewWindowsStayInTheView_data()
    {
        QTest::addColumn<QString>("link"); // the link whose address the view ends on
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("newWindow");
        QTest::newRow("link") << QStringLiteral("#hd a") << QStringLiteral("document.querySelector('#hd a').click();")
                              << false;
        QTest::newRow("link with target _blank")
            << QStringLiteral("a[target=_blank]")
            << QStringLiteral("document.querySelector('a[target=_blank]').click();") << true;
        QTest::newRow("window.open") << QStringLiteral("a[target=_blank]")
                                     << QStringLiteral("window.open(document.querySelector('a[target=_blank]').href);")
                                     << true;
    }
    void linksAndNewWindowsStayInTheView()
    {
        QFETCH(QString, link);
        QFETCH(QString, script);
        QFETCH(bool, newWindow);
        const QJsonObject trial = m_sim->trialWith(QStringLiteral("shape"), QStringLiteral("plain"));
        TestTab tab(*m_settings, m_common);
        QVERIFY(tab.loadAndWait(QUrl(trial.value(QStringLiteral("url")).toString())));
        const QUrl address(tab.script(QStringLiteral("document.querySelector('%1').href").arg(link)).toString());
        QVERIFY(address.isValid() && !address.isEmpty());
        QSignalSpy clicked(tab.webPage(), &WebPage::sigLinkClicked);
        QSignalSpy windows(tab.webPage(), &WebPage::sigWindowRequested);
        tab.finished.clear();
        tab.script(script);
        QTRY_VERIFY_WITH_TIMEOUT(!tab.finished.isEmpty(), 30000);
        // One load that succeeds: no navigation of the page's is refused and started again.
        QCOMPARE(tab.finished, QList<bool>{true});
        QCOMPARE(clicked.size(), newWindow ? 0 : 1);
        QCOMPARE(windows.size(), newWindow ? 1 : 0);
        QCOMPARE(tab.webView()->url(), address);
    }

    // Qt WebEngine reports no load for a navigation that changes only the fragment; the tab handles its own such
    // navigations as one finished load each, a real load still counts once, and the page's own address changes (a
    // fragment, pushState, replaceState) not at all.
    void fragmentOnlyNavigationsAreHandledOnce()
    {
        const QString list = m_sim->base() + QStringLiteral("/list.htm#!/search/?o_cat_id=%1&page=1");
        TestTab tab(*m_settings, m_common);
        QVERIFY(tab.loadAndWait(QUrl(list.arg(1))));
        QCOMPARE(tab.finished.size(), 1);
        QSignalSpy loads(tab.webPage(), &QWebEnginePage::loadFinished);
        tab.slotOpenUrl(QUrl(list.arg(2)));
        QTRY_COMPARE(tab.finished.size(), 2);
        QCOMPARE(tab.webView()->url(), QUrl(list.arg(2)));
        tab.goBack();
        QTRY_COMPARE(tab.finished.size(), 3);
        QCOMPARE(tab.webView()->url(), QUrl(list.arg(1)));

        // The same address again is loaded again, not only scrolled to.
        tab.slotOpenUrl(QUrl(list.arg(1)));
        QTRY_COMPARE(loads.size(), 1);
        QVERIFY(tab.loadAndWait(QUrl(m_sim->base() + QStringLiteral("/my_taobao.htm"))));
        QCOMPARE(tab.finished, QList<bool>(5, true));
        QCOMPARE(loads.size(), 2);
        // The page's own script changing its address (a fragment, pushState, replaceState) is the same page.
        tab.script(QStringLiteral("location.hash = '#moved';"
                                  "history.pushState({}, '', '/my_taobao.htm?pushed=1#a');"
                                  "history.replaceState({}, '', '/my_taobao.htm?replaced=1');"));
        QTRY_COMPARE(tab.webView()->url().query(), QStringLiteral("replaced=1"));
        QTest::qWait(300);
        QCOMPARE(tab.finished.size(), 5);
    }

    void certificateThatDoesNotVerifyIsRefused()
    {
        TrialSimProcess https({QStringLiteral("--https")});
        QString error;
        QVERIFY2(https.start(&error), qPrintable(error));
        QVERIFY(https.base().startsWith(QLatin1String("https://")));
        TestTab tab(*m_settings, m_common);
        QSignalSpy refused(tab.webPage(), &WebPage::sigCertificateRefused);
        QVERIFY(!tab.loadAndWait(QUrl(https.base() + QStringLiteral("/list.htm"))));
        QCOMPARE(tab.finished, QList<bool>{false});
        QCOMPARE(refused.size(), 1);
        QVERIFY(!tab.pageHtml().contains(QStringLiteral("正在进行")));
    }

    // Both tabs press the login button within one limit: a refused password is pressed once in all, and ended
    // sessions at most the hour's presses, the next one allowed an hour after the first.
    void loginPressesStayWithinOneLimit_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("visits"); // login pages shown, the two tabs in turn
        QTest::addColumn<int>("presses");
        QTest::newRow("wrong password") << "wrong" << 4 << 1;
        QTest::newRow("one ended session") << "trial123" << 1 << 1;
        QTest::newRow("three ended sessions") << "trial123" << 3 << 3;
        QTest::newRow("five ended sessions: the hour's limit") << "trial123" << 5 << 3;
    }
    void loginPressesStayWithinOneLimit()
    {
        QFETCH(QString, password);
        QFETCH(int, visits);
        QFETCH(int, presses);
        const QString login = m_sim->base() + SimPagesPath::login();
        m_settings->set<Field::loginPage>(login);
        m_settings->set<Field::autoLogin>(1);
        m_settings->set<Field::randomLoginsPerHour>(3);
        m_settings->set<Field::loginUser>(QStringLiteral("qfdemo"));
        m_settings->set<Field::loginPassword>(password);
        const auto off = qScopeGuard([this] { m_settings->set<Field::autoLogin>(0); });
        TestTab manual(*m_settings, m_common);
        TestTab random(*m_settings, m_common);
        random.setLoginAttempts(manual.sharedLoginAttempts());
        const QDateTime firstPress = QDateTime::currentDateTimeUtc();
        int pressed = 0;
        for (int visit = 0; visit < visits; ++visit) {
            TestTab &tab = visit % 2 == 0 ? manual : random;
            QVERIFY(tab.loadAndWait(QUrl(login)));
            QSignalSpy answered(tab.webPage(), &QWebEnginePage::loadFinished);
            const int now = tab.autoLogin(login);
            pressed += now;
            if (now > 0) {
                // The site's answer is handled as every finished load is: a login page again is looked at.
                QVERIFY(answered.wait(30000));
                pressed += tab.autoLogin(login);
            }
        }
        QCOMPARE(pressed, presses);
        LoginAttempts &logins = manual.loginAttempts();
        if (password == u"wrong") {
            QVERIFY(logins.isRefused(m_settings->loginUser() + u'\n' + password));
            QVERIFY(!logins.isRefused(m_settings->loginUser() + QStringLiteral("\nchanged")));
        } else if (presses == 3) {
            const QDateTime next = logins.nextAllowedAt();
            QVERIFY(next >= firstPress.addSecs(3600));
            QVERIFY(next <= QDateTime::currentDateTimeUtc().addSecs(3600));
        } else {
            QVERIFY(logins.allowed());
        }
    }

    void loginFlowsKeepSessionsApart()
    {
        const QString login = m_sim->base() + SimPagesPath::login();
        m_settings->set<Field::loginPage>(login);
        m_settings->set<Field::autoLogin>(1);
        m_settings->set<Field::loginUser>(QStringLiteral("qfdemo"));
        m_settings->set<Field::loginPassword>(QStringLiteral("trial123"));

        TestTab manual(*m_settings, m_common);
        QVERIFY(manual.loadAndWait(QUrl(login)));
        LogCapture::clear();
        LogCapture::install();
        QSignalSpy loaded(manual.webPage(), &QWebEnginePage::loadFinished);
        // The manual tab passes its home address, which is the login page until the login is recognised.
        manual.autoLogin(login);
        const bool arrived = loaded.wait(30000);
        LogCapture::remove();
        QVERIFY(arrived);
        const QString html = manual.pageHtml();
        QCOMPARE(PageRecognition::recognise(html), Kind::LoggedIn);
        QCOMPARE(LogCapture::lines().count(QStringLiteral("autologin")), 1);
        for (const QString &line : LogCapture::lines())
            QVERIFY2(!line.contains(QLatin1String("trial123")), "the password reached the log");

        QVERIFY(!manual.cookieJar()->cookiesForUrl(manual.webView()->url()).isEmpty());
        manual.captureLoginName();
        QCOMPARE(manual.loginName(), QStringLiteral("qfdemo"));

        // The random tab has a session of its own: the account page shows it logged out.
        TestTab random(*m_settings, m_common);
        QVERIFY(random.loadAndWait(QUrl(m_sim->base() + QStringLiteral("/my_taobao.htm"))));
        QVERIFY(PageRecognition::recognise(random.pageHtml()) != Kind::LoggedIn);
        // It logs in when the loaded address is the login page.
        QVERIFY(random.loadAndWait(QUrl(login)));
        QSignalSpy randomLoaded(random.webPage(), &QWebEnginePage::loadFinished);
        random.autoLogin(random.webView()->url().toString());
        QVERIFY(randomLoaded.wait(30000));
        QCOMPARE(PageRecognition::recognise(random.pageHtml()), Kind::LoggedIn);

        // Once the manual tab's home address has moved on, the login page is left alone.
        QVERIFY(manual.loadAndWait(QUrl(login)));
        manual.autoLogin(m_settings->listPage() + QStringLiteral("#moved"));
        QCOMPARE(manual.script(PageScripts::fieldValue(QStringLiteral("TPL_username_1"))).toString(), QString());
        m_settings->set<Field::autoLogin>(0);
    }

    void autoLoginOnlyWhenOnAndSubmitTypeOnly()
    {
        m_settings->set<Field::loginPage>(QStringLiteral("http://127.0.0.1/forms.html"));
        m_settings->set<Field::loginUser>(QStringLiteral("o'neil\\\"x"));
        m_settings->set<Field::loginPassword>(QStringLiteral("p'w\\d"));
        TestTab tab(*m_settings, m_common);
        QVERIFY(setFixture(tab, QStringLiteral("forms.html")));

        m_settings->set<Field::autoLogin>(0);
        tab.autoLogin(m_settings->loginPage());
        QCOMPARE(tab.script(PageScripts::fieldValue(QStringLiteral("TPL_username_1"))).toString(), QString());

        m_settings->set<Field::autoLogin>(1);
        LogCapture::clear();
        LogCapture::install();
        tab.autoLogin(m_settings->loginPage());
        LogCapture::remove();
        QCOMPARE(tab.script(PageScripts::fieldValue(QStringLiteral("TPL_username_1"))).toString(),
                 m_settings->loginUser());
        QCOMPARE(tab.script(PageScripts::fieldValue(QStringLiteral("TPL_password_1"))).toString(),
                 m_settings->loginPassword());
        // The fixture's login button is of type "button": not pressed, nothing logged.
        QCOMPARE(tab.script(QStringLiteral("window.clicked.join(',')")).toString(), QString());
        QVERIFY(!LogCapture::lines().contains(QStringLiteral("autologin")));
        m_settings->set<Field::autoLogin>(0);
    }

    // The saved password goes only to the page whose own address is the login address (scheme, host, port, path),
    // over https or from this machine; the address text the tab passes must be the login address as well.
    void autoLoginFillsOnlyItsOwnLoginPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("lurl");
        QTest::addColumn<QString>("addressText"); // empty: the login address itself
        QTest::addColumn<bool>("fill");
        const QString login = QStringLiteral("/member/login.jhtml");
        const QString centre = m_sim->base() + login;
        QTest::newRow("its own login page") << centre << centre << QString() << true;
        QTest::newRow("its own page with a query")
            << centre + QStringLiteral("?from=list") << centre + QStringLiteral("?from=list") << QString() << true;
        QTest::newRow("login address on another host") << centre << m_sim->host(2) + login << QString() << false;
        QTest::newRow("login address on another port")
            << centre << QStringLiteral("http://127.0.0.1:1") + login << QString() << false;
        QTest::newRow("login address with another path")
            << centre << m_sim->base() + QStringLiteral("/member/login2.jhtml") << QString() << false;
        QTest::newRow("https login address, plain page")
            << centre << QStringLiteral("https://127.0.0.1:%1").arg(m_sim->port()) + login << QString() << false;
        const QString named = QStringLiteral("http://%1:%2").arg(kNamedHost).arg(m_sim->port()) + login;
        QTest::newRow("plain http off this machine") << named << named << QString() << false;
        QTest::newRow("address text is another page")
            << centre << centre << m_sim->base() + QStringLiteral("/list.htm") << false;
    }
    void autoLoginFillsOnlyItsOwnLoginPage()
    {
        QFETCH(QString, page);
        QFETCH(QString, lurl);
        QFETCH(QString, addressText);
        QFETCH(bool, fill);
        m_settings->set<Field::loginPage>(lurl);
        m_settings->set<Field::autoLogin>(1);
        m_settings->set<Field::loginUser>(QStringLiteral("qfdemo"));
        m_settings->set<Field::loginPassword>(QStringLiteral("trial123"));
        TestTab tab(*m_settings, m_common);
        QVERIFY(tab.loadAndWait(QUrl(page)));
        QVERIFY(tab.pageHtml().contains(QLatin1String("TPL_password_1")));
        QSignalSpy loaded(tab.webPage(), &QWebEnginePage::loadFinished);
        const int pressed = tab.autoLogin(addressText.isEmpty() ? lurl : addressText);
        m_settings->set<Field::autoLogin>(0);
        QCOMPARE(pressed > 0, fill);
        if (fill) {
            QVERIFY(loaded.wait(30000));
            QCOMPARE(PageRecognition::recognise(tab.pageHtml()), Kind::LoggedIn);
        } else {
            QCOMPARE(tab.script(PageScripts::fieldValue(AutoLogin::kUserId)).toString(), QString());
            QCOMPARE(tab.script(PageScripts::fieldValue(AutoLogin::kPasswordId)).toString(), QString());
            QCOMPARE(loaded.size(), 0);
        }
    }

    // Whatever a page asks for, the view loads only http and https addresses; the test's last click on an http
    // link shows when the page's requests have all been handled.
    void pagesLoadOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QUrl>("opened"); // handed to slotOpenUrl instead of a script
        auto click = [](const char *id) {
            return QStringLiteral("document.getElementById('%1').click();").arg(QLatin1String(id));
        };
        QTest::newRow("file: link") << click("file") << QUrl();
        QTest::newRow("data: link") << click("data") << QUrl();
        QTest::newRow("file: link to a new window") << click("fileWindow") << QUrl();
        QTest::newRow("data: link to a new window") << click("dataWindow") << QUrl();
        QTest::newRow("window.open of data:") << QStringLiteral("window.open('data:text/html,x');") << QUrl();
        QTest::newRow("location set to file:") << QStringLiteral("location.href='file:///etc/hostname';") << QUrl();
        QTest::newRow("file: handed to slotOpenUrl") << QString() << QUrl(QStringLiteral("file:///etc/hostname"));
        QTest::newRow("data: handed to slotOpenUrl") << QString() << QUrl(QStringLiteral("data:text/html,x"));
    }
    void pagesLoadOnlyWebAddresses()
    {
        QFETCH(QString, script);
        QFETCH(QUrl, opened);
        TestTab tab(*m_settings, m_common);
        QVERIFY(setFixture(tab, QStringLiteral("schemes.html"), QUrl(m_sim->base() + QStringLiteral("/schemes.html"))));
        QSignalSpy links(tab.webPage(), &WebPage::sigLinkClicked);
        QSignalSpy addresses(tab.webPage(), &QWebEnginePage::urlChanged);
        QSignalSpy loaded(tab.webPage(), &QWebEnginePage::loadFinished);
        if (opened.isEmpty())
            tab.script(script);
        else
            tab.slotOpenUrl(opened);
        tab.script(QStringLiteral("document.getElementById('web').click();"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.contains(QVariantList{true}), 30000);
        const QUrl list(m_sim->base() + QStringLiteral("/list.htm"));
        QCOMPARE(tab.webView()->url(), list);
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().first().toUrl(), list);
        for (const QList<QVariant> &changed : std::as_const(addresses))
            QVERIFY2(WebAddress::isWebAddress(changed.first().toUrl()), qPrintable(changed.first().toUrl().scheme()));
    }

    // Addresses from the settings file, the database or the sync list are loaded only when they are http or https,
    // whichever way the program loads them: into a tab, by a plain fetch, by a hidden page, by a wait for a load.
    void storedAddressesLoadOnlyWhenWeb_data()
    {
        QTest::addColumn<QString>("address"); // %1: a local page that holds "local secret"
        QTest::newRow("file:") << QStringLiteral("file://%1");
        QTest::newRow("file: in capitals") << QStringLiteral("FILE://%1");
        QTest::newRow("a bare path") << QStringLiteral("%1");
        QTest::newRow("data:") << QStringLiteral("data:text/html,<p>local secret</p>");
        QTest::newRow("javascript:") << QStringLiteral("javascript:document.title='local secret'");
        QTest::newRow("ftp:") << QStringLiteral("ftp://127.0.0.1/secret.html");
        QTest::newRow("qrc:") << QStringLiteral("qrc:/html/daili.html");
        QTest::newRow("about:") << QStringLiteral("about:blank");
        QTest::newRow("http without a host") << QStringLiteral("http:///%1");
    }
    void storedAddressesLoadOnlyWhenWeb()
    {
        QFETCH(QString, address);
        QTemporaryDir dir;
        QFile local(dir.filePath(QStringLiteral("secret.html")));
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write("<html><body><p>local secret</p></body></html>");
        local.close();
        const QUrl url(address.arg(local.fileName()));
        QVERIFY(!WebAddress::isWebAddress(url));

        LogCapture::clear();
        LogCapture::install();
        const auto restore = qScopeGuard([] { LogCapture::remove(); });
        TestTab tab(*m_settings, m_common);
        QSignalSpy started(tab.webPage(), &QWebEnginePage::loadStarted);
        QVERIFY(!tab.loadPage(url));
        QVERIFY(!PageWait::load(tab.webPage(), url));
        QCOMPARE(PageWait::fetch(url.toString()), QString());
        bool loaded = true;
        QCOMPARE(PageWait::loadHidden(url.toString(), -1, &loaded), QString());
        QVERIFY(!loaded);
        // Nothing was started in the tab: the next load is its first.
        QVERIFY(tab.loadAndWait(QUrl(m_sim->base() + QStringLiteral("/list.htm"))));
        QCOMPARE(started.size(), 1);
        const QStringList refused =
            LogCapture::lines().filter(QStringLiteral("address not loaded, not http or https:"));
        QCOMPARE(refused.size(), 4);
        for (const QString &line : refused)
            QVERIFY2(!line.contains(u'\n') && line.size() < 240, qPrintable(line));
    }

    // A window the page opens and never gives an address is closed after a while, not kept until the tab dies.
    void windowsWithoutAnAddressAreClosed_data()
    {
        QTest::addColumn<QString>("open");
        QTest::newRow("no address") << QStringLiteral("window.open()");
        QTest::newRow("empty address") << QStringLiteral("window.open('')");
        QTest::newRow("empty address, named window") << QStringLiteral("window.open('', 'side')");
    }
    void windowsWithoutAnAddressAreClosed()
    {
        QFETCH(QString, open);
        WebPage::setUnusedWindowLimit(100);
        const auto restore = qScopeGuard([] { WebPage::setUnusedWindowLimit(0); });
        TestTab tab(*m_settings, m_common);
        QVERIFY(tab.loadAndWait(QUrl(m_sim->base() + QStringLiteral("/list.htm"))));
        QCOMPARE(tab.script(QStringLiteral("window.opened = %1; window.opened ? 'open' : 'refused'").arg(open)),
                 QVariant(QStringLiteral("open")));
        QTRY_VERIFY_WITH_TIMEOUT(tab.script(QStringLiteral("window.opened.closed")).toBool(), 20000);
        QTRY_VERIFY(tab.webPage()->findChildren<WebPage *>().isEmpty());
        // The tab itself goes on as before.
        QVERIFY(tab.loadAndWait(QUrl(m_sim->base() + QStringLiteral("/my_taobao.htm"))));
    }

    // A page's console text reaches the log as one short line: it cannot forge or split a log line.
    void consoleMessagesReachTheLogAsOneShortLine_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << QStringLiteral("ready") << QStringLiteral("page console: ready");
        QTest::newRow("forged log line") << QStringLiteral("first\r\n2026-01-01 00:00:00.000 [debug] 申请成功\nlast")
                                         << QStringLiteral(
                                                "page console: first 2026-01-01 00:00:00.000 [debug] 申请成功 last");
        QTest::newRow("separators and controls")
            << QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b\u0007\tc\rd"))
            << QStringLiteral("page console: a b c d");
        QTest::newRow("long") << QString(500, QLatin1Char('x'))
                              << QStringLiteral("page console: ") + QString(ConsoleLine::kMaxLength, QLatin1Char('x'));
    }
    void consoleMessagesReachTheLogAsOneShortLine()
    {
        QFETCH(QString, message);
        QFETCH(QString, line);
        TestTab tab(*m_settings, m_common);
        QVERIFY(setFixture(tab, QStringLiteral("forms.html")));
        LogCapture::clear();
        LogCapture::install();
        tab.script(QStringLiteral("console.log(%1);").arg(ScriptLiteral::quoted(message)));
        const bool arrived = LogCapture::waitFor(QStringLiteral("page console:"), 1, 5000);
        LogCapture::remove();
        QVERIFY(arrived);
        QCOMPARE(LogCapture::lines().filter(QStringLiteral("page console:")), QStringList{line});
        for (const QString &logged : LogCapture::lines())
            QVERIFY(!logged.contains(QLatin1Char('\n')) && !logged.contains(QLatin1Char('\r')));
    }

    void valuesAreWrittenLiterally_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("inInput"); // a one-line input drops line breaks by itself
        auto row = [](const char *name, const QString &value) {
            QString oneLine = value;
            oneLine.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            QTest::newRow(name) << value << oneLine;
        };
        row("single quote", QStringLiteral("it's"));
        row("double quote", QStringLiteral("say \"hi\""));
        row("backslashes", QStringLiteral("C:\\new\\t\\"));
        row("line breaks", QStringLiteral("a\nb\nc"));
        row("script break-out", QStringLiteral("');window.__pwned=1;('"));
        row("script tag", QStringLiteral("</script><script>window.__pwned=1</script>"));
        row("unicode separators", QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b")));
        row("empty", QString());
    }
    void valuesAreWrittenLiterally()
    {
        QFETCH(QString, value);
        QFETCH(QString, inInput);
        TestTab tab(*m_settings, m_common);
        QVERIFY(setFixture(tab, QStringLiteral("forms.html")));
        tab.writeAnswer(value);
        QCOMPARE(tab.script(PageScripts::fieldValue(QStringLiteral("J_AnswerInput"))).toString(), inInput);
        tab.script(PageScripts::setFieldValue(QStringLiteral("J_Notes"), value));
        QCOMPARE(tab.script(PageScripts::fieldValue(QStringLiteral("J_Notes"))).toString(), value);
        QCOMPARE(tab.script(QStringLiteral("typeof window.__pwned")).toString(), QStringLiteral("undefined"));
    }

    void submitButtonsOfTypeSubmitOnly()
    {
        TestTab tab(*m_settings, m_common);
        QVERIFY(setFixture(tab, QStringLiteral("forms.html")));
        QCOMPARE(tab.script(PageScripts::clickSubmitButtons(QStringLiteral("button[class=btn-list]"))).toInt(), 2);
        QCOMPARE(tab.script(QStringLiteral("window.clicked.join(',')")).toString(), QStringLiteral("first,second"));
        // A selector that finds nothing does nothing.
        QCOMPARE(tab.script(PageScripts::clickSubmitButtons(QStringLiteral("button[id=nothing]"))).toInt(), 0);
    }

    void closingATabMidWaitEndsTheWait()
    {
        auto *tab = new TestTab(*m_settings, m_common);
        QTimer::singleShot(500, this, [tab] { delete tab; });
        // The page never finishes; deleting the tab (and its page) mid-wait ends the wait without a crash.
        QVERIFY(!PageWait::load(tab->webPage(), QUrl(m_sim->base() + QStringLiteral("/__sim/never")), 60000));
    }

private:
    struct SimPagesPath
    {
        static QString login() { return QStringLiteral("/member/login.jhtml"); }
    };
    std::unique_ptr<TrialSimProcess> m_sim;
    QTemporaryDir m_home;
    FakePlatform m_platform;
    CommonServices m_common{m_platform};
    // The tabs' settings, changed by the login tests.
    std::unique_ptr<Settings> m_settings;
};

int main(int argc, char **argv)
{
    // The engine takes its switches from QTWEBENGINE_CHROMIUM_FLAGS when that is set, else from the arguments after
    // --webEngineArgs: one plain http host that is not a loopback name, answered by the simulator all the same.
    const QByteArray rules = QByteArrayLiteral("--host-resolver-rules=MAP ") + kNamedHost.toLatin1() + " 127.0.0.1";
    QList<char *> arguments(argv, argv + argc);
    QByteArray marker = QByteArrayLiteral("--webEngineArgs");
    QByteArray argument = rules;
    if (qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " \"" + rules + '"');
    } else {
        arguments.append(marker.data());
        arguments.append(argument.data());
    }
    int engineArgc = int(arguments.size());
    QApplication app(engineArgc, arguments.data());
    TestWebTab test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webtab.moc"

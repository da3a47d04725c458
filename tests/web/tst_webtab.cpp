#include "../e2e/TrialSimProcess.h"

#include "core/CConfig.h"
#include "web/CTabPage.h"
#include "web/CWebPage.h"
#include "web/MyCookieJar.h"
#include "web/PageRecognition.h"
#include "web/PageScripts.h"
#include "web/WebWait.h"

#include <QFile>
#include <QLabel>
#include <QNetworkCookie>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <memory>

using Kind = PageRecognition::PageKind;

namespace {

// A web tab as the trial tabs build it, with its page operations opened up for the test.
class TestTab : public CTabPage
{
public:
    using CTabPage::autoLogin;
    using CTabPage::captureLoginName;
    using CTabPage::pageHtml;
    using CTabPage::writeAnswer;

    QList<bool> finished;

    // Loads and waits for this load's slotFinishWeb.
    bool loadAndWait(const QUrl &url)
    {
        QSignalSpy spy(webPage(), &QWebEnginePage::loadFinished);
        webView()->load(url);
        return spy.wait(30000) && spy.last().at(0).toBool();
    }
    QVariant script(const QString &text) { return WebWait::runScript(webPage(), text); }

protected:
    void slotFinishWeb(bool ok) override { finished << ok; }
};

QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

QString fixture(const QString &name)
{
    QFile file(QStringLiteral(QF_FIXTURES_DIR "/web/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool setFixture(TestTab &tab, const QString &name)
{
    return WebWait::setHtml(tab.webPage(), fixture(name), QUrl(QStringLiteral("http://127.0.0.1/forms.html")));
}

} // namespace

// The web tab base against the simulator: progress, recognition, links and windows, certificates,
// the login flows with separate sessions, and scripts that write texts literally.
class TestWebTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_sim = std::make_unique<TrialSimProcess>();
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        CConfig::ms_timeLimit = 30;
    }
    void cleanupTestCase() { m_sim.reset(); }

    void progressTexts_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("text");
        const QString other = QStringLiteral("<font size=5>正在查找答案...</font>");
        QTest::newRow("0 loading") << 0 << CTabPage::kLoadingText;
        QTest::newRow("19 loading") << 19 << CTabPage::kLoadingText;
        QTest::newRow("20 keeps") << 20 << other;
        QTest::newRow("99 keeps") << 99 << other;
        QTest::newRow("100 loaded") << 100 << CTabPage::kLoadedText;
    }
    void progressTexts()
    {
        QFETCH(int, progress);
        QFETCH(QString, text);
        TestTab tab;
        QLabel tip;
        tip.setText(QStringLiteral("<font size=5>正在查找答案...</font>"));
        tab.setTipLabel(&tip);
        tab.slotUrlProgress(progress);
        QCOMPARE(tip.text(), text);
        QCOMPARE(tab.progressBar()->value(), progress);

        // Without a tip label only the bar moves.
        TestTab bare;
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
        TestTab tab;
        QVERIFY(tab.loadAndWait(QUrl(m_sim->base() + path)));
        QCOMPARE(tab.finished, QList<bool>{true});
        const QString html = tab.pageHtml();
        QCOMPARE(PageRecognition::recognise(html), kind);
        if (kind != Kind::Other)
            QCOMPARE(PageRecognition::trialTitle(html), title);
    }

    void linksAndNewWindowsStayInTheView_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("link with target _blank")
            << QStringLiteral("document.querySelector('a[target=_blank]').click();");
        QTest::newRow("window.open") << QStringLiteral("window.open(document.querySelector('a[target=_blank]').href);");
    }
    void linksAndNewWindowsStayInTheView()
    {
        QFETCH(QString, script);
        const QJsonObject trial = m_sim->trialWith(QStringLiteral("shape"), QStringLiteral("plain"));
        TestTab tab;
        QVERIFY(tab.loadAndWait(QUrl(trial.value(QStringLiteral("url")).toString())));
        QSignalSpy linkSpy(tab.webPage(), &CWebPage::sigLinkClicked);
        QSignalSpy loadSpy(tab.webPage(), &QWebEnginePage::loadFinished);
        tab.script(script);
        QVERIFY(loadSpy.wait(30000));
        QCOMPARE(linkSpy.size(), 1);
        QCOMPARE(tab.webView()->url(), QUrl(trial.value(QStringLiteral("item")).toString()));
    }

    void certificateThatDoesNotVerifyIsRefused()
    {
        TrialSimProcess https({QStringLiteral("--https")});
        QString error;
        QVERIFY2(https.start(&error), qPrintable(error));
        QVERIFY(https.base().startsWith(QLatin1String("https://")));
        TestTab tab;
        QSignalSpy refused(tab.webPage(), &CWebPage::sigCertificateRefused);
        QVERIFY(!tab.loadAndWait(QUrl(https.base() + QStringLiteral("/list.htm"))));
        QCOMPARE(tab.finished, QList<bool>{false});
        QCOMPARE(refused.size(), 1);
        QVERIFY(!tab.pageHtml().contains(QStringLiteral("正在进行")));
    }

    void loginFlowsKeepSessionsApart()
    {
        const QString login = m_sim->base() + SimPagesPath::login();
        CConfig::ms_lurl = login;
        CConfig::ms_autologin = 1;
        CConfig::ms_lguser = QStringLiteral("qfdemo");
        CConfig::ms_lgpasswd = QStringLiteral("trial123");
        currentLoginName.clear();

        TestTab manual;
        QVERIFY(manual.loadAndWait(QUrl(login)));
        g_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        QSignalSpy loaded(manual.webPage(), &QWebEnginePage::loadFinished);
        // The manual tab passes its home address, which is the login page until the login is recognised.
        manual.autoLogin(login);
        const bool arrived = loaded.wait(30000);
        qInstallMessageHandler(previous);
        QVERIFY(arrived);
        const QString html = manual.pageHtml();
        QCOMPARE(PageRecognition::recognise(html), Kind::LoggedIn);
        QCOMPARE(g_log.count(QStringLiteral("autologin")), 1);
        for (const QString &line : std::as_const(g_log))
            QVERIFY2(!line.contains(QLatin1String("trial123")), "the password reached the log");

        QVERIFY(!manual.cookieJar()->cookiesForUrl(manual.webView()->url()).isEmpty());
        manual.captureLoginName();
        QCOMPARE(currentLoginName, QStringLiteral("qfdemo"));

        // The random tab has a session of its own: the account page shows it logged out.
        TestTab random;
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
        manual.autoLogin(CConfig::ms_shouurl + QStringLiteral("#moved"));
        QCOMPARE(manual.script(PageScripts::fieldValue(QStringLiteral("TPL_username_1"))).toString(), QString());
        CConfig::ms_autologin = 0;
    }

    void autoLoginOnlyWhenOnAndSubmitTypeOnly()
    {
        CConfig::ms_lurl = QStringLiteral("http://127.0.0.1/forms.html");
        CConfig::ms_lguser = QStringLiteral("o'neil\\\"x");
        CConfig::ms_lgpasswd = QStringLiteral("p'w\\d");
        TestTab tab;
        QVERIFY(setFixture(tab, QStringLiteral("forms.html")));

        CConfig::ms_autologin = 0;
        tab.autoLogin(CConfig::ms_lurl);
        QCOMPARE(tab.script(PageScripts::fieldValue(QStringLiteral("TPL_username_1"))).toString(), QString());

        CConfig::ms_autologin = 1;
        g_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        tab.autoLogin(CConfig::ms_lurl);
        qInstallMessageHandler(previous);
        QCOMPARE(tab.script(PageScripts::fieldValue(QStringLiteral("TPL_username_1"))).toString(), CConfig::ms_lguser);
        QCOMPARE(tab.script(PageScripts::fieldValue(QStringLiteral("TPL_password_1"))).toString(),
                 CConfig::ms_lgpasswd);
        // The fixture's login button is of type "button": not pressed, nothing logged.
        QCOMPARE(tab.script(QStringLiteral("window.clicked.join(',')")).toString(), QString());
        QVERIFY(!g_log.contains(QStringLiteral("autologin")));
        CConfig::ms_autologin = 0;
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
        TestTab tab;
        QVERIFY(setFixture(tab, QStringLiteral("forms.html")));
        tab.writeAnswer(value);
        QCOMPARE(tab.script(PageScripts::fieldValue(QStringLiteral("J_AnswerInput"))).toString(), inInput);
        tab.script(PageScripts::setFieldValue(QStringLiteral("J_Notes"), value));
        QCOMPARE(tab.script(PageScripts::fieldValue(QStringLiteral("J_Notes"))).toString(), value);
        QCOMPARE(tab.script(QStringLiteral("typeof window.__pwned")).toString(), QStringLiteral("undefined"));
    }

    void submitButtonsOfTypeSubmitOnly()
    {
        TestTab tab;
        QVERIFY(setFixture(tab, QStringLiteral("forms.html")));
        QCOMPARE(tab.script(PageScripts::clickSubmitButtons(QStringLiteral("button[class=btn-list]"))).toInt(), 2);
        QCOMPARE(tab.script(QStringLiteral("window.clicked.join(',')")).toString(), QStringLiteral("first,second"));
        // A selector that finds nothing does nothing.
        QCOMPARE(tab.script(PageScripts::clickSubmitButtons(QStringLiteral("button[id=nothing]"))).toInt(), 0);
    }

    void closingATabMidWaitEndsTheWait()
    {
        auto *tab = new TestTab;
        QTimer::singleShot(500, this, [tab] { delete tab; });
        // The page never finishes; deleting the tab (and its page) mid-wait ends the wait without a crash.
        QVERIFY(!WebWait::load(tab->webPage(), QUrl(m_sim->base() + QStringLiteral("/__sim/never")), 60000));
    }

private:
    struct SimPagesPath
    {
        static QString login() { return QStringLiteral("/member/login.jhtml"); }
    };
    std::unique_ptr<TrialSimProcess> m_sim;
};

QTEST_MAIN(TestWebTab)
#include "tst_webtab.moc"

#include "ProgramDriver.h"

#include "core/EventLines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTest>
#include <QWidget>

// The real program left alone with its random run, started by --start-random from the stored choice: the trial
// centre answers with each of its faults in turn (a page that never ends, a 502, a dropped connection, the session
// ended), another program's window is activated over ours twice, and the run goes on applying by itself, every
// application received also recorded.
class TestRandomRecovery : public QObject
{
    Q_OBJECT

private:
    ProgramDriver m_run;

    int applications() { return int(m_run.sim().json(QStringLiteral("/__sim/applications")).array().size()); }
    int recorded() const { return int(m_run.records().size()); }
    QJsonArray served() { return m_run.sim().json(QStringLiteral("/__sim/faults"))[u"served"].toArray(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_run.prepareCalibrated({QStringLiteral("--in-progress")}), qPrintable(m_run.error()));
        // Short limits and pauses, so that each recovery takes seconds.
        m_run.setSettings({{QStringLiteral("zhi/pagelimit"), 6},
                           {QStringLiteral("zhi/retryfirst"), 2},
                           {QStringLiteral("zhi/retrymax"), 8},
                           {QStringLiteral("zhi/clicklimit"), 10},
                           {QStringLiteral("zhi/gridpausems"), 500},
                           {QStringLiteral("zhi/backpausems"), 500}});
    }

    void withoutAStoredChoiceTheChooserOpens()
    {
        // Started, not waited for a page: the random tab comes to the front at once and scrolls its list page
        // to the grid, so the page's header may never show.
        m_run.setExtraArguments({QStringLiteral("--start-random")});
        QVERIFY2(m_run.launch() != 0, qPrintable(m_run.error()));
        QTRY_VERIFY_WITH_TIMEOUT(!windowsTitled(ProgramDriver::kChooserTitle).isEmpty(), 60000);
        QVERIFY(m_run.stopProgram());
    }

    void runRecoversFromEveryFault()
    {
        auto onFailure = qScopeGuard([this] { qWarning().noquote() << m_run.log().right(8000); });
        {
            QSettings settings(m_run.configPath(), QSettings::IniFormat);
            for (int i = 0; i < ProgramDriver::kChosen.size(); ++i)
                settings.setValue(QStringLiteral("deid/id%1").arg(i), ProgramDriver::kChosen.at(i));
        }
        // Another program's window, behind ours from the start: it is brought to the front further down.
        QWidget other;
        other.setWindowTitle(QStringLiteral("another program"));
        other.resize(400, 300);
        other.show();
        QTRY_VERIFY(!windowsTitled(QStringLiteral("another program")).isEmpty());
        m_run.setExtraArguments({QStringLiteral("--start-random")});
        QVERIFY2(m_run.launch() != 0, qPrintable(m_run.error()));
        // The run starts by itself with the stored choice: no chooser.
        QVERIFY(m_run.waitForStateChange(RandomRun::State::LoggingIn, RandomRun::Event::Start));
        QVERIFY(windowsTitled(ProgramDriver::kChooserTitle).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(applications() >= 1, 120000);

        // Each fault on the next page the run asks for; after each, the run applies again by itself and records
        // what it applied for.
        const QStringList kinds{QStringLiteral("hang"), QStringLiteral("error"), QStringLiteral("reset"),
                                QStringLiteral("logout")};
        for (const QString &kind : kinds) {
            QTRY_COMPARE_WITH_TIMEOUT(recorded(), applications(), 60000);
            const int before = applications();
            QCOMPARE(m_run.sim().post(QStringLiteral("/__sim/fault?kind=%1&after=1").arg(kind), {}).status, 200);
            QTRY_VERIFY_WITH_TIMEOUT(served().size() == kinds.indexOf(kind) + 1, 120000);
            QTRY_VERIFY2_WITH_TIMEOUT(applications() > before, qPrintable(kind), 180000);
        }
        // The run met the ended session once and logged in again (both tabs log their logins).
        const EventLog events = m_run.events();
        QCOMPARE(events.count(EventLine::LoginAgain), 1);
        QVERIFY(events.count(EventLine::LoggedIn) >= 2);

        // Another program's window comes to the front between two applications, twice: the run brings its own
        // back (it stays the top-most window) and applies on.
        for (int i = 0; i < 2; ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(recorded(), applications(), 60000);
            const int before = applications();
            const QStringList ids = windowsTitled(QStringLiteral("another program"));
            QVERIFY(!ids.isEmpty());
            xdotool({QStringLiteral("windowactivate"), ids.first()});
            QTRY_VERIFY_WITH_TIMEOUT(applications() > before, 180000);
        }

        // Every application the simulator received is recorded once.
        QTRY_COMPARE_WITH_TIMEOUT(recorded(), applications(), 60000);
        QVERIFY(m_run.stopProgram());
        onFailure.dismiss();
    }
};

QTEST_MAIN(TestRandomRecovery)
#include "tst_randomrecovery.moc"

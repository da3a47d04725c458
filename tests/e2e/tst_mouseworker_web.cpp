#include "DisplaySize.h"
#include "SimPageWindow.h"
#include "TrialSimProcess.h"
#include "WorkerFixture.h"

#include "platform/Platform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QWebEnginePage>
#include <QtTest>

#include <memory>

namespace {

const QString kTitle = QStringLiteral("QuillfinchWeb");
const QString kAccount = QStringLiteral("worker_test");

} // namespace

// The worker presses the real apply and submit buttons of a trial page that the simulator serves, in a web
// view of the program's own window, in both click modes; the simulator receives the application.
class TestMouseWorkerWeb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void applyOnSimulatorPage_data();
    void applyOnSimulatorPage();

private:
    WorkerFixture m_worker;
    MouseSettings m_click; // the click settings the requests are sent with
    std::unique_ptr<TrialSimProcess> m_sim;
    QJsonArray m_openTrials;
    QJsonObject m_layout;
};

void TestMouseWorkerWeb::initTestCase()
{
    QVERIFY2(displayFitsProgram(), kDisplayTooSmall);
    QVERIFY(m_worker.setUp());

    m_sim = std::make_unique<TrialSimProcess>(QStringList{QStringLiteral("--account"), kAccount + u":secret"});
    QString error;
    QVERIFY2(m_sim->start(&error), qPrintable(error));
    m_layout = m_sim->json(QStringLiteral("/__sim/layout")).object();
    QVERIFY(m_layout.contains(u"apply"));
    const QJsonArray trials = m_sim->json(QStringLiteral("/__sim/trials")).array();
    for (const QJsonValue &t : trials) {
        if (t[u"state"].toString() == u"open" && !t[u"answer"].toString().isEmpty())
            m_openTrials.append(t);
    }
    QVERIFY(m_openTrials.size() >= 2);
}

void TestMouseWorkerWeb::cleanupTestCase()
{
    if (m_sim)
        QVERIFY(m_sim->stop());
}

void TestMouseWorkerWeb::applyOnSimulatorPage_data()
{
    QTest::addColumn<int>("clickMode");
    QTest::addColumn<int>("trialIndex");
    QTest::newRow("window messages") << 0 << 0;
    QTest::newRow("real pointer") << 1 << 1;
}

void TestMouseWorkerWeb::applyOnSimulatorPage()
{
    QFETCH(int, clickMode);
    QFETCH(int, trialIndex);
    const QJsonObject trial = m_openTrials.at(trialIndex).toObject();

    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    // The view fills the window, which covers the screen from its top left corner: page = screen coordinates.
    m_click = WorkerFixture::pagePositions(kTitle, clickMode, m_layout);
    SimPageWindow window(kTitle, m_sim->base(), kAccount);
    QVERIFY(window.show());
    QVERIFY(window.load(QUrl(trial[u"url"].toString())));
    QVERIFY(window.fillAnswer(trial[u"answer"].toString()));
    QTRY_COMPARE(m_worker.platform().foregroundProcessName(), m_click.executable);
    const QJsonObject apply = m_layout[u"apply"].toObject();
    QVERIFY(SimPageWindow::waitForApplyButton(QPoint(apply[u"x"].toInt(), apply[u"y"].toInt())));

    m_worker.start();
    auto stopWorker = qScopeGuard([this] { m_worker.stop(); });
    m_worker.requestManualApply(m_click);
    QTRY_COMPARE_WITH_TIMEOUT(m_worker.results().size(), 1, 40000);

    QCOMPARE(m_worker.results(), QStringList{QStringLiteral("shou 1")});
    const QJsonArray applications = m_sim->json(QStringLiteral("/__sim/applications")).array();
    QCOMPARE(applications.size(), 1);
    const QJsonObject application = applications.at(0).toObject();
    QCOMPARE(application[u"trial"].toInt(), trial[u"id"].toInt());
    QCOMPARE(application[u"account"].toString(), kAccount);
    QCOMPARE(application[u"accepted"].toBool(), true);
    // The closing click hid the notice.
    QTRY_COMPARE(window.runScript(QStringLiteral("document.getElementById('J_Notice').style.display")).toString(),
                 QStringLiteral("none"));
}

QTEST_MAIN(TestMouseWorkerWeb)
#include "tst_mouseworker_web.moc"

#include "TrialSimProcess.h"

#include "automation/CMouseMove.h"
#include "core/AppGlobals.h"
#include "core/CConfig.h"
#include "core/ProgramFolder.h"
#include "platform/Platform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("QuillfinchWeb");
const QString kAccount = QStringLiteral("worker_test");

QVariant runScript(QWebEnginePage *page, const QString &script)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant &value) { *result = value; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, 10000))
        return {};
    return result->value_or(QVariant());
}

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
    QTemporaryDir m_home;
    std::unique_ptr<TrialSimProcess> m_sim;
    std::unique_ptr<Platform> m_platform;
    QJsonArray m_openTrials;
    QJsonObject m_layout;
};

void TestMouseWorkerWeb::initTestCase()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen.width() < 1300 || screen.height() < 845)
        QFAIL("the display must be at least 1300 x 845");
    QVERIFY(m_home.isValid());
    ProgramFolder::setPath(m_home.path());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("image")));
    G_EXENAME = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    m_platform = Platform::createNative();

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
    auto point = [this](const char *name) {
        const QJsonObject p = m_layout.value(QLatin1String(name)).toObject();
        return QPoint(p[u"x"].toInt(), p[u"y"].toInt());
    };

    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    CConfig::ms_title = kTitle;
    CConfig::ms_showcursor = clickMode;
    CConfig::ms_waitwin = 6;
    CConfig::ms_shendiff = 1000;
    // The view fills the window, which covers the screen from its top left corner: page = screen coordinates.
    CConfig::ms_main_x = point("apply").x();
    CConfig::ms_main_y = point("apply").y();
    CConfig::ms_tibtn_x = point("submit").x();
    CConfig::ms_tibtn_y = point("submit").y();
    CConfig::ms_ticlose_x = point("close").x();
    CConfig::ms_ticlose_y = point("close").y();

    QWebEngineProfile profile;
    QNetworkCookie login("lgc", kAccount.toUtf8());
    login.setPath(QStringLiteral("/"));
    profile.cookieStore()->setCookie(login, QUrl(m_sim->base()));
    // Declared after the profile, so the view and its page go first.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QWebEngineView(&window);
    auto *page = new QWebEnginePage(&profile, view);
    view->setPage(page);
    layout->addWidget(view);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    view->load(QUrl(trial[u"url"].toString()));
    QVERIFY(loaded.wait(30000));
    QVERIFY(loaded.constFirst().constFirst().toBool());
    const QString answer = trial[u"answer"].toString();
    runScript(
        page,
        QStringLiteral("document.getElementById('J_AnswerInput').value = %1;")
            .arg(
                QString::fromUtf8(QJsonDocument(QJsonArray{answer}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    QTRY_COMPARE(m_platform->foregroundProcessName(), G_EXENAME);
    QTest::qWait(500); // let the compositor show the page before the first photograph

    QThread thread;
    auto *worker = new CMouseMove(*m_platform);
    worker->moveToThread(&thread);
    thread.start();
    auto stopWorker = qScopeGuard([&] {
        worker->stop();
        thread.quit();
        thread.wait();
        delete worker;
    });
    QList<bool> results;
    connect(worker, &CMouseMove::sigShouShenQFinish, this, [&results](bool ok) { results.append(ok); });
    QMetaObject::invokeMethod(worker, &CMouseMove::slotShouMoveMess, Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 40000);

    QCOMPARE(results, QList<bool>{true});
    const QJsonArray applications = m_sim->json(QStringLiteral("/__sim/applications")).array();
    QCOMPARE(applications.size(), 1);
    const QJsonObject application = applications.at(0).toObject();
    QCOMPARE(application[u"trial"].toInt(), trial[u"id"].toInt());
    QCOMPARE(application[u"account"].toString(), kAccount);
    QCOMPARE(application[u"accepted"].toBool(), true);
    // The closing click hid the notice.
    QTRY_COMPARE(runScript(page, QStringLiteral("document.getElementById('J_Notice').style.display")).toString(),
                 QStringLiteral("none"));
}

QTEST_MAIN(TestMouseWorkerWeb)
#include "tst_mouseworker_web.moc"

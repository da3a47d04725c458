// One apply sequence of the mouse-action worker on a simulator trial page in a full-screen web view: from the
// request to its result. The worker must sleep a second before checking the front, a second before each
// photograph of its two waits and a second before the closing click; the figure is the wall time over the sum
// of those. Prints "apply_sequence ratio <wall / mandated>" last, the median of a few sequences.

#include "../tests/e2e/TrialSimProcess.h"
#include "BenchSupport.h"

#include "automation/CMouseMove.h"
#include "core/AppGlobals.h"
#include "core/CConfig.h"
#include "core/ProgramFolder.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRounds = 3;
const QString kTitle = QStringLiteral("QuillfinchBench");
const QString kAccount = QStringLiteral("bench");

int g_waitLines = 0;
QtMessageHandler g_previous = nullptr;

// Counts the worker's one-second tries ("wait shenqsize 0", "wait sucessSize 0", ...).
void countWaits(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("wait ")))
        ++g_waitLines;
    else if (type != QtDebugMsg && g_previous)
        g_previous(type, context, message);
}

bool runScript(QWebEnginePage *page, const QString &script)
{
    bool done = false;
    page->runJavaScript(script, [&done](const QVariant &) { done = true; });
    return QTest::qWaitFor([&] { return done; }, 10000);
}

} // namespace

int main(int argc, char **argv)
{
    BenchDisplay display;
    if (!display.ensure()) {
        std::fprintf(stderr, "bench_apply_sequence: no display and no Xvfb\n");
        return 1;
    }
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QApplication app(argc, argv);
    QTemporaryDir home;
    ProgramFolder::setPath(home.path());
    QDir(home.path()).mkpath(QStringLiteral("image"));
    G_EXENAME = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const std::unique_ptr<Platform> platform = Platform::createNative();

    TrialSimProcess sim({QStringLiteral("--account"), kAccount + QStringLiteral(":secret")});
    QString error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "bench_apply_sequence: %s\n", qPrintable(error));
        return 1;
    }
    const QJsonObject layout = sim.json(QStringLiteral("/__sim/layout")).object();
    QList<QJsonObject> trials;
    for (const QJsonValue &t : sim.json(QStringLiteral("/__sim/trials")).array()) {
        if (t[u"state"].toString() == u"open" && !t[u"answer"].toString().isEmpty())
            trials.append(t.toObject());
    }
    if (trials.size() < kRounds) {
        std::fprintf(stderr, "bench_apply_sequence: too few open trials\n");
        return 1;
    }

    // The view fills the window, which covers the screen from its top left corner: page = screen coordinates.
    const auto point = [&layout](const char *name) {
        const QJsonObject p = layout.value(QLatin1String(name)).toObject();
        return QPoint(p[u"x"].toInt(), p[u"y"].toInt());
    };
    CConfig::ms_title = kTitle;
    CConfig::ms_showcursor = 0;
    CConfig::ms_waitwin = 6;
    CConfig::ms_shendiff = 1000;
    CConfig::ms_main_x = point("apply").x();
    CConfig::ms_main_y = point("apply").y();
    CConfig::ms_tibtn_x = point("submit").x();
    CConfig::ms_tibtn_y = point("submit").y();
    CConfig::ms_ticlose_x = point("close").x();
    CConfig::ms_ticlose_y = point("close").y();

    QWebEngineProfile profile;
    QNetworkCookie login("lgc", kAccount.toUtf8());
    login.setPath(QStringLiteral("/"));
    profile.cookieStore()->setCookie(login, QUrl(sim.base()));
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(kTitle);
    auto *layoutBox = new QVBoxLayout(&window);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    auto *view = new QWebEngineView(&window);
    auto *page = new QWebEnginePage(&profile, view);
    view->setPage(page);
    layoutBox->addWidget(view);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "bench_apply_sequence: the window did not become active\n");

    QThread thread;
    auto *worker = new CMouseMove(*platform);
    worker->moveToThread(&thread);
    thread.start();
    bool finished = false;
    bool result = false;
    QObject::connect(worker, &CMouseMove::sigShouShenQFinish, &window, [&](bool ok) {
        finished = true;
        result = ok;
    });
    g_previous = qInstallMessageHandler(countWaits);

    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        const QJsonObject trial = trials.at(round);
        bool loaded = false;
        QMetaObject::Connection c =
            QObject::connect(page, &QWebEnginePage::loadFinished, &window, [&loaded] { loaded = true; });
        view->load(QUrl(trial[u"url"].toString()));
        if (!QTest::qWaitFor([&] { return loaded; }, 30000))
            std::fprintf(stderr, "bench_apply_sequence: the trial page did not load\n");
        QObject::disconnect(c);
        runScript(page, QStringLiteral("document.getElementById('J_AnswerInput').value = \"%1\";")
                            .arg(trial[u"answer"].toString()));
        QTest::qWait(500); // the page is on the screen before the first photograph

        g_waitLines = 0;
        finished = false;
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(worker, &CMouseMove::slotShouMoveMess, Qt::QueuedConnection);
        const bool answered = QTest::qWaitFor([&] { return finished; }, 60000);
        const double wall = clock.elapsed() / 1000.0;
        if (!answered || !result) {
            qInstallMessageHandler(g_previous);
            std::fprintf(stderr, "bench_apply_sequence: sequence %d did not succeed\n", round + 1);
            worker->stop();
            thread.quit();
            thread.wait();
            delete worker;
            return 1;
        }
        // One second before the front check, one before each try of the two waits, one before closing.
        const double mandated = 1.0 + g_waitLines + 1.0;
        std::printf("sequence %d: %.3f s for %.0f s of mandated sleeps\n", round + 1, wall, mandated);
        ratios.push_back(wall / mandated);
    }
    qInstallMessageHandler(g_previous);
    worker->stop();
    thread.quit();
    thread.wait();
    delete worker;
    std::printf("apply_sequence ratio %.3f\n", medianOf(ratios));
    return 0;
}

// One apply sequence of the mouse-action worker on a simulator trial page in a full-screen web view: from the
// request to its result, against the time the sequence is defined to take: its whole-second waits before the front
// check, before the first try of each of its two waits and before the closing click (the worker's own figure). A
// try beyond the first of a wait is time the sequence needed on top; the tries are printed beside the figure.
// Prints "apply_sequence ratio <wall / mandated>" last, the median of a few sequences.

#include "BenchSupport.h"
#include "SimPageWindow.h"
#include "TrialSimProcess.h"
#include "WorkerFixture.h"
#include "app/SceneGraphChoice.h"
#include "automation/ClickWorker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kRounds = 3;
const QString kTitle = QStringLiteral("QuillfinchBench");
const QString kAccount = QStringLiteral("bench");

int g_waitLines = 0;
QtMessageHandler g_previous = nullptr;

// Counts the tries of the worker's waits from its one line per sequence
// ("apply sequence: shenqsize changed at try 1, sucessSize changed at try 2, notice closed: success").
void countWaits(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QRegularExpression tries(QStringLiteral("(?:at try |in )(\\d+)"));
    if (message.startsWith(QLatin1String("apply sequence: "))) {
        for (const QRegularExpressionMatch &match : tries.globalMatch(message))
            g_waitLines += match.captured(1).toInt();
    } else if (type != QtDebugMsg && g_previous)
        g_previous(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    BenchDisplay display;
    BenchEnvironment environment;
    if (!display.ensure() || !environment.ensure()) {
        std::fprintf(stderr, "bench_apply_sequence: no display and no Xvfb, or no private folders\n");
        return 1;
    }
    QApplication app(argc, argv);
    // The page is drawn as the program draws its views in this environment.
    SceneGraphChoice::apply();
    WorkerFixture worker;
    if (!worker.setUp()) {
        std::fprintf(stderr, "bench_apply_sequence: no program folder\n");
        return 1;
    }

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
    const MouseSettings click = WorkerFixture::pagePositions(kTitle, 0, layout);
    const QJsonObject apply = layout[u"apply"].toObject();
    SimPageWindow window(kTitle, sim.base(), kAccount);
    if (!window.show())
        std::fprintf(stderr, "bench_apply_sequence: the window did not become active\n");

    worker.start();
    g_previous = qInstallMessageHandler(countWaits);

    // The same for every sequence, whatever it needed.
    const double mandated = ClickWorker::kApplySequenceSeconds * ClickWorker::kSecondMs / 1000.0;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        const QJsonObject trial = trials.at(round);
        if (!window.load(QUrl(trial[u"url"].toString())))
            std::fprintf(stderr, "bench_apply_sequence: the trial page did not load\n");
        window.fillAnswer(trial[u"answer"].toString());
        if (!SimPageWindow::waitForApplyButton(QPoint(apply[u"x"].toInt(), apply[u"y"].toInt())))
            std::fprintf(stderr, "bench_apply_sequence: the trial page is not on the screen\n");

        g_waitLines = 0;
        worker.clearResults();
        QElapsedTimer clock;
        clock.start();
        worker.requestManualApply(click);
        const bool answered = QTest::qWaitFor([&] { return !worker.results().isEmpty(); }, 60000);
        const double wall = clock.elapsed() / 1000.0;
        if (!answered || worker.results() != QStringList{QStringLiteral("shou 1")}) {
            qInstallMessageHandler(g_previous);
            std::fprintf(stderr, "bench_apply_sequence: sequence %d did not succeed\n", round + 1);
            return 1;
        }
        std::printf("sequence %d: %.3f s for %.3f s mandated, %d tries of the two waits (2 at the least)\n", round + 1,
                    wall, mandated, g_waitLines);
        ratios.push_back(wall / mandated);
    }
    qInstallMessageHandler(g_previous);
    worker.stop();
    std::printf("apply_sequence ratio %.3f\n", medianOf(ratios));
    return 0;
}

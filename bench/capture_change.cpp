// Times one try of the change detection on a screen that changes between tries: the photograph cannot be
// matched with the one before, so each try encodes. Prints "capture_change ratio <median seconds / the worker's
// second>" last.

#include "BenchSupport.h"
#include "TrialPageLike.h"
#include "automation/ClickWorker.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kTries = 15;

} // namespace

int main(int argc, char **argv)
{
    BenchDisplay display;
    if (!display.ensure()) {
        std::fprintf(stderr, "capture_change: no display and Xvfb did not start\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TrialPageLike window;
    if (!window.showOnScreen()) {
        std::fprintf(stderr, "capture_change: the display must be at least 1300 x 845\n");
        return 1;
    }

    // The page changes far more often than a try takes, so every photograph differs from the one before.
    int frame = 0;
    QTimer animation;
    QObject::connect(&animation, &QTimer::timeout, &window, [&] { window.showFrame(++frame); });
    animation.start(40);

    std::unique_ptr<Platform> platform = Platform::createNative();
    std::vector<double> tries;
    int changed = 0;
    QThread *measuring = QThread::create([&] {
        ClickWorker worker(*platform);
        int previous = -1;
        for (int i = 0; i < kTries; ++i) {
            QThread::msleep(60);
            QElapsedTimer timer;
            timer.start();
            const int size = worker.captureSize(0, 0, 1300, 845, QString());
            tries.push_back(double(timer.nsecsElapsed()) / 1e9);
            if (size > 0 && size != previous)
                ++changed;
            previous = size;
        }
    });
    measuring->start();
    while (!measuring->wait(20))
        QCoreApplication::processEvents();
    delete measuring;
    animation.stop();

    if (changed == 0) {
        std::fprintf(stderr, "capture_change: the display gave no photograph\n");
        return 1;
    }
    std::sort(tries.begin(), tries.end());
    const double median = medianOf(tries);
    std::printf("capture_change: %d tries of a changing trial-page-like screen, %d of them a new size\n", kTries,
                changed);
    std::printf("capture_change: fastest %.4f s, median %.4f s, slowest %.4f s\n", tries.front(), median, tries.back());
    std::printf("capture_change ratio %.4f\n", median / (ClickWorker::kSecondMs / 1000.0));
    return 0;
}

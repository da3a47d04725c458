// Times one try of the change detection: a 1300 x 845 photograph of the screen and its PNG size, as the
// mouse-action worker takes it once a second. Prints "capture_try ratio <median seconds / the worker's second>"
// last.

#include "BenchSupport.h"
#include "TrialPageLike.h"
#include "automation/ClickWorker.h"
#include "platform/Platform.h"
#include "platform/ScreenCapture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kTries = 31;

} // namespace

int main(int argc, char **argv)
{
    BenchDisplay display;
    if (!display.ensure()) {
        std::fprintf(stderr, "capture_try: no display and Xvfb did not start\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TrialPageLike window;
    if (!window.showOnScreen()) {
        std::fprintf(stderr, "capture_try: the display must be at least 1300 x 845\n");
        return 1;
    }

    // Measured in a thread of its own, like the worker. The photograph alone is timed too, to show the split.
    std::unique_ptr<Platform> platform = Platform::createNative();
    std::vector<double> tries;
    std::vector<double> photographs;
    int pngSize = 0;
    QThread *measuring = QThread::create([&] {
        ClickWorker worker(*platform);
        for (int i = 0; i < kTries; ++i) {
            QElapsedTimer timer;
            timer.start();
            pngSize = worker.captureSize(0, 0, 1300, 845, QString());
            tries.push_back(double(timer.nsecsElapsed()) / 1e9);
            timer.restart();
            const QImage image = ScreenCapture(*platform, 0, 0, 1300, 845).captureImage();
            photographs.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
    });
    measuring->start();
    while (!measuring->wait(20))
        QCoreApplication::processEvents();
    delete measuring;

    if (pngSize <= 0) {
        std::fprintf(stderr, "capture_try: the display gave no photograph\n");
        return 1;
    }
    std::sort(tries.begin(), tries.end());
    const double median = medianOf(tries);
    std::printf("capture_try: %d tries of a trial-page-like screen, PNG %d bytes\n", kTries, pngSize);
    std::printf(
        "capture_try: photograph alone median %.4f s; whole try fastest %.4f s, median %.4f s, slowest %.4f s\n",
        medianOf(photographs), tries.front(), median, tries.back());
    std::printf("capture_try ratio %.4f\n", median / (ClickWorker::kSecondMs / 1000.0));
    return 0;
}

// Times one try of the change detection: a 1300 x 845 photograph of the screen and its PNG size, as the
// mouse-action worker takes it once a second. Prints "capture_try ratio <median seconds / 1.0 s>" last.

#include "BenchSupport.h"
#include "automation/CMouseMove.h"
#include "platform/CScreenCapture.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kTries = 31;

// A photograph-like picture: smooth shading with the slight noise of a camera, as product photos have.
QImage productPhoto(int width, int height, quint32 seed)
{
    QImage photo(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    const double phase = random.bounded(6.0);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            const int noise = int(random.bounded(9)) - 4;
            const int r = int(128 + 100 * std::sin(6 * u + phase) * std::cos(4 * v)) + noise;
            const int g = int(128 + 90 * std::sin(5 * v + 2 * u + phase)) + noise;
            const int b = int(128 + 80 * std::cos(7 * u * v + phase)) + noise;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return photo;
}

// Something like a trial page: a header, the category column, text, the product's photograph and
// thumbnails, and the apply button.
class TrialPageLike : public QWidget
{
public:
    TrialPageLike() : m_photo(productPhoto(400, 400, 1))
    {
        for (quint32 i = 0; i < 5; ++i)
            m_thumbnails.append(productPhoto(80, 80, 10 + i));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(0, 0, width(), 90, QColor(255, 80, 0));
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("Sans"), 22, QFont::Bold));
        p.drawText(40, 58, QStringLiteral("试用中心 Free trial centre"));

        p.setFont(QFont(QStringLiteral("Sans"), 11));
        p.setPen(QColor(60, 60, 60));
        for (int i = 0; i < 24; ++i)
            p.drawText(30, 130 + 28 * i, QStringLiteral("分类 category %1").arg(i + 1));
        for (int i = 0; i < 12; ++i)
            p.drawText(
                480, 130 + 24 * i,
                QStringLiteral("所有会员都可以免费申请 试用品 规格参数 %1 — 品牌: TIDEMARK 货号: TB-7781").arg(i));
        p.drawImage(40, 420, m_photo);
        for (int i = 0; i < m_thumbnails.size(); ++i)
            p.drawImage(460 + 90 * i, 720, m_thumbnails.at(i));
        p.fillRect(800, 450, 200, 70, QColor(255, 80, 0));
        p.setPen(Qt::white);
        p.drawText(QRect(800, 450, 200, 70), Qt::AlignCenter, QStringLiteral("免费申请"));
    }

private:
    QImage m_photo;
    QList<QImage> m_thumbnails;
};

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
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen.width() < 1300 || screen.height() < 845) {
        std::fprintf(stderr, "capture_try: the display must be at least 1300 x 845\n");
        return 1;
    }

    TrialPageLike window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // Measured in a thread of its own, like the worker. The photograph alone is timed too, to show the split.
    std::unique_ptr<Platform> platform = Platform::createNative();
    std::vector<double> tries;
    std::vector<double> photographs;
    int pngSize = 0;
    QThread *measuring = QThread::create([&] {
        CMouseMove worker(*platform);
        for (int i = 0; i < kTries; ++i) {
            QElapsedTimer timer;
            timer.start();
            pngSize = worker.captureSize(0, 0, 1300, 845, QString());
            tries.push_back(double(timer.nsecsElapsed()) / 1e9);
            timer.restart();
            const QImage image = CScreenCapture(*platform, 0, 0, 1300, 845).captureImage();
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
    std::printf("capture_try ratio %.4f\n", median / 1.0);
    return 0;
}

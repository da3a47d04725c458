#include "DisplaySize.h"

#include "platform/x11/X11Screen.h"

#include <QCursor>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include <thread>

// The X11 backend's photograph and real pointer, against a live display.
class TestX11Screen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void grabMatchesWindow();
    void grabLeavingScreenIsPadded_data();
    void grabLeavingScreenIsPadded();
    void grabFromAnotherThread();
    void sharedMemoryAndSocketAgree_data();
    void sharedMemoryAndSocketAgree();
    void pointerClicksRealButton();
};

namespace {

// A loaded machine may take a while to map and paint a new window.
constexpr int kShownMs = 15000;

QWidget *colouredWindow(const QRect &geometry, const QColor &colour)
{
    auto *window = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setGeometry(geometry);
    window->show();
    return window;
}

QRgb pixelAt(const x11::Rgb32Image &image, int x, int y)
{
    return image.pixels.at(std::size_t(y) * image.width + x);
}

} // namespace

void TestX11Screen::initTestCase()
{
    QVERIFY2(displayFitsProgram(), kDisplayTooSmall);
}

void TestX11Screen::grabMatchesWindow()
{
    QScopedPointer<QWidget> window(colouredWindow(QRect(100, 120, 80, 60), QColor(0x12, 0x84, 0xc6)));
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kShownMs));
    x11::Rgb32Image image;
    QTRY_VERIFY_WITH_TIMEOUT(x11::grabRegion(90, 110, 100, 80, image) && pixelAt(image, 50, 40) == 0xff1284c6u,
                             kShownMs);
    QCOMPARE(image.width, 100);
    QCOMPARE(image.height, 80);
    QCOMPARE(image.pixels.size(), std::size_t(100 * 80));
    QCOMPARE(pixelAt(image, 10, 10), 0xff1284c6u); // the window's top left corner
    QCOMPARE(pixelAt(image, 89, 69), 0xff1284c6u); // its bottom right corner
}

void TestX11Screen::grabLeavingScreenIsPadded_data()
{
    QTest::addColumn<QPoint>("windowCorner"); // window relative to the screen's bottom right corner
    QTest::addColumn<QRect>("region");        // region relative to the same corner
    QTest::addColumn<QPoint>("insideWindow"); // a pixel of the picture that shows the window

    QTest::newRow("wider than the screen")
        << QPoint(-60, -300) << QRect(-1300 + 140, -300, 1300, 845) << QPoint(1300 - 140 - 60 + 5, 5);
    QTest::newRow("past the bottom right") << QPoint(-60, -60) << QRect(-100, -100, 200, 200) << QPoint(45, 45);
    QTest::newRow("wholly off the screen") << QPoint(-60, -60) << QRect(50, 50, 40, 30) << QPoint(-1, -1);
}

void TestX11Screen::grabLeavingScreenIsPadded()
{
    QFETCH(QPoint, windowCorner);
    QFETCH(QRect, region);
    QFETCH(QPoint, insideWindow);
    const QPoint screenEnd(QGuiApplication::primaryScreen()->size().width(),
                           QGuiApplication::primaryScreen()->size().height());
    QScopedPointer<QWidget> window(colouredWindow(QRect(screenEnd + windowCorner, QSize(60, 60)), Qt::red));
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kShownMs));
    const QRect absolute = region.translated(screenEnd);

    x11::Rgb32Image image;
    if (insideWindow.x() >= 0)
        QTRY_VERIFY_WITH_TIMEOUT(
            x11::grabRegion(absolute.x(), absolute.y(), absolute.width(), absolute.height(), image) &&
                pixelAt(image, insideWindow.x(), insideWindow.y()) == 0xffff0000u,
            kShownMs);
    else
        QVERIFY(x11::grabRegion(absolute.x(), absolute.y(), absolute.width(), absolute.height(), image));

    // Measured at its full size; what lies beyond the screen is black.
    QCOMPARE(image.width, region.width());
    QCOMPARE(image.height, region.height());
    QCOMPARE(pixelAt(image, region.width() - 1, region.height() - 1), 0xff000000u);
}

void TestX11Screen::grabFromAnotherThread()
{
    // The worker thread photographs with a connection of its own while this thread keeps using the display.
    bool grabbed = false;
    x11::Rgb32Image image;
    std::thread worker([&] { grabbed = x11::grabRegion(0, 0, 1300, 845, image); });
    worker.join();
    QVERIFY(grabbed);
    QCOMPARE(image.width, 1300);
    QCOMPARE(image.height, 845);
    QVERIFY(x11::grabRegion(0, 0, 10, 10, image));
}

void TestX11Screen::sharedMemoryAndSocketAgree_data()
{
    QTest::addColumn<QRect>("region");
    QTest::newRow("the change-detection region") << QRect(0, 0, 1300, 845);
    QTest::newRow("inside a window") << QRect(90, 110, 100, 80);
    QTest::newRow("leaving the screen") << QRect(-20, -10, 200, 100);
}

void TestX11Screen::sharedMemoryAndSocketAgree()
{
    QFETCH(QRect, region);
    // The virtual display offers the shared-memory extension, so both paths are taken here.
    QVERIFY(x11::sharedMemoryOffered());
    QScopedPointer<QWidget> window(colouredWindow(QRect(100, 120, 80, 60), QColor(0x40, 0x80, 0xc0)));
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kShownMs));
    x11::Rgb32Image shared;
    QTRY_VERIFY_WITH_TIMEOUT(x11::grabRegion(100, 120, 1, 1, shared) && shared.pixels.at(0) == 0xff4080c0u, kShownMs);

    x11::Rgb32Image socket;
    // A repaint may land between the two photographs: the same screen gives the same bytes on a later try.
    QTRY_VERIFY_WITH_TIMEOUT(
        x11::grabRegion(region.x(), region.y(), region.width(), region.height(), shared, x11::GrabMethod::Auto) &&
            x11::grabRegion(region.x(), region.y(), region.width(), region.height(), socket,
                            x11::GrabMethod::GetImage) &&
            shared.pixels == socket.pixels,
        kShownMs);
    QCOMPARE(shared.width, region.width());
    QCOMPARE(shared.height, region.height());
    QCOMPARE(socket.width, region.width());
    QCOMPARE(socket.height, region.height());
}

void TestX11Screen::pointerClicksRealButton()
{
    QPushButton button(QStringLiteral("apply"));
    button.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    button.setGeometry(400, 300, 160, 60);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button, kShownMs));
    QSignalSpy clicked(&button, &QPushButton::clicked);

    const QPoint centre(480, 330);
    bool moved = false, pressed = false, released = false;
    std::thread worker([&] {
        moved = x11::movePointer(centre.x(), centre.y());
        pressed = x11::pressLeftButton();
        released = x11::releaseLeftButton();
    });
    worker.join();
    QVERIFY(moved && pressed && released);
    QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, kShownMs);
    QCOMPARE(QCursor::pos(), centre); // the real pointer stays where it was moved
}

QTEST_MAIN(TestX11Screen)
#include "tst_x11screen.moc"

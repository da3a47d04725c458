#include "platform/ScreenCapture.h"
#include "platform/fake/FakePlatform.h"

#include <QtEndian>
#include <QtTest>

// The photograph of a screen region and its BMP file image.
class TestScreenCapture : public QObject
{
    Q_OBJECT

private slots:
    void captureImage_data();
    void captureImage();
    void bitmapBytesLayout();
    void bitmapBytesEmptyWhenNothingHeld();
};

namespace {

quint32 le32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

QImage colouredImage(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(10 * x + 1, 20 * y + 2, 3 * (x + y) + 3));
    return image;
}

} // namespace

void TestScreenCapture::captureImage_data()
{
    QTest::addColumn<QImage>("screen");
    QTest::addColumn<QRect>("region");

    QTest::newRow("rgb32 screen") << colouredImage(30, 40, QImage::Format_RGB32) << QRect(10, 20, 30, 40);
    QTest::newRow("argb32 screen") << colouredImage(30, 40, QImage::Format_ARGB32) << QRect(0, 0, 30, 40);
    QTest::newRow("region left of the screen") << colouredImage(30, 40, QImage::Format_RGB32) << QRect(-10, -5, 30, 40);
    QTest::newRow("display refuses") << QImage() << QRect(0, 0, 1300, 845);
}

void TestScreenCapture::captureImage()
{
    QFETCH(QImage, screen);
    QFETCH(QRect, region);
    FakePlatform platform;
    if (!screen.isNull())
        platform.screenImages = {screen};

    ScreenCapture capture(platform, region.x(), region.y(), region.width(), region.height());
    const QImage image = capture.captureImage();

    QCOMPARE(platform.calls(), QStringList{QStringLiteral("grab %1,%2 %3x%4")
                                               .arg(region.x())
                                               .arg(region.y())
                                               .arg(region.width())
                                               .arg(region.height())});
    if (screen.isNull()) {
        QVERIFY(image.isNull());
        return;
    }
    // 32-bit pixels without alpha, as a screen bitmap holds them.
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image, screen.convertToFormat(QImage::Format_RGB32));
    // Handed out and released: nothing stays held.
    QVERIFY(capture.bitmapBytes().isEmpty());
}

void TestScreenCapture::bitmapBytesLayout()
{
    const QImage screen = colouredImage(3, 2, QImage::Format_RGB32);
    FakePlatform platform;
    platform.screenImages = {screen};
    ScreenCapture capture(platform, 0, 0, 3, 2);
    capture.captureScreen();
    const QByteArray bmp = capture.bitmapBytes();

    const int length = ((3 * 32 + 31) / 32) * 2 * 4 + 54;
    QCOMPARE(bmp.size(), length);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(le32(bmp, 2), quint32(length));
    QCOMPARE(le32(bmp, 6), 0u);
    QCOMPARE(le32(bmp, 10), 54u);
    QCOMPARE(le32(bmp, 14), 40u); // information header size
    QCOMPARE(le32(bmp, 18), 3u);  // width
    QCOMPARE(le32(bmp, 22), 2u);  // positive height: bottom-up rows
    QCOMPARE(le16(bmp, 26), quint16(1));
    QCOMPARE(le16(bmp, 28), quint16(32));
    for (int at = 30; at < 54; at += 4)
        QCOMPARE(le32(bmp, at), 0u);

    // The first stored row is the picture's bottom row, each pixel blue, green, red, 0.
    const QRgb bottomLeft = screen.pixel(0, 1);
    QCOMPARE(quint8(bmp[54]), quint8(qBlue(bottomLeft)));
    QCOMPARE(quint8(bmp[55]), quint8(qGreen(bottomLeft)));
    QCOMPARE(quint8(bmp[56]), quint8(qRed(bottomLeft)));
    QCOMPARE(quint8(bmp[57]), quint8(0));
    const QRgb topRight = screen.pixel(2, 0);
    const int topRightAt = 54 + 3 * 4 + 2 * 4;
    QCOMPARE(quint8(bmp[topRightAt]), quint8(qBlue(topRight)));
    QCOMPARE(quint8(bmp[topRightAt + 2]), quint8(qRed(topRight)));

    // The toolkit reads it back as the same picture.
    QImage decoded;
    QVERIFY(decoded.loadFromData(bmp));
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), screen);
}

void TestScreenCapture::bitmapBytesEmptyWhenNothingHeld()
{
    FakePlatform platform;
    ScreenCapture capture(platform, 0, 0, 10, 10);
    QVERIFY(capture.bitmapBytes().isEmpty());
    capture.captureScreen(); // the display refuses
    QVERIFY(capture.bitmapBytes().isEmpty());
}

QTEST_GUILESS_MAIN(TestScreenCapture)
#include "tst_screencapture.moc"

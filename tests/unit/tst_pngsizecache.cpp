#include "automation/PngSizeCache.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtTest>

#include <cstring>

// The PNG of a photograph, encoded only when its pixels differ from the one measured last.
class TestPngSizeCache : public QObject
{
    Q_OBJECT

private slots:
    void remeasuresOnlyChangedPixels_data();
    void remeasuresOnlyChangedPixels();
    void pictureChangedBackIsMeasuredAgain();
};

namespace {

QImage shadedImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(7 * x % 256, 11 * y % 256, (x * y) % 256));
    return image;
}

QByteArray writerPng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadWrite);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(-1);
    writer.write(image);
    return png;
}

} // namespace

void TestPngSizeCache::remeasuresOnlyChangedPixels_data()
{
    QTest::addColumn<QImage>("second");
    QTest::addColumn<int>("encodings");

    const QImage first = shadedImage(130, 85);
    QImage copy(first.size(), first.format());
    for (int y = 0; y < first.height(); ++y)
        std::memcpy(copy.scanLine(y), first.constScanLine(y), size_t(first.bytesPerLine()));
    QImage onePixel = copy.copy();
    onePixel.setPixel(129, 84, onePixel.pixel(129, 84) ^ 0x000001u);
    QImage lastRowCut = copy.copy(0, 0, 130, 84);

    QTest::newRow("same picture again") << first << 1;
    QTest::newRow("identical pixels, other memory") << copy << 1;
    QTest::newRow("one pixel changed") << onePixel << 2;
    QTest::newRow("other size") << lastRowCut << 2;
}

void TestPngSizeCache::remeasuresOnlyChangedPixels()
{
    QFETCH(QImage, second);
    QFETCH(int, encodings);
    const QImage first = shadedImage(130, 85);

    PngSizeCache cache;
    const QByteArray firstPng = cache.png(first);
    QCOMPARE(cache.encodings(), 1);
    const QByteArray secondPng = cache.png(second);
    QCOMPARE(cache.encodings(), encodings);
    // Remembered or encoded afresh, the bytes are the ones the writer gives for that picture.
    QCOMPARE(secondPng, writerPng(second));
    if (encodings == 1)
        QCOMPARE(secondPng.size(), firstPng.size());
}

void TestPngSizeCache::pictureChangedBackIsMeasuredAgain()
{
    // A picture changed back to the one before is measured again, not mixed up with the older one.
    const QImage a = shadedImage(64, 48);
    QImage b = a.copy();
    b.fill(Qt::white);
    PngSizeCache cache;
    QCOMPARE(cache.png(a), writerPng(a));
    QCOMPARE(cache.png(b), writerPng(b));
    QCOMPARE(cache.png(a), writerPng(a));
    QCOMPARE(cache.encodings(), 3);
    QVERIFY(cache.png(QImage()).isEmpty());
}

QTEST_GUILESS_MAIN(TestPngSizeCache)
#include "tst_pngsizecache.moc"

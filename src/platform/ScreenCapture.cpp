#include "platform/ScreenCapture.h"

#include "platform/Platform.h"

#include <QRect>
#include <QtEndian>

#include <limits>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

void putLe32(char *at, quint32 value)
{
    qToLittleEndian(value, at);
}

void putLe16(char *at, quint16 value)
{
    qToLittleEndian(value, at);
}

} // namespace

ScreenCapture::ScreenCapture(Platform &platform, int x, int y, int width, int height, QObject *parent)
    : QObject(parent), m_platform(platform), m_left(x), m_top(y), m_right(x + width - 1), m_bottom(y + height - 1),
      m_originX(x), m_originY(y), m_width(width), m_height(height)
{}

ScreenCapture::~ScreenCapture()
{
    release();
}

void ScreenCapture::captureScreen()
{
    const QImage shot = m_platform.grabScreenRegion(QRect(m_left, m_top, m_width, m_height));
    // 32-bit pixels without alpha, as a screen bitmap has them; the PNG size is calibrated on that.
    m_bitmap = shot.isNull() ? QImage() : shot.convertToFormat(QImage::Format_RGB32);
}

QByteArray ScreenCapture::bitmapBytes() const
{
    if (m_bitmap.isNull())
        return {};
    const int width = m_bitmap.width();
    const int height = m_bitmap.height();
    const qint64 rowBytes = (qint64(width) * m_bitCount + 31) / 32 * 4;
    const qint64 offset = kFileHeaderSize + kInfoHeaderSize;
    const qint64 total = rowBytes * height + offset;
    if (total > std::numeric_limits<qint32>::max())
        return {};

    QByteArray bytes(total, '\0');
    char *out = bytes.data();
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out + 2, quint32(total));
    putLe32(out + 10, quint32(offset));
    char *info = out + kFileHeaderSize;
    putLe32(info, kInfoHeaderSize);
    putLe32(info + 4, quint32(width));
    putLe32(info + 8, quint32(height)); // positive: rows stored bottom-up
    putLe16(info + 12, 1);
    putLe16(info + 14, quint16(m_bitCount));
    // Compression (BI_RGB) and every remaining field stay 0.

    for (int row = 0; row < height; ++row) {
        const auto *src = reinterpret_cast<const QRgb *>(m_bitmap.constScanLine(height - 1 - row));
        auto *dest = reinterpret_cast<uchar *>(out + offset + rowBytes * row);
        for (int col = 0; col < width; ++col) {
            dest[4 * col] = uchar(qBlue(src[col]));
            dest[4 * col + 1] = uchar(qGreen(src[col]));
            dest[4 * col + 2] = uchar(qRed(src[col]));
            dest[4 * col + 3] = 0;
        }
    }
    return bytes;
}

QImage ScreenCapture::captureImage()
{
    captureScreen();
    // The held picture is what decoding bitmapBytes() would give back, so hand it out without the round trip.
    QImage image = m_bitmap;
    release();
    return image;
}

void ScreenCapture::release()
{
    m_bitmap = QImage();
}

#include "automation/PngSizeCache.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstring>

namespace {

// A fast non-cryptographic hash over the pixels, four lanes wide so the multiplications overlap; a matching
// hash is confirmed by comparing the pixels themselves.
quint64 pixelHash(const QImage &image)
{
    constexpr quint64 kMultiplier = 0x9e3779b97f4a7c15ull;
    quint64 lanes[4] = {1, 2, 3, 4};
    const auto mix = [](quint64 lane, quint64 word) {
        lane ^= word;
        lane *= kMultiplier;
        return lane ^ (lane >> 29);
    };
    const qsizetype rowBytes = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        qsizetype at = 0;
        for (; at + 32 <= rowBytes; at += 32) {
            quint64 words[4];
            std::memcpy(words, line + at, sizeof words);
            for (int lane = 0; lane < 4; ++lane)
                lanes[lane] = mix(lanes[lane], words[lane]);
        }
        for (; at < rowBytes; ++at)
            lanes[0] = mix(lanes[0], line[at]);
    }
    return mix(mix(mix(lanes[0], lanes[1]), lanes[2]), lanes[3]);
}

} // namespace

QByteArray PngSizeCache::png(const QImage &image)
{
    const quint64 hash = pixelHash(image);
    if (!m_lastPng.isEmpty() && sameAsLast(image, hash))
        return m_lastPng;

    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::ReadWrite);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(-1);
    ++m_encodings;
    if (!writer.write(image))
        return {};
    m_last = image;
    m_lastHash = hash;
    m_lastPng = encoded;
    return encoded;
}

bool PngSizeCache::sameAsLast(const QImage &image, quint64 hash) const
{
    if (hash != m_lastHash || image.size() != m_last.size() || image.format() != m_last.format())
        return false;
    if (image.constBits() == m_last.constBits())
        return true;
    const qsizetype rowBytes = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        if (std::memcmp(image.constScanLine(y), m_last.constScanLine(y), size_t(rowBytes)) != 0)
            return false;
    }
    return true;
}

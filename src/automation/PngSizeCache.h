#pragma once

#include <QByteArray>
#include <QImage>

// Remembers the last photograph measured and its PNG, so that a still screen is not encoded again.
class PngSizeCache
{
public:
    // The PNG of the image at the writer's default quality; empty when it cannot be encoded. A picture
    // whose pixels equal the one measured last gets the remembered PNG back without encoding.
    QByteArray png(const QImage &image);

    // How many pictures were really encoded; only tests read it.
    int encodings() const { return m_encodings; }

private:
    bool sameAsLast(const QImage &image, quint64 hash) const;

    QImage m_last;
    quint64 m_lastHash = 0;
    QByteArray m_lastPng;
    int m_encodings = 0;
};

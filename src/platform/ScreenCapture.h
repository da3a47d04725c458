#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>

class Platform;

// One photograph of a screen region, taken through the OS layer; made per photograph and used once.
class ScreenCapture : public QObject
{
public:
    ScreenCapture(Platform &platform, int x, int y, int width, int height, QObject *parent = nullptr);
    ~ScreenCapture() override;

    // Photographs the region and holds the picture; a region that leaves the screen is padded.
    void captureScreen();
    // The held picture as a complete BMP file: 32 bits per pixel, rows bottom-up. Empty when nothing is held.
    QByteArray bitmapBytes() const;
    // captureScreen, then hands the picture out and releases it. Null image when the display refused.
    QImage captureImage();

private:
    void release();

    Platform &m_platform;
    QImage m_bitmap;
    int m_left;
    int m_top;
    int m_right;
    int m_bottom;
    int m_originX;
    int m_originY;
    int m_width;
    int m_height;
    int m_bitCount = 32;
};

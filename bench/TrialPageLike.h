#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

// A photograph-like picture: smooth shading with the slight noise of a camera, as product photos have.
inline QImage productPhoto(int width, int height, quint32 seed)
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
// thumbnails, and the apply button. Each frame moves the photograph and shows a new count, as a page
// that scrolls and updates would.
class TrialPageLike : public QWidget
{
public:
    TrialPageLike() : m_photo(productPhoto(400, 400, 1))
    {
        for (quint32 i = 0; i < 5; ++i)
            m_thumbnails.append(productPhoto(80, 80, 10 + i));
    }

    // Covers the screen and waits a second for it to be painted; false when the screen is smaller than the
    // change-detection region.
    bool showOnScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (screen.width() < 1300 || screen.height() < 845)
            return false;
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(screen);
        show();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return true;
    }

    void showFrame(int frame)
    {
        m_frame = frame;
        repaint();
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
        if (m_frame > 0)
            p.drawText(480, 440, QStringLiteral("已申请 %1 人").arg(12000 + m_frame));
        p.drawImage(40 + m_frame % 7, 420 + m_frame % 5, m_photo);
        for (int i = 0; i < m_thumbnails.size(); ++i)
            p.drawImage(460 + 90 * i, 720, m_thumbnails.at(i));
        p.fillRect(800, 450, 200, 70, QColor(255, 80, 0));
        p.setPen(Qt::white);
        p.drawText(QRect(800, 450, 200, 70), Qt::AlignCenter, QStringLiteral("免费申请"));
    }

private:
    int m_frame = 0;
    QImage m_photo;
    QList<QImage> m_thumbnails;
};

// Paints the program's pictures: 32 px icons on coloured badges, the title-bar strips with four states,
// the mood faces, the chat-contact button and the program's own icon for the desktop's menu. The guide pictures
// are screenshots of the program itself.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

QString g_out;
const QString kCjk = QStringLiteral("WenQuanYi Micro Hei");
const QColor kWindowBlue(119, 157, 238);
const QColor kButtonGreen(110, 190, 10);
const QColor kMark(220, 30, 30);

void save(const QImage &image, const QString &name)
{
    const QString path = g_out + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    const bool jpg = name.endsWith(QLatin1String(".jpg"));
    if (!image.save(path, nullptr, jpg ? 92 : -1)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QImage transparent(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Painted on a 128 px canvas and scaled down, so thin strokes stay smooth at 32 px.
QImage smallIcon(int size, const std::function<void(QPainter &)> &paint)
{
    QImage big = transparent(128, 128);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paint(p);
    }
    return big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void badge(QPainter &p, const QColor &colour)
{
    const QRectF r(6, 6, 116, 116);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(130));
    g.setColorAt(1, colour.darker(110));
    p.setPen(QPen(colour.darker(150), 3));
    p.setBrush(g);
    p.drawRoundedRect(r, 26, 26);
}

QPen whitePen(qreal width)
{
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void glyphText(QPainter &p, const QString &text, int pixelSize, const QRectF &r = QRectF(6, 4, 116, 116))
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
}

void gear(QPainter &p, QPointF c, qreal outer, qreal inner, qreal hole, int teeth)
{
    QPainterPath path;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = (i * M_PI) / teeth;
        const qreal a1 = ((i + 1) * M_PI) / teeth;
        const qreal r = i % 2 == 0 ? outer : inner;
        const qreal s = 0.18;
        const QPointF q0 = c + QPointF(qCos(a0 + s) * r, qSin(a0 + s) * r);
        const QPointF q1 = c + QPointF(qCos(a1 - s) * r, qSin(a1 - s) * r);
        if (i == 0)
            path.moveTo(q0);
        else
            path.lineTo(q0);
        path.lineTo(q1);
    }
    path.closeSubpath();
    path.addEllipse(c, hole, hole);
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
}

void person(QPainter &p, QPointF head, qreal scale, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(head, 13 * scale, 13 * scale);
    QPainterPath body;
    const QRectF shoulders(head.x() - 24 * scale, head.y() + 17 * scale, 48 * scale, 44 * scale);
    body.moveTo(shoulders.left(), shoulders.bottom());
    body.arcTo(shoulders, 180, -180);
    body.closeSubpath();
    p.drawPath(body);
}

void arrowHead(QPainter &p, QPointF tip, qreal angleDeg, qreal size, const QColor &colour)
{
    const qreal a = qDegreesToRadians(angleDeg);
    const QPointF back = tip - QPointF(qCos(a) * size, qSin(a) * size);
    const QPointF side(-qSin(a) * size * 0.55, qCos(a) * size * 0.55);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(back + side);
    head.lineTo(back - side);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
}

// ---- tool bar and window icons ----

void paintTitleIcons()
{
    save(smallIcon(32,
                   [](QPainter &p) {
                       badge(p, QColor(0, 150, 136));
                       glyphText(p, QStringLiteral("?"), 86);
                   }),
         QStringLiteral("image/title/explain.png"));

    save(smallIcon(32,
                   [](QPainter &p) {
                       badge(p, QColor(245, 124, 0));
                       person(p, QPointF(48, 40), 1.0, QColor(255, 255, 255, 190));
                       person(p, QPointF(78, 46), 1.05, Qt::white);
                   }),
         QStringLiteral("image/title/daili.png"));

    save(smallIcon(32,
                   [](QPainter &p) {
                       badge(p, QColor(84, 110, 122));
                       gear(p, QPointF(64, 64), 42, 31, 13, 8);
                   }),
         QStringLiteral("image/title/set.png"));

    save(smallIcon(32,
                   [](QPainter &p) {
                       badge(p, QColor(229, 57, 53));
                       p.setPen(Qt::NoPen);
                       p.setBrush(Qt::white);
                       p.drawRoundedRect(QRectF(30, 56, 68, 44), 5, 5); // box
                       p.drawRoundedRect(QRectF(25, 42, 78, 16), 4, 4); // lid
                       p.setBrush(QColor(229, 57, 53));
                       p.drawRect(QRectF(59, 42, 10, 58)); // ribbon
                       p.setPen(whitePen(8));
                       p.setBrush(Qt::NoBrush);
                       p.drawEllipse(QRectF(40, 24, 22, 18)); // bow
                       p.drawEllipse(QRectF(66, 24, 22, 18));
                   }),
         QStringLiteral("image/title/jiang.png"));

    save(smallIcon(32,
                   [](QPainter &p) {
                       badge(p, QColor(30, 136, 229));
                       p.setPen(Qt::NoPen);
                       p.setBrush(Qt::white);
                       p.drawEllipse(QPointF(64, 36), 9, 9);
                       p.drawRoundedRect(QRectF(55, 52, 18, 50), 5, 5);
                   }),
         QStringLiteral("image/title/about.png"));

    save(smallIcon(32,
                   [](QPainter &p) {
                       badge(p, QColor(142, 36, 170));
                       p.setPen(whitePen(10));
                       p.setBrush(Qt::NoBrush);
                       const QRectF ring(30, 30, 68, 68);
                       p.drawArc(ring, 20 * 16, 140 * 16);
                       p.drawArc(ring, 200 * 16, 140 * 16);
                       arrowHead(p, QPointF(34, 52), 110, 24, Qt::white);
                       arrowHead(p, QPointF(94, 76), -70, 24, Qt::white);
                   }),
         QStringLiteral("image/title/gaofun.png"));

    save(smallIcon(32,
                   [](QPainter &p) {
                       badge(p, QColor(63, 81, 181));
                       p.setPen(Qt::NoPen);
                       p.setBrush(Qt::white);
                       p.drawRoundedRect(QRectF(30, 64, 16, 36), 3, 3); // bars
                       p.drawRoundedRect(QRectF(56, 38, 16, 62), 3, 3);
                       p.drawRoundedRect(QRectF(82, 52, 16, 48), 3, 3);
                       p.setPen(whitePen(6));
                       p.drawLine(QPointF(24, 106), QPointF(104, 106)); // axis
                   }),
         QStringLiteral("image/title/stats.png"));

    // The program's own picture: a finch's quill on the about dialog's green.
    save(smallIcon(32,
                   [](QPainter &p) {
                       badge(p, QColor(67, 160, 71));
                       QPainterPath vane;
                       vane.moveTo(34, 100);
                       vane.cubicTo(40, 60, 70, 26, 100, 22);
                       vane.cubicTo(100, 52, 78, 86, 34, 100);
                       p.setPen(Qt::NoPen);
                       p.setBrush(Qt::white);
                       p.drawPath(vane);
                       p.setPen(QPen(QColor(67, 160, 71).darker(120), 5, Qt::SolidLine, Qt::RoundCap));
                       p.drawLine(QPointF(34, 100), QPointF(88, 36));
                       p.setPen(whitePen(6));
                       p.drawLine(QPointF(34, 100), QPointF(24, 110));
                   }),
         QStringLiteral("image/soft.png"));
}

// ---- the program's icon for the desktop's menu, at the sizes the icon theme asks for ----

// Painted on the 128 px design grid, four times larger, and scaled down, so that every size is smooth.
QImage appIcon(int size)
{
    QImage big = transparent(512, 512);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(4, 4);
        // The main window's blue, lit from the top.
        const QRectF r(8, 8, 112, 112);
        QLinearGradient back(r.topLeft(), r.bottomLeft());
        back.setColorAt(0, kWindowBlue.lighter(120));
        back.setColorAt(1, kWindowBlue.darker(125));
        p.setPen(QPen(kWindowBlue.darker(160), 2));
        p.setBrush(back);
        p.drawRoundedRect(r, 24, 24);

        // A finch's quill across the badge.
        const QColor shaft = kWindowBlue.darker(150);
        QPainterPath vane;
        vane.moveTo(30, 100);
        vane.cubicTo(34, 62, 66, 26, 104, 20);
        vane.cubicTo(104, 56, 80, 90, 30, 100);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(vane);
        p.setPen(QPen(shaft, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(30, 100), QPointF(96, 28));
        p.setPen(whitePen(5));
        p.drawLine(QPointF(30, 100), QPointF(20, 111));

        // The apply button's green as a check mark: an application that went through.
        p.setPen(Qt::NoPen);
        p.setBrush(kButtonGreen);
        p.drawEllipse(QPointF(92, 92), 19, 19);
        QPainterPath tick;
        tick.moveTo(83, 92);
        tick.lineTo(90, 99);
        tick.lineTo(102, 85);
        p.setPen(whitePen(5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void paintAppIcons()
{
    for (const int size : {48, 64, 128, 256})
        save(appIcon(size), QStringLiteral("icons/quillfinch-%1.png").arg(size));
}

// ---- trial tab button pictures: white glyphs for the green buttons ----

void paintContentIcons()
{
    save(smallIcon(32,
                   [](QPainter &p) {
                       p.setPen(whitePen(10));
                       p.setBrush(Qt::NoBrush);
                       p.drawEllipse(QPointF(64, 64), 50, 50);
                       p.setPen(whitePen(14));
                       QPainterPath tick;
                       tick.moveTo(38, 66);
                       tick.lineTo(56, 84);
                       tick.lineTo(92, 44);
                       p.drawPath(tick);
                   }),
         QStringLiteral("image/content/answer.png"));

    save(smallIcon(32,
                   [](QPainter &p) {
                       p.setPen(whitePen(12));
                       p.setBrush(Qt::NoBrush);
                       p.drawEllipse(QPointF(54, 54), 34, 34);
                       p.setPen(whitePen(18));
                       p.drawLine(QPointF(80, 80), QPointF(110, 110));
                   }),
         QStringLiteral("image/content/find.png"));

    save(smallIcon(32,
                   [](QPainter &p) {
                       p.setPen(whitePen(14));
                       p.setBrush(Qt::NoBrush);
                       QPainterPath back;
                       back.moveTo(32, 52);
                       back.lineTo(84, 52);
                       back.cubicTo(112, 52, 112, 100, 84, 100);
                       back.lineTo(58, 100);
                       p.drawPath(back);
                       arrowHead(p, QPointF(12, 52), 180, 38, Qt::white);
                   }),
         QStringLiteral("image/content/return.png"));

    save(smallIcon(35,
                   [](QPainter &p) {
                       p.setPen(whitePen(10));
                       p.setBrush(Qt::NoBrush);
                       p.drawRoundedRect(QRectF(18, 18, 92, 92), 14, 14);
                       p.setPen(whitePen(14));
                       QPainterPath tick;
                       tick.moveTo(38, 66);
                       tick.lineTo(56, 84);
                       tick.lineTo(92, 44);
                       p.drawPath(tick);
                   }),
         QStringLiteral("image/content/select.png"));
}

// ---- title bar strips: normal, hovered, pressed, disabled ----

void paintStrip(int cellWidth, const QString &name, bool close)
{
    QImage strip = transparent(cellWidth * 4, 22);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int state = 0; state < 4; ++state) {
        const QRectF cell(state * cellWidth, 0, cellWidth, 22);
        QColor back = Qt::transparent;
        if (state == 1)
            back = close ? QColor(232, 17, 35) : QColor(255, 255, 255, 70);
        else if (state == 2)
            back = close ? QColor(170, 10, 20) : QColor(0, 0, 0, 60);
        p.fillRect(cell, back);
        const QColor ink = state == 3 ? QColor(255, 255, 255, 110) : Qt::white;
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = cell.center();
        if (close) {
            p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
            p.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
        } else {
            p.drawLine(c + QPointF(-5, 0.5), c + QPointF(5, 0.5));
        }
    }
    p.end();
    save(strip, name);
}

// ---- mood faces of the prize panel ----

void paintFace(bool happy, const QString &name)
{
    QImage image = transparent(128, 128);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient skin(QPointF(52, 44), 80);
    skin.setColorAt(0, happy ? QColor(255, 236, 120) : QColor(255, 226, 140));
    skin.setColorAt(1, happy ? QColor(250, 180, 20) : QColor(230, 160, 40));
    p.setPen(QPen(QColor(190, 120, 0), 3));
    p.setBrush(skin);
    p.drawEllipse(QPointF(64, 64), 58, 58);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 50, 10));
    if (happy) {
        p.setPen(QPen(QColor(90, 50, 10), 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(32, 40, 22, 18), 20 * 16, 140 * 16);
        p.drawArc(QRectF(74, 40, 22, 18), 20 * 16, 140 * 16);
        QPainterPath mouth;
        mouth.moveTo(34, 74);
        mouth.quadTo(64, 112, 94, 74);
        mouth.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 40, 30));
        p.drawPath(mouth);
        p.setBrush(QColor(255, 120, 110, 120));
        p.drawEllipse(QPointF(28, 76), 9, 6);
        p.drawEllipse(QPointF(100, 76), 9, 6);
    } else {
        p.drawEllipse(QPointF(44, 52), 6, 8);
        p.drawEllipse(QPointF(84, 52), 6, 8);
        p.setPen(QPen(QColor(90, 50, 10), 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath mouth;
        mouth.moveTo(40, 96);
        mouth.quadTo(64, 74, 88, 96);
        p.drawPath(mouth);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 160, 240));
        QPainterPath tear;
        tear.moveTo(86, 62);
        tear.cubicTo(80, 74, 82, 82, 88, 82);
        tear.cubicTo(94, 82, 96, 74, 86, 62);
        p.drawPath(tear);
    }
    p.end();
    save(image, name);
}

// ---- chat-contact button of the reseller page ----

void paintChatButton()
{
    QImage image = transparent(74, 23);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 23);
    g.setColorAt(0, QColor(90, 170, 255));
    g.setColorAt(1, QColor(20, 110, 220));
    p.setPen(QPen(QColor(10, 80, 170), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 73, 22), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(5, 5, 14, 10));
    QPainterPath tail;
    tail.moveTo(8, 13);
    tail.lineTo(6, 18);
    tail.lineTo(12, 14);
    p.drawPath(tail);
    QFont f(kCjk);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(21, 0, 52, 23), Qt::AlignCenter, QStringLiteral("在线客服"));
    p.end();
    save(image, QStringLiteral("html/qq.png"));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: resourcepainter RESOURCES_FOLDER\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    paintTitleIcons();
    paintContentIcons();
    paintStrip(33, QStringLiteral("image/sysButton/min_button.png"), false);
    paintStrip(47, QStringLiteral("image/sysButton/close_button.png"), true);
    paintFace(true, QStringLiteral("image/sysButton/Laugh.png"));
    paintFace(false, QStringLiteral("image/sysButton/Sad.png"));
    paintChatButton();
    paintAppIcons();
    return 0;
}

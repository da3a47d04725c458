// Paints the program's pictures: 32 px icons on coloured badges, the title-bar strips with four states,
// the mood faces, the chat-contact button and drawn illustrations for the calibration and sync guides.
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

// ---- guide illustrations, drawn after the program's own layout ----

QFont cjk(int pixelSize, bool bold = false)
{
    QFont f(kCjk);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void greenButton(QPainter &p, const QRectF &r, const QString &iconPath, const QString &text)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kButtonGreen);
    p.drawRoundedRect(r, 5, 5);
    const QImage icon(g_out + QLatin1Char('/') + iconPath);
    const QRectF iconRect(r.left() + 8, r.center().y() - icon.height() / 2.0, icon.width(), icon.height());
    p.drawImage(iconRect, icon);
    p.setFont(cjk(12));
    p.setPen(Qt::white);
    p.drawText(QRectF(iconRect.right() + 4, r.top(), r.right() - iconRect.right() - 8, r.height()),
               Qt::AlignVCenter | Qt::AlignLeft, text);
}

// Tab headers as the main window's style sheet draws them: the current one white with red text.
void tabBar(QPainter &p, QPointF at, const QStringList &tabs, int current, qreal width)
{
    qreal x = at.x();
    for (int i = 0; i < tabs.size(); ++i) {
        const QRectF r(x, at.y(), width, 34);
        p.setPen(QPen(QColor(160, 175, 210), 1));
        p.setBrush(i == current ? QColor(Qt::white) : QColor(228, 234, 248));
        p.drawRect(r);
        p.setFont(cjk(14, i == current));
        p.setPen(i == current ? QColor(Qt::red) : QColor(40, 40, 40));
        p.drawText(r, Qt::AlignCenter, tabs.at(i));
        x += width;
    }
}

void markBox(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kMark, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 6, 6);
}

void note(QPainter &p, const QRectF &r, const QString &text, int size = 15)
{
    p.setFont(cjk(size, true));
    p.setPen(kMark);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

void arrow(QPainter &p, QPointF from, QPointF to)
{
    p.setPen(QPen(kMark, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = to - from;
    arrowHead(p, to, qRadiansToDegrees(qAtan2(d.y(), d.x())), 16, kMark);
}

void cursor(QPainter &p, QPointF tip)
{
    QPainterPath c;
    c.moveTo(tip);
    c.lineTo(tip + QPointF(0, 22));
    c.lineTo(tip + QPointF(6, 17));
    c.lineTo(tip + QPointF(10, 26));
    c.lineTo(tip + QPointF(14, 24));
    c.lineTo(tip + QPointF(10, 16));
    c.lineTo(tip + QPointF(17, 16));
    c.closeSubpath();
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPath(c);
}

void itemPicture(QPainter &p, const QRectF &r, const QColor &tone)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, tone.lighter(160));
    g.setColorAt(1, tone);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(r);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(r.center(), r.width() / 5, r.width() / 5);
}

void paintShou1()
{
    QImage image(368, 136, QImage::Format_RGB32);
    image.fill(kWindowBlue);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    tabBar(p, QPointF(8, 10), {QStringLiteral("手动试用"), QStringLiteral("多账户自动试用")}, 0, 150);
    p.fillRect(QRectF(8, 44, 352, 84), Qt::white);
    greenButton(p, QRectF(20, 60, 180, 34), QStringLiteral("image/content/answer.png"),
                QStringLiteral("获取答案自动试用（F2）"));
    markBox(p, QRectF(6, 8, 154, 38));
    note(p, QRectF(212, 52, 150, 70), QStringLiteral("切换到「手动试用」，打开试用页面后按钮变亮"), 13);
    p.end();
    save(image, QStringLiteral("html/shou1.jpg"));
}

void paintShou2()
{
    QImage image(891, 562, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The main window's top: title bar, tool bar with the live coordinates, the tabs.
    p.fillRect(QRectF(0, 0, 891, 118), kWindowBlue);
    p.setFont(cjk(12));
    p.setPen(Qt::white);
    p.drawText(QRectF(12, 0, 300, 20), Qt::AlignVCenter, QStringLiteral("QuillfinchV5.4.2"));
    const char *icons[] = {"explain", "set", "jiang", "about"};
    const char *texts[] = {"使用介绍", "功能设置", "有奖参与", "关于软件"};
    for (int i = 0; i < 4; ++i) {
        const QImage icon(g_out + QStringLiteral("/image/title/") + QLatin1String(icons[i]) + QStringLiteral(".png"));
        p.drawImage(QPointF(28 + i * 70, 26), icon);
        p.setFont(cjk(12));
        p.drawText(QRectF(8 + i * 70, 60, 72, 18), Qt::AlignCenter, QString::fromUtf8(texts[i]));
    }
    p.setPen(Qt::black);
    p.setFont(cjk(16));
    p.drawText(QPointF(330, 40), QStringLiteral("成功次数:0 失败次数:0"));
    p.setPen(Qt::white);
    p.setFont(cjk(15, true));
    p.drawText(QPointF(330, 76), QStringLiteral("鼠标当前坐标X:897 Y:605"));
    markBox(p, QRectF(322, 58, 214, 26));
    tabBar(p, QPointF(0, 84), {QStringLiteral("手动试用"), QStringLiteral("多账户自动试用")}, 0, 150);

    // A trial page.
    p.fillRect(QRectF(0, 118, 891, 40), QColor(245, 245, 245));
    p.setPen(QColor(255, 80, 0));
    p.setFont(cjk(20, true));
    p.drawText(QRectF(24, 118, 300, 40), Qt::AlignVCenter, QStringLiteral("试用中心"));
    itemPicture(p, QRectF(40, 184, 300, 300), QColor(120, 170, 220));
    p.setPen(QColor(40, 40, 40));
    p.setFont(cjk(20, true));
    p.drawText(QPointF(380, 214), QStringLiteral("保温杯 大容量 户外便携 500ml"));
    p.setFont(cjk(15));
    p.setPen(QColor(100, 100, 100));
    p.drawText(QPointF(380, 252), QStringLiteral("提供 20 份    已申请 1288 人"));
    p.drawText(QPointF(380, 282), QStringLiteral("市场价 ¥ 129.00"));
    p.setPen(QColor(255, 80, 0));
    p.setFont(cjk(16, true));
    p.drawText(QPointF(380, 320), QStringLiteral("免费提供"));

    const QRectF apply(380, 350, 170, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 80, 0));
    p.drawRoundedRect(apply, 4, 4);
    p.setPen(Qt::white);
    p.setFont(cjk(20, true));
    p.drawText(apply, Qt::AlignCenter, QStringLiteral("免费申请"));
    cursor(p, QPointF(470, 372));
    markBox(p, apply.adjusted(-6, -6, 6, 6));

    arrow(p, QPointF(700, 326), QPointF(540, 90));
    note(p, QRectF(596, 330, 280, 90),
         QStringLiteral("鼠标放在「免费申请」按钮上，读出上方显示的坐标，填入功能设置的「免费申请按钮」X、Y"));
    note(p, QRectF(380, 430, 480, 60),
         QStringLiteral("点击后弹出的申请窗口里，用同样方法读出「提交」按钮的坐标，填入「提交按钮」X、Y"));
    p.end();
    save(image, QStringLiteral("html/shou2.jpg"));
}

void paintZhi1()
{
    QImage image(537, 131, QImage::Format_RGB32);
    image.fill(kWindowBlue);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    tabBar(p, QPointF(8, 10),
           {QStringLiteral("手动试用"), QStringLiteral("多账户自动试用"), QStringLiteral("随机自动试用")}, 2, 150);
    p.fillRect(QRectF(8, 44, 521, 79), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(kButtonGreen);
    const QRectF start(20, 64, 180, 34);
    p.drawRoundedRect(start, 5, 5);
    p.setFont(cjk(14));
    p.setPen(Qt::white);
    p.drawText(start, Qt::AlignCenter, QStringLiteral("开始自动试用"));
    markBox(p, QRectF(306, 8, 154, 38));
    note(p, QRectF(216, 56, 310, 56), QStringLiteral("切换到「随机自动试用」，再按「开始自动试用」"), 14);
    p.end();
    save(image, QStringLiteral("html/zhi1.jpg"));
}

void paintZhi2()
{
    QImage image(1009, 413, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(0, 0, 1009, 44), QColor(255, 80, 0));
    p.setFont(cjk(15, true));
    p.setPen(Qt::white);
    const QStringList cats = {QStringLiteral("全部"),     QStringLiteral("家用电器"), QStringLiteral("美容护理"),
                              QStringLiteral("母婴用品"), QStringLiteral("食品保健"), QStringLiteral("其他试用")};
    for (int i = 0; i < cats.size(); ++i)
        p.drawText(QRectF(20 + i * 110, 0, 110, 44), Qt::AlignCenter, cats.at(i));

    const QColor tones[] = {QColor(120, 170, 220), QColor(230, 150, 120), QColor(140, 200, 140), QColor(200, 160, 220)};
    for (int col = 0; col < 2; ++col) {
        for (int row = 0; row < 2; ++row) {
            const QRectF cell(40 + col * 420, 64 + row * 170, 400, 150);
            p.setPen(QPen(QColor(225, 225, 225), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell);
            itemPicture(p, QRectF(cell.left() + 10, cell.top() + 10, 130, 130), tones[col + row * 2]);
            p.setFont(cjk(15, true));
            p.setPen(QColor(40, 40, 40));
            p.drawText(QPointF(cell.left() + 156, cell.top() + 40), QStringLiteral("试用品 %1").arg(col + row * 2 + 1));
            p.setFont(cjk(13));
            p.setPen(QColor(120, 120, 120));
            p.drawText(QPointF(cell.left() + 156, cell.top() + 72), QStringLiteral("提供 10 份  免费申请"));
        }
    }
    // The start position: the middle of the first item's picture.
    const QPointF startPoint(40 + 10 + 65, 64 + 10 + 65);
    p.setPen(QPen(kMark, 3));
    p.drawLine(startPoint - QPointF(22, 0), startPoint + QPointF(22, 0));
    p.drawLine(startPoint - QPointF(0, 22), startPoint + QPointF(0, 22));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(startPoint, 14, 14);
    cursor(p, startPoint + QPointF(2, 2));
    arrow(p, QPointF(300, 380), startPoint + QPointF(14, 20));
    note(p, QRectF(310, 356, 690, 50),
         QStringLiteral("鼠标放在第一个试用品图片中间，读出主窗口上方的坐标，填入「鼠标初始化位置」X、Y"));
    p.end();
    save(image, QStringLiteral("html/zhi2.jpg"));
}

void paintGaoji()
{
    QImage image(905, 236, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int widths[] = {211, 362, 120, 110, 102};
    const QStringList heads = {QStringLiteral("名称"), QStringLiteral("地址(双击打开网页)"), QStringLiteral("申请用户"),
                               QStringLiteral("时间"), QStringLiteral("状态")};
    const QList<QStringList> rows = {
        {QStringLiteral("保温杯 大容量 500ml"), QStringLiteral("http://try.taobao.com/item.htm?id=31021"),
         QStringLiteral("试用达人"), QStringLiteral("2026-12-15"), QStringLiteral("申请成功")},
        {QStringLiteral("儿童绘本 全套 10 册"), QStringLiteral("http://try.taobao.com/item.htm?id=31044"),
         QStringLiteral("试用达人"), QStringLiteral("2026-12-15"), QStringLiteral("申请成功")},
        {QStringLiteral("无线鼠标 静音"), QStringLiteral("http://try.taobao.com/item.htm?id=31057"),
         QStringLiteral("试用达人"), QStringLiteral("2026-12-15"), QStringLiteral("申请失败")},
        {QStringLiteral("护手霜 三支装"), QStringLiteral("http://try.taobao.com/item.htm?id=31090"),
         QStringLiteral("试用达人"), QStringLiteral("2026-12-15"), QStringLiteral("申请成功")},
        {QStringLiteral("陶瓷餐具 套装"), QStringLiteral("http://try.taobao.com/item.htm?id=31102"),
         QStringLiteral("试用达人"), QStringLiteral("2026-12-15"), QStringLiteral("申请成功")},
    };
    const int rowH = 30;
    int y = 6;
    int x = 6;
    p.setFont(cjk(13, true));
    for (int c = 0; c < 5; ++c) {
        const QRect cell(x, y, widths[c], rowH);
        p.fillRect(cell, QColor(236, 240, 248));
        p.setPen(QColor(190, 198, 215));
        p.drawRect(cell);
        p.setPen(QColor(40, 40, 40));
        p.drawText(cell.adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, heads.at(c));
        x += widths[c];
    }
    p.setFont(cjk(13));
    for (int r = 0; r < rows.size(); ++r) {
        y += rowH;
        x = 6;
        for (int c = 0; c < 5; ++c) {
            const QRect cell(x, y, widths[c], rowH);
            p.fillRect(cell, r % 2 ? QColor(248, 249, 252) : QColor(Qt::white));
            p.setPen(QColor(215, 220, 230));
            p.drawRect(cell);
            const bool failed = c == 4 && rows.at(r).at(c) == QStringLiteral("申请失败");
            p.setPen(c == 1 ? QColor(20, 90, 200) : failed ? QColor(200, 30, 30) : QColor(40, 40, 40));
            p.drawText(cell.adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, rows.at(r).at(c));
            x += widths[c];
        }
    }
    p.setRenderHint(QPainter::Antialiasing);
    markBox(p, QRectF(4, 6 + rowH + 2, 897, rows.size() * rowH - 4)); // the records a sync replays
    p.end();
    save(image, QStringLiteral("html/gaoji.jpg"));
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
    paintShou1();
    paintShou2();
    paintZhi1();
    paintZhi2();
    paintGaoji();
    return 0;
}

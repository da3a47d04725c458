#include "ui/DailyBarChart.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

const QString kTodayText = QStringLiteral("今天");
const QString kDateLabelFormat = QStringLiteral("MM-dd");
constexpr qreal kPadding = 6;

} // namespace

DailyBarChart::DailyBarChart(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DailyBarChart::setDays(const QList<DayCount> &days, const QDate &today)
{
    m_days = days;
    m_today = today;
    update();
}

int DailyBarChart::axisMaximum() const
{
    int highest = 1;
    for (const DayCount &day : m_days)
        highest = std::max(highest, day.count);
    return highest;
}

QSize DailyBarChart::sizeHint() const
{
    return {720, 240};
}

QSize DailyBarChart::minimumSizeHint() const
{
    return {240, 140};
}

QRectF DailyBarChart::plotArea() const
{
    const QFontMetricsF metrics(font());
    const qreal axisWidth = metrics.horizontalAdvance(QString::number(axisMaximum())) + 2 * kPadding;
    // Above the highest bar: its count.
    const qreal top = metrics.height() + 2 * kPadding;
    const qreal bottom = metrics.height() + 2 * kPadding;
    return QRectF(rect()).adjusted(axisWidth, top, -kPadding, -bottom);
}

qreal DailyBarChart::slotWidth() const
{
    return m_days.isEmpty() ? 0 : plotArea().width() / m_days.size();
}

QRectF DailyBarChart::barRect(int index) const
{
    if (index < 0 || index >= m_days.size())
        return {};
    const QRectF plot = plotArea();
    const qreal slot = slotWidth();
    const qreal gap = std::max<qreal>(1, slot * 0.2);
    const qreal height = plot.height() * m_days.at(index).count / axisMaximum();
    return QRectF(plot.left() + index * slot + gap / 2, plot.bottom() - height, slot - gap, height);
}

int DailyBarChart::labelStep() const
{
    const qreal slot = slotWidth();
    if (slot <= 0)
        return 1;
    const QFontMetricsF metrics(font());
    const qreal labelWidth = metrics.horizontalAdvance(QStringLiteral("00-00")) + kPadding;
    for (int step : {1, 2, 3, 5, 7, 10, 15})
        if (step * slot >= labelWidth)
            return step;
    return 30;
}

int DailyBarChart::indexAt(const QPointF &point) const
{
    const QRectF plot = plotArea();
    const qreal slot = slotWidth();
    if (slot <= 0 || point.x() < plot.left() || point.x() >= plot.right() || point.y() > plot.bottom() + kPadding)
        return -1;
    return std::min(int((point.x() - plot.left()) / slot), int(m_days.size()) - 1);
}

bool DailyBarChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int index = indexAt(help->pos());
        if (index < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            const DayCount &day = m_days.at(index);
            QToolTip::showText(
                help->globalPos(),
                QStringLiteral("%1 成功 %2 次").arg(day.day.toString(QStringLiteral("yyyy-MM-dd"))).arg(day.count),
                this);
        }
        return true;
    }
    return QWidget::event(event);
}

void DailyBarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const QRectF plot = plotArea();
    const int maximum = axisMaximum();

    // Value axis: 0 at the base line, the maximum at the top, a faint line across at the top.
    painter.setPen(QColor(200, 200, 200));
    painter.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.right(), plot.top()));
    painter.setPen(QColor(110, 110, 110));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    const QRectF axisLabels(0, 0, plot.left() - kPadding, 0);
    painter.drawText(axisLabels.adjusted(0, plot.top() - metrics.height() / 2, 0, plot.top() + metrics.height() / 2),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(maximum));
    painter.drawText(
        axisLabels.adjusted(0, plot.bottom() - metrics.height() / 2, 0, plot.bottom() + metrics.height() / 2),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));

    const qreal slot = slotWidth();
    const int step = labelStep();
    const int last = int(m_days.size()) - 1;
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i <= last; ++i) {
        const DayCount &day = m_days.at(i);
        const bool today = day.day == m_today;
        const QColor colour = today ? todayColour() : barColour();
        const QRectF bar = barRect(i);
        if (day.count > 0)
            painter.fillRect(bar, colour);

        // The count above its bar when it fits in the bar's slot.
        const QString count = QString::number(day.count);
        const QRectF slotRect(plot.left() + i * slot, 0, slot, 0);
        if (day.count > 0 && metrics.horizontalAdvance(count) <= slot) {
            painter.setPen(QColor(60, 60, 60));
            painter.setFont(font());
            painter.drawText(slotRect.adjusted(0, bar.top() - metrics.height(), 0, bar.top()),
                             Qt::AlignHCenter | Qt::AlignBottom, count);
        }

        // Dates every few days, counted back from the newest day so that it always has its label; today's reads
        // "今天", in its colour.
        const QRectF under(slotRect.center().x() - slot * step, plot.bottom() + kPadding / 2, 2 * slot * step,
                           metrics.height());
        if (today) {
            painter.setPen(colour);
            painter.setFont(bold);
            painter.drawText(under, Qt::AlignHCenter | Qt::AlignTop, kTodayText);
        } else if ((last - i) % step == 0) {
            painter.setPen(QColor(60, 60, 60));
            painter.setFont(font());
            painter.drawText(under, Qt::AlignHCenter | Qt::AlignTop, day.day.toString(kDateLabelFormat));
        }
    }
}

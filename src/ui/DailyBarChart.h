#pragma once

#include "persistence/ResultDatabase.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QWidget>

// A bar chart of one count per day, today's bar in a colour of its own.
// Painted by hand with QPainter: a month of bars needs no chart library in the package, and it draws at once.
class DailyBarChart : public QWidget
{
    Q_OBJECT

public:
    explicit DailyBarChart(QWidget *parent = nullptr);

    // One bar per day, oldest on the left; the bar of `today` is marked.
    void setDays(const QList<DayCount> &days, const QDate &today);
    const QList<DayCount> &days() const { return m_days; }
    int barCount() const { return int(m_days.size()); }
    // Where bar `index` is drawn (an empty height for a day without successes).
    QRectF barRect(int index) const;
    // The count the vertical axis reaches: the highest day, at least 1.
    int axisMaximum() const;

    static QColor barColour() { return QColor(90, 130, 220); }
    static QColor todayColour() { return QColor(245, 124, 0); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The area the bars stand in: left of it the value axis, below it the dates, above it room for the counts.
    QRectF plotArea() const;
    qreal slotWidth() const;
    // Every how many days a date is written under the axis, so that the labels do not overlap.
    int labelStep() const;
    int indexAt(const QPointF &point) const;

    QList<DayCount> m_days;
    QDate m_today;
};

#include "core/ScreenPositions.h"

#include <QByteArrayView>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>

namespace {

constexpr QByteArrayView kPositionGroup = "postion%1%2/";

// Built-in apply, submit and close positions for the common desktop sizes; any other size takes the settings
// list's defaults.
struct PositionRow
{
    int width, height;
    QPoint apply, submit, close;
};
const std::array<PositionRow, 4> kPositionRows = {{
    {1280, 800, {815, 572}, {632, 576}, {885, 308}},
    {1440, 900, {897, 605}, {710, 634}, {966, 353}},
    {1600, 900, {974, 554}, {795, 622}, {966, 353}},
    {1024, 768, {684, 580}, {507, 554}, {757, 283}},
}};

int heldWithin(int value, int low, int high, bool measured)
{
    return measured ? qBound(low, value, high) : value;
}

} // namespace

QRect ScreenPositions::measureDesktop() const
{
    if (m_fixedDesktop.isValid())
        return {QPoint(0, 0), m_fixedDesktop};
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->virtualGeometry();
    return {};
}

QString ScreenPositions::groupKey(const QString &keyTemplate, int width, int height)
{
    return keyTemplate.arg(width).arg(height);
}

bool ScreenPositions::inPositionGroup(const char *key)
{
    return QByteArrayView(key).startsWith(kPositionGroup);
}

std::optional<QPoint> ScreenPositions::builtInPosition(int width, int height, Button button)
{
    const auto row = std::find_if(kPositionRows.cbegin(), kPositionRows.cend(),
                                  [&](const PositionRow &r) { return r.width == width && r.height == height; });
    if (row == kPositionRows.cend())
        return std::nullopt;
    switch (button) {
    case Button::Apply:
        return row->apply;
    case Button::Submit:
        return row->submit;
    case Button::Close:
        return row->close;
    }
    return std::nullopt;
}

int ScreenPositions::holdX(int x, const QRect &desktop)
{
    return heldWithin(x, desktop.left(), desktop.right(), !desktop.isEmpty());
}

int ScreenPositions::holdY(int y, const QRect &desktop)
{
    return heldWithin(y, desktop.top(), desktop.bottom(), !desktop.isEmpty());
}

int ScreenPositions::holdExtent(int value, int desktopExtent)
{
    const int size = qMax(0, value);
    return desktopExtent > 0 ? qMin(size, desktopExtent) : size;
}

QPoint ScreenPositions::clamp(const QPoint &position, const QRect &desktop)
{
    return {holdX(position.x(), desktop), holdY(position.y(), desktop)};
}

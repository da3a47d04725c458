#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// The desktop the calibrated screen positions belong to: its measure, its position group in the settings file,
// the built-in button positions of four common desktop sizes, and positions held on the desktop.
class ScreenPositions
{
public:
    enum class Button
    {
        Apply,
        Submit,
        Close
    };

    // Fixes the desktop size used for the position group instead of measuring the screens.
    void setDesktopSize(const QSize &size) { m_fixedDesktop = size; }
    // The virtual desktop now (null without a screen).
    QRect measureDesktop() const;

    // The key of a "postion%1%2/…" template in the group of the desktop size.
    static QString groupKey(const QString &keyTemplate, int width, int height);
    static bool inPositionGroup(const char *key);
    // The built-in position of a button on a desktop of this size; none for another size.
    static std::optional<QPoint> builtInPosition(int width, int height, Button button);

    // A coordinate held within the desktop; as it is when no desktop was measured.
    static int holdX(int x, const QRect &desktop);
    static int holdY(int y, const QRect &desktop);
    // An extent that is never negative and, on a measured desktop, never larger than the desktop's.
    static int holdExtent(int value, int desktopExtent);
    static QPoint clamp(const QPoint &position, const QRect &desktop);

private:
    QSize m_fixedDesktop;
};

#pragma once

#include <QJsonObject>
#include <QRect>

// Page coordinates (CSS pixels from the page's top-left corner) of everything the program clicks.
// Absolute positions only, so they do not move with the window width.
struct SimLayout
{
    // Trial page: the apply button "免费申请".
    static constexpr QRect applyButton{800, 450, 200, 70};
    // The application form that the apply button opens, and its submit button "提交".
    static constexpr QRect applyForm{420, 300, 600, 320};
    static constexpr QRect submitButton{610, 480, 200, 70};
    // The notice shown after submitting, and its close control.
    static constexpr QRect notice{480, 200, 520, 300};
    static constexpr QRect closeButton{925, 205, 80, 56};
    // List page: the first picture of the two-column, three-row grid, and the distances between cells.
    static constexpr QRect gridFirst{300, 560, 300, 140};
    static constexpr int gridDx = 400;
    static constexpr int gridDy = 165;
    static constexpr int gridColumns = 2;
    static constexpr int gridRows = 3;
    // Verification page: the panel, the slider's track and its button at the track's left end. The button lies
    // left of everything the program clicks (x >= 300), so that a stray click of the program never solves it.
    static constexpr QRect challengePanel{40, 100, 520, 300};
    static constexpr QRect challengeTrack{60, 300, 440, 44};
    static constexpr QRect challengeButton{60, 300, 56, 44};
    // The list page is this tall so that it can be scrolled to the program's grid offset.
    static constexpr int listPageHeight = 1800;

    // Integer centre that does not depend on QRect's inclusive right edge.
    static constexpr QPoint centre(const QRect &r) { return {r.x() + r.width() / 2, r.y() + r.height() / 2}; }

    static QJsonObject point(const QPoint &p) { return {{QStringLiteral("x"), p.x()}, {QStringLiteral("y"), p.y()}}; }

    // The click targets (centres), as served at /__sim/layout.
    static QJsonObject toJson()
    {
        const QPoint first = centre(gridFirst);
        const QJsonObject grid{{QStringLiteral("x0"), first.x()},        {QStringLiteral("y0"), first.y()},
                               {QStringLiteral("dx"), gridDx},           {QStringLiteral("dy"), gridDy},
                               {QStringLiteral("w"), gridFirst.width()}, {QStringLiteral("h"), gridFirst.height()},
                               {QStringLiteral("columns"), gridColumns}, {QStringLiteral("rows"), gridRows}};
        return {{QStringLiteral("apply"), point(centre(applyButton))},
                {QStringLiteral("submit"), point(centre(submitButton))},
                {QStringLiteral("close"), point(centre(closeButton))},
                {QStringLiteral("challenge"), point(centre(challengeButton))},
                {QStringLiteral("grid"), grid}};
    }
};

#pragma once

#include <QGuiApplication>
#include <QScreen>

// The display the end-to-end tests need: the program's change-detection region, 1300 x 845, fits on it.
inline bool displayFitsProgram()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return screen.width() >= 1300 && screen.height() >= 845;
}

inline constexpr const char *kDisplayTooSmall = "the display must be at least 1300 x 845";

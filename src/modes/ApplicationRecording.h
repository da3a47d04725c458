#pragma once

#include <QFlags>
#include <QString>

class Platform;
class Settings;
class QLabel;
class QWidget;

// What a refresh of the tool bar's count and tip lines does besides writing the counts.
enum class CounterRefresh
{
    // The tip line is emptied instead of showing the finished text.
    ClearTip = 0x1,
    // A failed application: the calibration warning replaces the tip and the settings dialog opens.
    CalibrationWarning = 0x2,
};
Q_DECLARE_FLAGS(CounterRefreshOptions, CounterRefresh)
Q_DECLARE_OPERATORS_FOR_FLAGS(CounterRefreshOptions)

// What both trial tabs do after a finished application: record it, count today's success, and refresh the tool
// bar's counter and tip lines (with the calibration warning after a failure).
class ApplicationRecording
{
public:
    static inline const QString kWarningText = QStringLiteral(
        "<font size=5 color='white'>您电脑分辨率不在软件支持范围内,在功能设置里重新设置免费申请按钮位置即可</font>");
    static inline const QString kFinishedText = QStringLiteral("<font size=5>该商品试用结束...</font>");

    // One tbUser row for the current login name and today; outcome 1 success, 0 failure.
    static void recordApplication(const QString &title, const QString &address, const QString &loginName, int outcome);
    // Adds one to today's stored success count; false when it could not be written.
    static bool updateDailySuccess();
    // Rewrites the count and tip lines (either may be null). With CalibrationWarning the warning replaces the tip
    // and a new settings dialog of these settings opens beside the calling tab, each time.
    static void refreshCounters(CounterRefreshOptions options, int successes, int failures, QLabel *countLabel,
                                QLabel *tipLabel, QWidget *tab, Settings &settings, Platform &platform);
    // Closes the settings dialogs that failures of this tab opened: a new application is under way.
    static void closeWarnings(QWidget *tab);

    static inline const QString kWarningDialogName = QStringLiteral("failureSettings");
};

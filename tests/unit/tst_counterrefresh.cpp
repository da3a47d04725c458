#include "core/Settings.h"
#include "modes/ApplicationRecording.h"
#include "platform/fake/FakePlatform.h"
#include "widget/SettingsDialog.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// The tool bar's count and tip lines after an application, and the calibration warning a failure brings.
class TestCounterRefresh : public QObject
{
    Q_OBJECT

private:
    FakePlatform m_platform;
    QTemporaryDir m_home;
    std::unique_ptr<Settings> m_settings; // the settings the warning dialog shows

private slots:
    void initTestCase() { m_settings = std::make_unique<Settings>(m_home.path(), m_platform); }

    void refresh_data()
    {
        QTest::addColumn<CounterRefreshOptions>("options");
        QTest::addColumn<bool>("countLabel");
        QTest::addColumn<bool>("tipLabel");
        QTest::addColumn<QString>("tip"); // what the tip line says afterwards
        QTest::addColumn<int>("dialogs");

        const QString finished = ApplicationRecording::kFinishedText;
        const QString warning = ApplicationRecording::kWarningText;
        const CounterRefreshOptions none;
        QTest::newRow("success") << none << true << true << finished << 0;
        QTest::newRow("cleared tip") << CounterRefreshOptions(CounterRefresh::ClearTip) << true << true << QString()
                                     << 0;
        QTest::newRow("failure") << CounterRefreshOptions(CounterRefresh::CalibrationWarning) << true << true << warning
                                 << 1;
        QTest::newRow("failure, cleared tip")
            << (CounterRefresh::ClearTip | CounterRefresh::CalibrationWarning) << true << true << warning << 1;
        QTest::newRow("no count label") << none << false << true << finished << 0;
        QTest::newRow("no tip label") << none << true << false << QStringLiteral("untouched") << 0;
        QTest::newRow("failure without tip label") << CounterRefreshOptions(CounterRefresh::CalibrationWarning) << false
                                                   << false << QStringLiteral("untouched") << 1;
    }
    void refresh()
    {
        QFETCH(CounterRefreshOptions, options);
        QFETCH(bool, countLabel);
        QFETCH(bool, tipLabel);
        QFETCH(QString, tip);
        QFETCH(int, dialogs);

        QWidget tab;
        QLabel count(QStringLiteral("untouched"));
        QLabel tipLine(QStringLiteral("untouched"));
        ApplicationRecording::refreshCounters(options, 7, 2, countLabel ? &count : nullptr,
                                              tipLabel ? &tipLine : nullptr, &tab, *m_settings, m_platform);

        QCOMPARE(count.text(), countLabel ? QStringLiteral("<font size=5>成功次数:7 失败次数:2</font>")
                                          : QStringLiteral("untouched"));
        QCOMPARE(tipLine.text(), tip);
        const QList<SettingsDialog *> opened =
            tab.findChildren<SettingsDialog *>(ApplicationRecording::kWarningDialogName);
        QCOMPARE(opened.size(), dialogs);
        for (SettingsDialog *dialog : opened) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("功能设置"));
            QVERIFY(dialog->isVisible());
            QVERIFY(!dialog->isModal());
        }
    }
};

QTEST_MAIN(TestCounterRefresh)
#include "tst_counterrefresh.moc"

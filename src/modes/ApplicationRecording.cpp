#include "modes/ApplicationRecording.h"

#include "core/LocalClock.h"
#include "persistence/ResultDatabase.h"
#include "widget/SettingsDialog.h"

#include <QDebug>
#include <QLabel>

void ApplicationRecording::recordApplication(const QString &title, const QString &address, const QString &loginName,
                                             int outcome)
{
    ResultDatabase::recordApplication(title, address, loginName, LocalClock::today(), outcome);
}

bool ApplicationRecording::updateDailySuccess()
{
    if (ResultDatabase::updateDailySuccess())
        return true;
    qDebug() << "今天的成功数未能写入数据库";
    return false;
}

void ApplicationRecording::refreshCounters(CounterRefreshOptions options, int successes, int failures,
                                           QLabel *countLabel, QLabel *tipLabel, QWidget *tab, Settings &settings,
                                           Platform &platform)
{
    if (countLabel)
        countLabel->setText(QStringLiteral("<font size=5>成功次数:%1 失败次数:%2</font>").arg(successes).arg(failures));
    if (tipLabel)
        tipLabel->setText(options.testFlag(CounterRefresh::ClearTip) ? QString() : kFinishedText);
    if (!options.testFlag(CounterRefresh::CalibrationWarning))
        return;
    if (tipLabel)
        tipLabel->setText(kWarningText);
    auto *dialog = new SettingsDialog(settings, platform, tab);
    dialog->setObjectName(kWarningDialogName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The main window keeps the focus: with the dialog active, the next application's front check fails, and once
    // the dialog is closed the main window is already on top, so raising it fails too and nothing is applied.
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setWindowTitle(QStringLiteral("功能设置"));
    dialog->show();
}

void ApplicationRecording::closeWarnings(QWidget *tab)
{
    // The window manager keeps a dialog of the program above its page, even after a raise: left open, it would
    // cover the form and the notice in the worker's photographs and hide their change.
    const QList<SettingsDialog *> dialogs = tab->findChildren<SettingsDialog *>(kWarningDialogName);
    for (SettingsDialog *dialog : dialogs)
        dialog->close();
}

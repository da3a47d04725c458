#include "modes/ApplicationRecording.h"

#include "persistence/CResultDatabase.h"
#include "web/PageRecognition.h"
#include "widget/CSoftSetDlg.h"

#include <QDate>
#include <QLabel>

void ApplicationRecording::recordApplication(const QString &title, const QString &address, int outcome)
{
    CResultDatabase::recordApplication(title, address, currentLoginName, QDate::currentDate(), outcome);
}

void ApplicationRecording::updateDailySuccess()
{
    CResultDatabase::updateDailySuccess();
}

void ApplicationRecording::refreshCounters(bool clearTip, bool noWarning, int successes, int failures,
                                           QLabel *countLabel, QLabel *tipLabel, QWidget *tab)
{
    if (countLabel)
        countLabel->setText(QStringLiteral("<font size=5>成功次数:%1 失败次数:%2</font>").arg(successes).arg(failures));
    if (tipLabel)
        tipLabel->setText(clearTip ? QString() : kFinishedText);
    if (noWarning)
        return;
    if (tipLabel)
        tipLabel->setText(kWarningText);
    auto *dialog = new CSoftSetDlg(tab);
    dialog->setWindowTitle(QStringLiteral("功能设置"));
    dialog->show();
}

#include "ui/StatisticsDialog.h"

#include "core/WebAddress.h"
#include "persistence/StatisticsCsv.h"
#include "ui/DailyBarChart.h"
#include "widget/CommonServices.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kSucceeded = QStringLiteral("申请成功");
const QString kFailed = QStringLiteral("申请失败");

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QTableWidgetItem *item(const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setToolTip(text);
    return cell;
}

} // namespace

StatisticsDialog::StatisticsDialog(CommonServices &common, QWidget *parent, const QDate &today)
    : QDialog(parent), m_common(common), m_today(today)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    CommonServices::setBackgroundColor(this, 255, 255, 255);
    setWindowIcon(QIcon(QStringLiteral(":/image/title/stats.png")));
    setWindowTitle(QStringLiteral("统计"));

    // Both reads are bounded (a date range, a row limit), so a database kept for a year opens as fast as a new one.
    QStringList unreadable;
    if (const auto days = ResultDatabase::dailySuccessRange(today.addDays(1 - kDays), today))
        m_days = *days;
    else
        unreadable << QStringLiteral("每天的成功次数");
    if (const auto applications = ResultDatabase::recentApplications(kRecentApplications))
        m_applications = *applications;
    else
        unreadable << QStringLiteral("申请记录");

    int total = 0;
    for (const DayCount &day : m_days)
        total += day.count;
    m_chart = new DailyBarChart(this);
    m_chart->setDays(m_days, today);

    m_table = new QTableWidget(this);
    fillTable();
    connect(m_table, &QTableWidget::cellClicked, this, &StatisticsDialog::slotOpenLink);

    m_noteLabel = new QLabel(this);
    m_noteLabel->setStyleSheet(QStringLiteral("color:red;"));
    m_noteLabel->setWordWrap(true);
    m_noteLabel->setVisible(!unreadable.isEmpty());
    if (!unreadable.isEmpty())
        m_noteLabel->setText(
            QStringLiteral("数据库无法读取(%1),请稍后重新打开统计。").arg(unreadable.join(QStringLiteral("、"))));

    m_saveButton = new QPushButton(QStringLiteral("保存为CSV"), this);
    // A table that could not be read would be saved as an empty one.
    m_saveButton->setEnabled(unreadable.isEmpty());
    connect(m_saveButton, &QPushButton::clicked, this, &StatisticsDialog::slotSaveCsv);
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_noteLabel, 1);
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading(QStringLiteral("最近%1天每天申请成功次数(共%2次)").arg(kDays).arg(total), this));
    layout->addWidget(m_chart, 2);
    layout->addWidget(heading(QStringLiteral("最近%1条申请记录").arg(kRecentApplications), this));
    layout->addWidget(m_table, 3);
    layout->addLayout(buttons);
    resize(780, 640);
}

void StatisticsDialog::fillTable()
{
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("名称"), QStringLiteral("日期"), QStringLiteral("状态"), QStringLiteral("链接")});
    m_table->setRowCount(int(m_applications.size()));
    m_table->verticalHeader()->setVisible(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);

    for (int row = 0; row < m_applications.size(); ++row) {
        const ApplicationRecord &record = m_applications.at(row);
        m_table->setItem(row, NameColumn, item(record.title));
        m_table->setItem(row, DateColumn, item(record.day));
        QTableWidgetItem *state = item(record.state);
        if (record.state == kSucceeded)
            state->setForeground(QColor(30, 150, 60));
        else if (record.state == kFailed)
            state->setForeground(QColor(210, 40, 40));
        m_table->setItem(row, StateColumn, state);
        QTableWidgetItem *link = item(record.address);
        // Only a web address is shown as a link: nothing else is handed to the desktop.
        if (WebAddress::isWebAddress(QUrl(record.address))) {
            link->setForeground(QColor(20, 90, 200));
            QFont font = m_table->font();
            font.setUnderline(true);
            link->setFont(font);
        } else {
            link->setForeground(QColor(130, 130, 130));
        }
        m_table->setItem(row, LinkColumn, link);
    }

    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(DateColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(StateColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(LinkColumn, QHeaderView::Interactive);
    m_table->setColumnWidth(LinkColumn, 280);
}

void StatisticsDialog::slotOpenLink(int row, int column)
{
    if (column != LinkColumn || row < 0 || row >= m_applications.size())
        return;
    // CommonServices refuses anything but http and https.
    m_common.openAddress(QUrl(m_applications.at(row).address));
}

bool StatisticsDialog::saveCsv(const QString &path, QString *error) const
{
    return StatisticsCsv::write(path, StatisticsCsv::document(m_days, m_applications), error);
}

void StatisticsDialog::slotSaveCsv()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString suggested =
        QDir(folder).filePath(QStringLiteral("统计-%1.csv").arg(m_today.toString(QStringLiteral("yyyyMMdd"))));
    // Opened, not run: the main window goes on while the user picks a file. The dialog itself adds ".csv" to a
    // bare name before it asks about replacing a file, so no file is replaced unasked.
    auto *chooser = new QFileDialog(this, QStringLiteral("保存统计"), suggested, QStringLiteral("CSV 文件 (*.csv)"));
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setDefaultSuffix(QStringLiteral("csv"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &path) {
        QString error;
        if (saveCsv(path, &error)) {
            m_noteLabel->setStyleSheet(QStringLiteral("color:rgb(30,150,60);"));
            m_noteLabel->setText(QStringLiteral("已保存:%1").arg(QFileInfo(path).fileName()));
            m_noteLabel->setVisible(true);
            return;
        }
        CommonServices::messageBox(QStringLiteral("提示"),
                                   QStringLiteral("<font color=red size=4>%1</font>").arg(error.toHtmlEscaped()), this);
    });
    chooser->open();
}

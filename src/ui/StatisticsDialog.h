#pragma once

#include "persistence/ResultDatabase.h"

#include <QDate>
#include <QDialog>
#include <QList>

class CommonServices;
class DailyBarChart;
class QLabel;
class QPushButton;
class QTableWidget;

// The "统计" dialog: the successes of the last 30 days as a bar chart and the last 50 applications with their
// trial pages, both saved as CSV on request.
class StatisticsDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDays = 30;
    static constexpr int kRecentApplications = 50;
    // The table's columns.
    enum Column
    {
        NameColumn,
        DateColumn,
        StateColumn,
        LinkColumn,
        ColumnCount
    };

    // Reads the database once, now; `today` is the newest day of the chart.
    explicit StatisticsDialog(CommonServices &common, QWidget *parent = nullptr,
                              const QDate &today = QDate::currentDate());

    DailyBarChart *chart() const { return m_chart; }
    QTableWidget *table() const { return m_table; }
    QPushButton *saveButton() const { return m_saveButton; }
    // Both tables, as shown, into one CSV file. False with a message for the user when it cannot be written.
    bool saveCsv(const QString &path, QString *error = nullptr) const;

public slots:
    // Asks for a file and saves the CSV there; a failure is shown in a message box.
    void slotSaveCsv();
    // A click on a row's link opens its trial page in the desktop's default program (web addresses only).
    void slotOpenLink(int row, int column);

private:
    void fillTable();

    CommonServices &m_common;
    QDate m_today;
    QList<DayCount> m_days;
    QList<ApplicationRecord> m_applications;
    DailyBarChart *m_chart = nullptr;
    QTableWidget *m_table = nullptr;
    // Why the database could not be read, or where the CSV went.
    QLabel *m_noteLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
};

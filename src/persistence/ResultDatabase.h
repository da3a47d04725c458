#pragma once

#include "core/LocalClock.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// One finished application as tbUser holds it.
struct ApplicationRecord
{
    qint64 id = 0;
    QString title;
    QString address;
    QString account;
    QString day; // "yyyy-MM-dd"
    QString state;
};

// The account and day of one tbUser row.
struct AccountDay
{
    QString account;
    QString day;
};

// The stored success count of one day.
struct DayCount
{
    QDate day;
    int count = 0;

    bool operator==(const DayCount &) const = default;
};

// The small SQLite database of today's success count, application records and pages without an answer.
// One connection, used on the GUI thread only.
class ResultDatabase
{
public:
    static constexpr const char *kFileName = "mlauicens.dll";

    // Opens "<appData>\QuillfinchS\mlauicens.dll", else "<programFolder>/mlauicens.dll", creates the tables and
    // today's row. False when no file could be opened.
    static bool openDatabase(const QString &appDataFolder, const QString &programFolder,
                             const QDate &today = LocalClock::today());
    // The APPDATA folder when set, else the per-user data folder.
    static QString defaultAppDataFolder();

    // The days before today whose tbResult counts are kept.
    static constexpr int kDailyCountDays = 366;
    // Keeps the tbResult rows of the last year and today, and the tbUser and tberrans rows of the last seven days.
    static void purgeOldRecords(const QDate &today = LocalClock::today());

    // Adds one success to today's stored count, making today's row first when it is missing (past midnight).
    // Each success of either trial tab adds one, so the stored count only grows: one tab's own counter never
    // overwrites the other's successes or an earlier run's. False when the database refused it.
    static bool updateDailySuccess(const QDate &today = LocalClock::today());
    // The stored success count of the day; 0 when the day has no row, nullopt when it cannot be read.
    static std::optional<int> dailySuccess(const QDate &today = LocalClock::today());
    // One tbUser row; nothing when the account, title or address is empty.
    // Outcome 1 is "申请成功", 0 "申请失败", anything else an empty state.
    static bool recordApplication(const QString &title, const QString &address, const QString &account,
                                  const QDate &day, int outcome);
    static bool recordFailedAnswer(const QString &address, const QDateTime &when = LocalClock::now());

    // Account and day of every tbUser row, in table order, repeats kept; empty when the table cannot be read.
    static QList<AccountDay> accountDays();
    // The tbUser rows of exactly this account and day, in table order.
    static QList<ApplicationRecord> applications(const QString &account, const QString &day);
    // Removes one tbUser row. False when the database refused it.
    static bool removeApplication(qint64 id);

    // The success count of every day from `from` to `to`, oldest first; a day without a tbResult row counts 0.
    // Empty when `from` is after `to`; nullopt when the table cannot be read.
    static std::optional<QList<DayCount>> dailySuccessRange(const QDate &from, const QDate &to);
    // The newest `limit` tbUser rows, newest day first and, within a day, the last recorded first;
    // nullopt when the table cannot be read.
    static std::optional<QList<ApplicationRecord>> recentApplications(int limit);

    static QString databasePath();
    static void close();
    // The connection itself, for tests that look into the tables or break them.
    static QSqlDatabase connection();
};

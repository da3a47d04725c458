#include "persistence/ResultDatabase.h"

#include "platform/PrivateFiles.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

// The one connection; GUI thread only.
QSqlDatabase &database()
{
    static QSqlDatabase connection;
    return connection;
}

} // namespace

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

bool exec(const QString &statement)
{
    QSqlQuery query(database());
    return query.exec(statement);
}

void createTable(const char *name, const char *columns)
{
    // Fails harmlessly when the table exists already.
    exec(QStringLiteral("create table %1").arg(QLatin1String(name)) + QLatin1String(columns));
}

// SQLite opens lazily: a file that is not a database only shows when it is first read.
bool openAt(const QString &path)
{
    // Created owner-only before SQLite opens it; its journals take the same modes.
    PrivateFiles::makeFile(path);
    database().setDatabaseName(path);
    if (!database().open())
        return false;
    QSqlQuery probe(database());
    if (probe.exec(QStringLiteral("select count(*) from sqlite_master")))
        return true;
    qDebug() << "database unreadable:" << probe.lastError().text();
    database().close();
    return false;
}

// The day's tbResult row with no success yet, unless it is there already.
bool insertDayRowIfMissing(const QString &day)
{
    QSqlQuery insert(database());
    insert.prepare(QStringLiteral("insert into tbResult(mdate,mscu,merr) select ?,0,0 "
                                  "where not exists (select 1 from tbResult where mdate=?)"));
    insert.addBindValue(day);
    insert.addBindValue(day);
    return insert.exec();
}

// Lets the statistics read a date range and the newest records from the index alone, however many rows a
// database kept. An index changes nothing for an older program reading the same file.
void createIndexes()
{
    exec(QStringLiteral("create index if not exists tbResult_mdate on tbResult(mdate)"));
    exec(QStringLiteral("create index if not exists tbUser_mdate on tbUser(mdate)"));
}

} // namespace

QString ResultDatabase::defaultAppDataFolder()
{
    const QString appData = qEnvironmentVariable("APPDATA");
    if (!appData.isEmpty())
        return appData;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool ResultDatabase::openDatabase(const QString &appDataFolder, const QString &programFolder, const QDate &today)
{
    if (!QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection)))
        database() = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    else
        database() = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);

    bool opened = false;
    if (!appDataFolder.isEmpty()) {
        const QString folder = QDir::cleanPath(appDataFolder + QLatin1String("/QuillfinchS"));
        const bool existed = QFileInfo::exists(folder);
        const bool made = PrivateFiles::makeFolder(folder);
        if (!existed) {
            if (made)
                qDebug() << QStringLiteral("%1文件夹创建成功").arg(folder);
            else
                qDebug() << QStringLiteral("%1文件夹创建失败").arg(folder);
        }
        const QString path = folder + QLatin1Char('/') + QLatin1String(kFileName);
        opened = openAt(path);
        if (!opened)
            qDebug() << QStringLiteral("%1数据库文件建立失败").arg(path);
    }
    if (!opened) {
        const QString path = programFolder + QLatin1Char('/') + QLatin1String(kFileName);
        opened = openAt(path);
        if (!opened) {
            qDebug() << QStringLiteral("%1数据库文件建立失败").arg(path);
            return false;
        }
    }

    createTable("tbResult", "(mid integer primary key autoincrement,mdate date,mscu integer,merr integer)");
    const QString day = today.toString(kDateFormat);
    QSqlQuery select(database());
    select.prepare(QStringLiteral("select mdate,mscu from tbResult where mdate=?"));
    select.addBindValue(day);
    if (select.exec() && select.next()) {
        exec(QStringLiteral("update tbResult set merr=0"));
    } else {
        insertDayRowIfMissing(day);
    }
    createTable("tbUser",
                "(mid integer primary key autoincrement,mname vchar,murl vchar,muser vchar,mdate date,mstate vchar)");
    createTable("tberrans", "(mid integer primary key autoincrement,mdatetime datetime,murl vchar)");
    createIndexes();
    return true;
}

void ResultDatabase::purgeOldRecords(const QDate &today)
{
    // A year of daily counts stays, one small row a day: the statistics show the weeks behind today.
    QSqlQuery results(database());
    results.prepare(QStringLiteral("delete from tbResult where mdate<?"));
    results.addBindValue(today.addDays(-kDailyCountDays).toString(kDateFormat));
    results.exec();
    QSqlQuery users(database());
    users.prepare(QStringLiteral("delete from tbUser where mdate<?"));
    users.addBindValue(today.addDays(-7).toString(kDateFormat));
    users.exec();
    // "yyyy-MM-dd hh:mm:ss" before the day's "yyyy-MM-dd": a text comparison keeps the same seven days.
    QSqlQuery failedAnswers(database());
    failedAnswers.prepare(QStringLiteral("delete from tberrans where mdatetime<?"));
    failedAnswers.addBindValue(today.addDays(-7).toString(kDateFormat));
    failedAnswers.exec();
}

bool ResultDatabase::updateDailySuccess(const QDate &today)
{
    // A run that goes on past midnight finds no row for the new day: it is made here, not only at start-up.
    const QString day = today.toString(kDateFormat);
    if (!insertDayRowIfMissing(day))
        return false;
    QSqlQuery query(database());
    query.prepare(QStringLiteral("update tbResult set mscu=mscu+1 where mdate=?"));
    query.addBindValue(day);
    return query.exec() && query.numRowsAffected() > 0;
}

std::optional<int> ResultDatabase::dailySuccess(const QDate &today)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("select mscu from tbResult where mdate=?"));
    query.addBindValue(today.toString(kDateFormat));
    if (!query.exec())
        return std::nullopt;
    return query.next() ? query.value(0).toInt() : 0;
}

bool ResultDatabase::recordApplication(const QString &title, const QString &address, const QString &account,
                                       const QDate &day, int outcome)
{
    if (account.isEmpty() || address.isEmpty() || title.isEmpty()) {
        qDebug() << "user||url||title empty";
        return false;
    }
    QSqlQuery query(database());
    query.prepare(QStringLiteral("insert into tbUser(mname,murl,muser,mdate,mstate) values(?,?,?,?,?)"));
    query.addBindValue(title);
    query.addBindValue(address);
    query.addBindValue(account);
    query.addBindValue(day.toString(kDateFormat));
    query.addBindValue(outcome == 1   ? QStringLiteral("申请成功")
                       : outcome == 0 ? QStringLiteral("申请失败")
                                      : QString());
    return query.exec();
}

bool ResultDatabase::recordFailedAnswer(const QString &address, const QDateTime &when)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("insert into tberrans(mdatetime,murl) values(?,?)"));
    query.addBindValue(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    query.addBindValue(address);
    return query.exec();
}

QList<AccountDay> ResultDatabase::accountDays()
{
    QList<AccountDay> result;
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("select muser,mdate from tbUser order by mid")))
        return result;
    while (query.next())
        result.append({query.value(0).toString(), query.value(1).toString()});
    return result;
}

QList<ApplicationRecord> ResultDatabase::applications(const QString &account, const QString &day)
{
    QList<ApplicationRecord> result;
    QSqlQuery query(database());
    query.prepare(QStringLiteral("select mid,mname,murl,muser,mdate,mstate from tbUser where muser=? and mdate=? "
                                 "order by mid"));
    query.addBindValue(account);
    query.addBindValue(day);
    if (!query.exec())
        return result;
    while (query.next()) {
        result.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), query.value(4).toString(), query.value(5).toString()});
    }
    return result;
}

bool ResultDatabase::removeApplication(qint64 id)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("delete from tbUser where mid=?"));
    query.addBindValue(id);
    return query.exec();
}

std::optional<QList<DayCount>> ResultDatabase::dailySuccessRange(const QDate &from, const QDate &to)
{
    QList<DayCount> days;
    if (!from.isValid() || !to.isValid() || from > to)
        return days;
    // Dates are "yyyy-MM-dd" text, so the range is a text range the index answers.
    QSqlQuery query(database());
    query.prepare(QStringLiteral("select mdate,sum(mscu) from tbResult where mdate>=? and mdate<=? group by mdate"));
    query.addBindValue(from.toString(kDateFormat));
    query.addBindValue(to.toString(kDateFormat));
    if (!query.exec())
        return std::nullopt;
    QHash<QDate, int> stored;
    while (query.next()) {
        const QDate day = QDate::fromString(query.value(0).toString(), kDateFormat);
        if (day.isValid())
            stored.insert(day, query.value(1).toInt());
    }
    days.reserve(from.daysTo(to) + 1);
    for (QDate day = from; day <= to; day = day.addDays(1))
        days.append({day, stored.value(day, 0)});
    return days;
}

std::optional<QList<ApplicationRecord>> ResultDatabase::recentApplications(int limit)
{
    QList<ApplicationRecord> result;
    if (limit <= 0)
        return result;
    // mid is the row id: ordered by day and row id, the newest rows come straight off the index on mdate.
    QSqlQuery query(database());
    query.prepare(QStringLiteral("select mid,mname,murl,muser,mdate,mstate from tbUser "
                                 "order by mdate desc,mid desc limit ?"));
    query.addBindValue(limit);
    if (!query.exec())
        return std::nullopt;
    while (query.next()) {
        result.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), query.value(4).toString(), query.value(5).toString()});
    }
    return result;
}

QString ResultDatabase::databasePath()
{
    return database().databaseName();
}

void ResultDatabase::close()
{
    database().close();
    database() = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

QSqlDatabase ResultDatabase::connection()
{
    return database();
}

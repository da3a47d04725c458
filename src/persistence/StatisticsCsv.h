#pragma once

#include "persistence/ResultDatabase.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The statistics (daily success counts and recent applications) as a CSV file that spreadsheet programs open.
class StatisticsCsv
{
public:
    // One field as RFC 4180 writes it: quoted, with its quotes doubled, when it holds a comma, a quote or a line
    // break. Text a spreadsheet would run as a formula (starting with =, +, -, @, a tab or a carriage return) is
    // prefixed with ' first: titles and addresses come from web pages.
    static QString field(const QString &text);
    // Both tables in one document: UTF-8 with a byte-order mark, CRLF line ends.
    static QByteArray document(const QList<DayCount> &days, const QList<ApplicationRecord> &applications);
    // Writes the bytes whole or not at all (an existing file stays as it was on failure); a new file is readable
    // by its owner alone, as it names the accounts. False with a message for the user on failure.
    static bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);
};

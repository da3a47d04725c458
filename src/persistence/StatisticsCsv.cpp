#include "persistence/StatisticsCsv.h"

#include "platform/PrivateFiles.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString row(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &text : fields)
        quoted << StatisticsCsv::field(text);
    return quoted.join(QLatin1Char(',')) + kLineEnd;
}

} // namespace

QString StatisticsCsv::field(const QString &text)
{
    QString value = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!value.isEmpty() && formulaStarts.contains(value.front()))
        value.prepend(QLatin1Char('\''));
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\r')) ||
        value.contains(QLatin1Char('\n'))) {
        value.replace(QLatin1Char('"'), QLatin1String("\"\""));
        value = QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}

QByteArray StatisticsCsv::document(const QList<DayCount> &days, const QList<ApplicationRecord> &applications)
{
    // One file with two sections, each under a title line and separated by an empty line: the user picks one file
    // and keeps the chart's numbers with the records they came from; a spreadsheet shows the two tables one
    // below the other.
    QString text;
    text += row({QStringLiteral("最近%1天每天申请成功次数").arg(days.size())});
    text += row({QStringLiteral("日期"), QStringLiteral("成功次数")});
    for (const DayCount &day : days)
        text += row({day.day.toString(QStringLiteral("yyyy-MM-dd")), QString::number(day.count)});
    text += kLineEnd;
    text += row({QStringLiteral("最近%1条申请记录").arg(applications.size())});
    text += row({QStringLiteral("名称"), QStringLiteral("日期"), QStringLiteral("状态"), QStringLiteral("链接")});
    for (const ApplicationRecord &record : applications)
        text += row({record.title, record.day, record.state, record.address});
    // The byte-order mark tells spreadsheet programs the text is UTF-8, not the machine's code page.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

bool StatisticsCsv::write(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("无法保存文件 %1: %2").arg(QFileInfo(path).fileName(), reason);
        return false;
    };
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    // An existing file keeps its modes (QSaveFile carries them over).
    if (!existed)
        QFile::setPermissions(path, PrivateFiles::kFileModes);
    return true;
}

#include "model/CategoryPick.h"

#include "core/CConfig.h"

QStringList usedCategoryIds;
int randomSuccessCount = 0;

QString CategoryPick::categoryId(const QString &entry)
{
    const qsizetype amp = entry.indexOf(QLatin1Char('&'));
    return amp < 0 ? entry : entry.mid(amp + 1);
}

QString CategoryPick::pageAddress(const QString &addressTemplate, const QString &id, int page)
{
    QString address = addressTemplate;
    address.replace(QStringLiteral("%pageid%"), QString::number(page));
    address.replace(QStringLiteral("%speid%"), id);
    return address;
}

std::optional<CategoryPick::Pick> CategoryPick::pick(const QStringList &chosen, QStringList &used,
                                                     const QString &addressTemplate, quint32 random)
{
    if (chosen.isEmpty())
        return std::nullopt;
    Pick result;
    result.entry = chosen.at(qsizetype(random % quint32(chosen.size())));
    result.id = categoryId(result.entry);
    used.append(result.id);
    result.page = int(used.count(result.id));
    result.address = pageAddress(addressTemplate, result.id, result.page);
    return result;
}

bool CategoryPick::dropCategory(CConfig &config, const QString &entry)
{
    CConfig::ms_deidList.removeOne(entry);
    config.removeGroup(QStringLiteral("deid"));
    if (CConfig::ms_deidList.isEmpty())
        return true;
    for (qsizetype i = 0; i < CConfig::ms_deidList.size(); ++i)
        config.writeValue(QStringLiteral("deid/id%1").arg(i), CConfig::ms_deidList.at(i));
    config.readAll();
    return false;
}

#include "core/CatalogueRefresh.h"

#include "core/Settings.h"
#include "text/CategoryParser.h"

#include <QDebug>

int CatalogueRefresh::store(Settings &settings, const QString &html)
{
    const QStringList groups = CategoryParser::parseCategories(html);
    for (qsizetype i = 0; i < groups.size(); ++i)
        settings.file().write(QStringLiteral("species/typename%1").arg(i), groups.at(i));
    qDebug() << "category groups written:" << groups.size();
    if (!groups.isEmpty())
        settings.reloadList(Settings::Field::catalogue);
    return int(groups.size());
}

void CatalogueRefresh::renewIfAsked(Settings &settings, const Fetch &fetch)
{
    if (settings.renewCatalogue() != 1)
        return;
    qDebug() << "重新更新配置 获取新的类别写入配置中";
    fetch(settings.catalogueAddress(), &settings, [&settings](const QString &html) { store(settings, html); });
}

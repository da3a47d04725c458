#include "modes/CategoryParser.h"

#include "core/CConfig.h"

#include <QDebug>

int CategoryParser::parseCategories(const QString &html, CConfig &config)
{
    // The catalogue parser arrives with the random automatic trial; until then the refresh fetches and stops here.
    Q_UNUSED(config);
    qDebug() << "category page fetched, chars:" << html.size();
    return 0;
}

#include "text/CategoryParser.h"

#include "text/TextCut.h"

#include <QMap>

namespace {

const QString kNavStart = QStringLiteral(")\">所有试用品");
const QString kNavEnd = QStringLiteral("消费者指南");
const QString kHeading = QStringLiteral("<a class=\"item-title J_ListLink\"");
const QString kVoidQuoted = QStringLiteral("\"javascript:void(0)\"");
const QString kHeadingEnd = QStringLiteral("</a></h4>");
const QString kTopIdStart = QStringLiteral("data-route=\"o_cat_id=");
const QString kTopIdEnd = QStringLiteral("href=\"javascript:");
const QString kLinkStart = QStringLiteral("href=\"javascript:void(0)\">");
const QString kLinkEnd = QStringLiteral("</a>");
const QString kSubIdStart = QStringLiteral("\"o_cat_id=");
const QString kLastGroup = QStringLiteral("其他试用");
const QString kLastGroupEnd = QStringLiteral("<s class=\"tips-l\"");

QString cleanId(const QString &text)
{
    return text.trimmed().remove(QLatin1Char('"'));
}

// '&', '^' and ',' separate the parts of a stored group: in a name they become their full-width forms, and an id
// that holds one is no id, so a page cannot shift names and ids into each other.
QString storableName(QString name)
{
    name.replace(QLatin1Char('&'), QChar(0xFF06));
    name.replace(QLatin1Char('^'), QChar(0xFF3E));
    name.replace(QLatin1Char(','), QChar(0xFF0C));
    return name;
}

bool isStorableId(const QString &id)
{
    return !id.isEmpty() && !id.contains(QLatin1Char('&')) && !id.contains(QLatin1Char('^')) &&
           !id.contains(QLatin1Char(','));
}

// Adds the sub-categories found in block to the group of key, each before those already there.
void collectSubs(const QString &block, const QString &key, QMap<QString, QStringList> &groups)
{
    qsizetype q = -1;
    for (;;) {
        const qsizetype l = block.indexOf(kLinkStart, q + 1);
        if (l < 0)
            break;
        const qsizetype m = block.indexOf(kLinkEnd, l);
        if (m < 0)
            break;
        q = m;
        const qsizetype k = block.lastIndexOf(kSubIdStart, l);
        // Without an id marker before the link there is no id to take.
        const QString subId =
            k < 0 ? QString() : cleanId(TextCut::textBetween(block, kSubIdStart, kLinkStart, nullptr, k));
        const QString subName = storableName(block.mid(l + kLinkStart.size(), m - l - kLinkStart.size()).trimmed());
        if (isStorableId(subId) && !subName.isEmpty())
            groups[key].prepend(subName + QLatin1Char('&') + subId);
    }
}

} // namespace

QStringList CategoryParser::parseCategories(const QString &html)
{
    const QString nav = TextCut::textBetween(html, kNavStart, kNavEnd);
    if (nav.isEmpty())
        return {};

    // Keyed by "top&id"; QString's ordering is by UTF-16 code units, the order the groups are stored in.
    QMap<QString, QStringList> groups;
    qsizetype p = nav.indexOf(kHeading);
    while (p >= 0) {
        const qsizetype g = nav.indexOf(kVoidQuoted, p);
        if (g < 0)
            break;
        const qsizetype a = nav.indexOf(kHeadingEnd, g);
        if (a < 0)
            break;
        const QString topId = cleanId(TextCut::textBetween(nav, kTopIdStart, kTopIdEnd, nullptr, p));
        const qsizetype nameStart = g + kVoidQuoted.size();
        const QString topName = storableName(nav.mid(nameStart, a - nameStart).trimmed().remove(QLatin1Char('>')));
        if (!topName.isEmpty() && isStorableId(topId)) {
            // The links run from the end of this heading to the end of the next one; those of "其他试用", the last
            // heading, end where the tips start.
            const QString &blockEnd = topName == kLastGroup ? kLastGroupEnd : kHeadingEnd;
            const QString block = TextCut::textBetween(nav, QString(), blockEnd, nullptr, a + kHeadingEnd.size());
            collectSubs(block, topName + QLatin1Char('&') + topId, groups);
        }
        p = nav.indexOf(kHeading, a + 1);
    }

    QStringList result;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        QString text = it.key() + QLatin1Char('^');
        for (const QString &sub : it.value())
            text += sub + QLatin1Char(',');
        result.append(text);
    }
    return result;
}

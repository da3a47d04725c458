#include "web/PageScripts.h"

namespace {

QString submitLoop(const QString &selector, bool click)
{
    return QStringLiteral("(function(){var n=0;var l=document.querySelectorAll(") % PageScripts::literal(selector) %
           QStringLiteral(");for(var i=0;i<l.length;i++){if(l[i].getAttribute('type')==='submit'){") %
           (click ? QStringLiteral("l[i].click();") : QString()) % QStringLiteral("n++;}}return n;})();");
}

} // namespace

QString PageScripts::literal(const QString &text, QChar quote)
{
    QString out;
    out.reserve(text.size() + 8);
    out += quote;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c == QLatin1Char('\\') || c == quote) {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'\n') {
            out += QLatin1String("\\n");
        } else if (u == u'\r') {
            out += QLatin1String("\\r");
        } else if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == 0x7f) {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += quote;
    return out;
}

QString PageScripts::setFieldValue(const QString &id, const QString &value)
{
    return QStringLiteral("(function(){var e=document.getElementById(") % literal(id) %
           QStringLiteral(");if(e){e.value=") % literal(value) % QStringLiteral(";}})();");
}

QString PageScripts::clickSubmitButtons(const QString &selector)
{
    return submitLoop(selector, true);
}

QString PageScripts::countSubmitButtons(const QString &selector)
{
    return submitLoop(selector, false);
}

QString PageScripts::scrollTo(int x, int y)
{
    return QStringLiteral("window.scrollTo(%1,%2);").arg(x).arg(y);
}

QString PageScripts::fieldValue(const QString &id)
{
    return QStringLiteral("(function(){var e=document.getElementById(") % literal(id) %
           QStringLiteral(");return e?e.value:null;})();");
}

QString PageScripts::onlyAt(const QString &originAndPath, const QString &script)
{
    // The script is one expression statement of ours; no eval, which a page's content policy may forbid.
    QString expression = script.trimmed();
    while (expression.endsWith(QLatin1Char(';')))
        expression.chop(1);
    return QStringLiteral("(function(){if(location.origin+location.pathname!==") % literal(originAndPath) %
           QStringLiteral(")return 0;return ") % expression % QStringLiteral(";})();");
}

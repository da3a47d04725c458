#include "web/PageScripts.h"

#include "text/ScriptLiteral.h"

namespace {

QString submitLoop(const QString &selector, bool click)
{
    return QStringLiteral("(function(){var n=0;var l=document.querySelectorAll(") % ScriptLiteral::quoted(selector) %
           QStringLiteral(");for(var i=0;i<l.length;i++){if(l[i].getAttribute('type')==='submit'){") %
           (click ? QStringLiteral("l[i].click();") : QString()) % QStringLiteral("n++;}}return n;})();");
}

} // namespace

QString PageScripts::setFieldValue(const QString &id, const QString &value)
{
    return QStringLiteral("(function(){var e=document.getElementById(") % ScriptLiteral::quoted(id) %
           QStringLiteral(");if(e){e.value=") % ScriptLiteral::quoted(value) % QStringLiteral(";}})();");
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

QString PageScripts::linksAtPoints(const QList<QPoint> &points)
{
    QString list;
    for (const QPoint &p : points)
        list += QStringLiteral("[%1,%2],").arg(p.x()).arg(p.y());
    // A point outside the window cannot be judged: it counts as holding an item, and its click decides.
    return QStringLiteral("(function(){var p=[") % list %
           QStringLiteral("],b=0,here=location.href.split('#')[0];"
                          "for(var i=0;i<p.length;++i){var x=p[i][0],y=p[i][1];"
                          "if(x<0||y<0||x>=window.innerWidth||y>=window.innerHeight){b|=1<<i;continue;}"
                          "var e=document.elementFromPoint(x,y);var a=e&&e.closest?e.closest('a[href]'):null;"
                          "if(a&&/^https?:/i.test(a.href)&&a.href.split('#')[0]!==here)b|=1<<i;}"
                          "return b;})();");
}

QString PageScripts::fieldValue(const QString &id)
{
    return QStringLiteral("(function(){var e=document.getElementById(") % ScriptLiteral::quoted(id) %
           QStringLiteral(");return e?e.value:null;})();");
}

QString PageScripts::onlyAt(const QString &originAndPath, const QString &script)
{
    // The script is one expression statement of ours; no eval, which a page's content policy may forbid.
    QString expression = script.trimmed();
    while (expression.endsWith(QLatin1Char(';')))
        expression.chop(1);
    return QStringLiteral("(function(){if(location.origin+location.pathname!==") %
           ScriptLiteral::quoted(originAndPath) % QStringLiteral(")return 0;return ") % expression %
           QStringLiteral(";})();");
}

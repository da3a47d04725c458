#include "web/CharacterReferenceDecoder.h"

#include "core/ProgramFolder.h"
#include "text/ScriptLiteral.h"
#include "web/HiddenPages.h"
#include "web/PageCalls.h"
#include "web/WebPage.h"

#include <QDebug>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QWebEngineSettings>

QString CharacterReferenceDecoder::pageWithCode(const QString &page, const QString &text, QString *foundValue)
{
    const qsizetype declaration = page.indexOf(QLatin1String("var code"));
    if (declaration < 0)
        return {};
    const qsizetype open = page.indexOf(QLatin1Char('"'), declaration);
    if (open < 0)
        return {};
    // The first '";' whose quote is not escaped (an odd run of backslashes escapes it).
    qsizetype close = open;
    for (;;) {
        close = page.indexOf(QLatin1String("\";"), close + 1);
        if (close < 0)
            return {};
        qsizetype backslashes = 0;
        while (close - 1 - backslashes > open && page.at(close - 1 - backslashes) == QLatin1Char('\\'))
            ++backslashes;
        if (backslashes % 2 == 0)
            break;
    }
    const QString value = page.mid(open + 1, close - open - 1);
    if (foundValue)
        *foundValue = value;
    if (value.isEmpty())
        return {};
    // '<' escaped as well: a "</script>" in the text must not end the page's script element.
    QString literal = ScriptLiteral::quoted(text, QLatin1Char('"'));
    literal.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    return page.left(open) % literal % page.mid(close + 1);
}

void CharacterReferenceDecoder::decode(const QString &text, QObject *context, Done done, int limitMs)
{
    const QString path = ProgramFolder::shippedFile(QLatin1String(kFileName));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "打开文件失败 名称:" << kFileName;
        QTimer::singleShot(0, context, [done = std::move(done)] { done({}); });
        return;
    }
    const QString page = QString::fromUtf8(file.readAll());
    file.close();

    QString value;
    QString content = pageWithCode(page, text, &value);
    if (!value.isEmpty())
        qDebug() << "findreplace:" << value;
    if (content.isEmpty())
        content = page;

    // Each decoding gets a page and profile of its own, built in memory: two decodings never share one, and the
    // shipped file is never rewritten.
    HiddenPages::take(context, [content, limitMs, context, done = std::move(done)](HiddenPage *hidden) {
        if (!hidden) {
            // The application is going.
            QTimer::singleShot(0, context, [done] { done({}); });
            return;
        }
        WebPage *webPage = hidden->page();
        // Beside the page's own policy (no local files, no remote loads from local content).
        auto *settings = webPage->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
        const auto finish = [hidden, done](const QString &decoded) {
            qDebug() << "通过网页调用js获取答案:" << decoded;
            hidden->deleteLater();
            done(decoded);
        };
        PageCalls::setHtml(
            webPage, content, QUrl(QStringLiteral("about:blank")), hidden,
            [webPage, hidden, limitMs, finish](bool loaded) {
                if (!loaded) {
                    qDebug() << "decoding page did not load";
                    finish({});
                    return;
                }
                PageCalls::runScript(
                    webPage,
                    QStringLiteral("(function(){tryalert();var d=document.querySelector('div[id=divCode]');"
                                   "return d?d.innerText:'';})();"),
                    hidden, [finish](bool, const QVariant &result) { finish(result.toString()); }, limitMs);
            },
            limitMs);
    });
}

#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QObject;
class QWebEnginePage;

// Calls to the web engine whose results come to a callback: page loads, scripts and the serialised HTML. Every call
// has a time limit, and its callback belongs to a context object: a context destroyed mid-call takes the callback
// with it, and a page destroyed mid-call ends the call as failed. The callback runs once, never inside the call
// that started it.
class PageCalls
{
public:
    using Loaded = std::function<void(bool ok)>;
    using ScriptResult = std::function<void(bool arrived, const QVariant &value)>;
    using Html = std::function<void(bool arrived, const QString &html)>;

    // Every call takes its time limit in milliseconds, the caller's settings' "main/timelimit" (Settings::timeLimitMs);
    // a limit not above 0 is taken as 30 s.
    static constexpr int kFallbackLimitMs = 30000;

    // Loads the address; ok false when the load failed, timed out (then it is stopped) or the page went away, and
    // when the address is not http or https (nothing is loaded then).
    static void load(QWebEnginePage *page, const QUrl &address, QObject *context, Loaded done, int limitMs);
    static void setHtml(QWebEnginePage *page, const QString &html, const QUrl &baseUrl, QObject *context, Loaded done,
                        int limitMs);
    // Runs the script in the page's main world; arrived false when no result came in time.
    static void runScript(QWebEnginePage *page, const QString &script, QObject *context, ScriptResult done,
                          int limitMs);
    // The same in the script world given (QWebEngineScript::ScriptWorldId), out of reach of the page's own scripts.
    static void runScriptInWorld(QWebEnginePage *page, const QString &script, quint32 worldId, QObject *context,
                                 ScriptResult done, int limitMs);
    // The page's DOM serialised as HTML; arrived false (and the text empty) when it did not come in time.
    static void toHtml(QWebEnginePage *page, QObject *context, Html done, int limitMs);
};

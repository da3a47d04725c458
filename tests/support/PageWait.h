#pragma once

#include "web/HiddenPageLoader.h"
#include "web/PageCalls.h"
#include "web/PageFetch.h"

#include <QDebug>
#include <QObject>
#include <QTest>

class QWebEnginePage;

// Lets a test wait for a web-engine call (PageCalls) and read its answer in line: loads, scripts and the page's HTML.
// Each call ends within its time limit, so a wait ends too.
namespace PageWait {

template <typename Start> inline void until(int limitMs, Start start)
{
    QObject context;
    bool ended = false;
    start(&context, [&ended] { ended = true; });
    const int limit = limitMs > 0 ? limitMs : PageCalls::kFallbackLimitMs;
    // The call's own limit ends it; the margin only keeps a broken call from holding the test for good.
    if (!QTest::qWaitFor([&ended] { return ended; }, limit + 10000))
        qWarning("PageWait: the call did not end within its limit");
}

inline bool load(QWebEnginePage *page, const QUrl &address, int limitMs = -1)
{
    bool loaded = false;
    until(limitMs, [&](QObject *context, auto ended) {
        PageCalls::load(
            page, address, context,
            [&loaded, ended](bool ok) {
                loaded = ok;
                ended();
            },
            limitMs);
    });
    return loaded;
}

inline bool setHtml(QWebEnginePage *page, const QString &html, const QUrl &baseUrl, int limitMs = -1)
{
    bool loaded = false;
    until(limitMs, [&](QObject *context, auto ended) {
        PageCalls::setHtml(
            page, html, baseUrl, context,
            [&loaded, ended](bool ok) {
                loaded = ok;
                ended();
            },
            limitMs);
    });
    return loaded;
}

inline QVariant runScript(QWebEnginePage *page, const QString &script, int limitMs = -1)
{
    QVariant result;
    until(limitMs, [&](QObject *context, auto ended) {
        PageCalls::runScript(
            page, script, context,
            [&result, ended](bool, const QVariant &value) {
                result = value;
                ended();
            },
            limitMs);
    });
    return result;
}

inline QString toHtml(QWebEnginePage *page, int limitMs = -1)
{
    QString result;
    until(limitMs, [&](QObject *context, auto ended) {
        PageCalls::toHtml(
            page, context,
            [&result, ended](bool, const QString &html) {
                result = html;
                ended();
            },
            limitMs);
    });
    return result;
}

// A plain fetch (PageFetch), read in line.
inline QString fetch(const QString &address, int limitMs = -1)
{
    QString result;
    until(limitMs, [&](QObject *context, auto ended) {
        PageFetch::fetch(
            address, context,
            [&result, ended](const QString &page) {
                result = page;
                ended();
            },
            limitMs);
    });
    return result;
}

// A hidden page load (HiddenPageLoader), read in line; loaded tells whether the load itself succeeded.
inline QString loadHidden(const QString &address, int limitMs = -1, bool *loaded = nullptr)
{
    QString result;
    bool ok = false;
    until(limitMs, [&](QObject *context, auto ended) {
        HiddenPageLoader::load(
            address, context,
            [&result, &ok, ended](const QString &html, bool pageLoaded) {
                result = html;
                ok = pageLoaded;
                ended();
            },
            limitMs);
    });
    if (loaded)
        *loaded = ok;
    return result;
}

} // namespace PageWait

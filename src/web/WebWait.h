#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

class QWebEnginePage;

// Waits for the web engine with the settings' time limit: page loads, scripts and the serialised HTML.
// A page deleted during a wait ends the wait; a late callback after a timed-out wait does no harm.
class WebWait
{
public:
    // The settings' limit ("main/timelimit", seconds) in milliseconds; 30 s when unset.
    static int defaultLimitMs();

    // Loads the address and waits for loadFinished. False when the load failed, timed out or the page went away, and
    // at once when the address is not http or https.
    static bool load(QWebEnginePage *page, const QUrl &address, int limitMs = -1);
    static bool setHtml(QWebEnginePage *page, const QString &html, const QUrl &baseUrl, int limitMs = -1);
    // Runs the script and waits for its result; *ok false when none came in time.
    static QVariant runScript(QWebEnginePage *page, const QString &script, bool *ok = nullptr, int limitMs = -1);
    // The page's DOM serialised as HTML; empty when it did not come in time.
    static QString toHtml(QWebEnginePage *page, bool *ok = nullptr, int limitMs = -1);

private:
    template <typename Start> static bool waitForLoad(QWebEnginePage *page, int limitMs, Start start);
};

// Carries a web-engine callback's arrival to the waiting loop.
class WebWaitNotifier : public QObject
{
    Q_OBJECT

signals:
    void arrived();
};

#include "web/WebWait.h"

#include "core/CConfig.h"
#include "core/LocalWait.h"
#include "core/WebAddress.h"

#include <QDebug>
#include <QPointer>
#include <QWebEnginePage>

#include <memory>

namespace {

// Lives as long as the last callback that may still write into it.
struct CallbackState
{
    bool arrived = false;
    QVariant value;
    QPointer<WebWaitNotifier> notifier;
};

int effectiveLimit(int limitMs)
{
    return limitMs > 0 ? limitMs : WebWait::defaultLimitMs();
}

// Waits for the notifier; the page's destruction also ends the wait.
bool waitForCallback(QWebEnginePage *page, WebWaitNotifier &notifier, const std::shared_ptr<CallbackState> &state,
                     int limitMs)
{
    if (state->arrived)
        return true;
    QObject::connect(page, &QObject::destroyed, &notifier, &WebWaitNotifier::arrived);
    LocalWait::forSignal(&notifier, &WebWaitNotifier::arrived, effectiveLimit(limitMs));
    return state->arrived;
}

} // namespace

int WebWait::defaultLimitMs()
{
    return CConfig::ms_timeLimit > 0 ? CConfig::ms_timeLimit * 1000 : LocalWait::kDefaultLimitMs;
}

template <typename Start> bool WebWait::waitForLoad(QWebEnginePage *page, int limitMs, Start start)
{
    if (!page)
        return false;
    QPointer<QWebEnginePage> guard(page);
    QObject context;
    bool loaded = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, &context, [&loaded](bool ok) { loaded = ok; });
    start();
    const LocalWait::Result result = LocalWait::forSignal(page, &QWebEnginePage::loadFinished, effectiveLimit(limitMs));
    if (result == LocalWait::Result::TimedOut && guard) {
        qDebug() << "page load time limit reached" << page->url().host();
        page->triggerAction(QWebEnginePage::Stop);
    }
    return result == LocalWait::Result::Signalled && loaded;
}

bool WebWait::load(QWebEnginePage *page, const QUrl &address, int limitMs)
{
    if (!WebAddress::allowLoad(address))
        return false;
    return waitForLoad(page, limitMs, [&] { page->load(address); });
}

bool WebWait::setHtml(QWebEnginePage *page, const QString &html, const QUrl &baseUrl, int limitMs)
{
    return waitForLoad(page, limitMs, [&] { page->setHtml(html, baseUrl); });
}

QVariant WebWait::runScript(QWebEnginePage *page, const QString &script, bool *ok, int limitMs)
{
    if (ok)
        *ok = false;
    if (!page)
        return {};
    WebWaitNotifier notifier;
    auto state = std::make_shared<CallbackState>();
    state->notifier = &notifier;
    page->runJavaScript(script, [state](const QVariant &value) {
        state->value = value;
        state->arrived = true;
        if (state->notifier)
            emit state->notifier->arrived();
    });
    const bool arrived = waitForCallback(page, notifier, state, limitMs);
    if (ok)
        *ok = arrived;
    return arrived ? state->value : QVariant();
}

QString WebWait::toHtml(QWebEnginePage *page, bool *ok, int limitMs)
{
    if (ok)
        *ok = false;
    if (!page)
        return {};
    WebWaitNotifier notifier;
    auto state = std::make_shared<CallbackState>();
    state->notifier = &notifier;
    page->toHtml([state](const QString &html) {
        state->value = html;
        state->arrived = true;
        if (state->notifier)
            emit state->notifier->arrived();
    });
    const bool arrived = waitForCallback(page, notifier, state, limitMs);
    if (ok)
        *ok = arrived;
    return arrived ? state->value.toString() : QString();
}

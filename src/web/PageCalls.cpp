#include "web/PageCalls.h"

#include "core/WebAddress.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

namespace {

int effectiveLimit(int limitMs)
{
    return limitMs > 0 ? limitMs : PageCalls::kFallbackLimitMs;
}

// One call under way: its result, its time limit or its page's end, whichever comes first, reaches the callback,
// once. A child of the caller's context, so that it goes with it; the engine's callback holds it only weakly.
class PendingCall : public QObject
{
public:
    using Done = std::function<void(bool arrived, const QVariant &value)>;

    PendingCall(QWebEnginePage *page, QObject *context, int limitMs, Done done)
        : QObject(context), m_page(page), m_done(std::move(done))
    {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] {
            if (m_onTimeout)
                m_onTimeout();
            finish(false, {});
        });
        timer->start(effectiveLimit(limitMs));
        // A page being deleted answers its pending callbacks empty from inside its destructor, where its owner may
        // be half gone: those answers are ignored, and the call fails from the event loop, if its context is still
        // there then.
        const auto pageGoing = [this] {
            m_pageGoing = true;
            QTimer::singleShot(0, this, [this] { finish(false, {}); });
        };
        connect(page, &QWebEnginePage::_q_aboutToDelete, this, pageGoing);
        connect(page, &QObject::destroyed, this, pageGoing);
    }

    // An answer of the engine, unless it comes from the page's destruction.
    void arrive(const QVariant &value)
    {
        if (!m_pageGoing)
            finish(true, value);
    }

    void onTimeout(std::function<void()> action) { m_onTimeout = std::move(action); }

    void finish(bool arrived, const QVariant &value)
    {
        if (!m_done)
            return;
        const Done done = std::move(m_done);
        m_done = nullptr;
        deleteLater();
        done(arrived, value);
    }

    QPointer<QWebEnginePage> m_page;

private:
    bool m_pageGoing = false;
    Done m_done;
    std::function<void()> m_onTimeout;
};

// A failure known before anything started still reaches the callback from the event loop, as every result does.
void failLater(QObject *context, std::function<void()> fail)
{
    QTimer::singleShot(0, context, std::move(fail));
}

template <typename Start>
void startLoad(QWebEnginePage *page, QObject *context, PageCalls::Loaded done, int limitMs, Start start)
{
    auto *call = new PendingCall(page, context, limitMs, [done = std::move(done)](bool arrived, const QVariant &ok) {
        done(arrived && ok.toBool());
    });
    call->onTimeout([call] {
        if (!call->m_page)
            return;
        qDebug() << "page load time limit reached" << call->m_page->url().host();
        call->m_page->triggerAction(QWebEnginePage::Stop);
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, call, [call](bool ok) { call->arrive(ok); });
    start();
}

} // namespace

void PageCalls::load(QWebEnginePage *page, const QUrl &address, QObject *context, Loaded done, int limitMs)
{
    if (!page || !WebAddress::allowLoad(address)) {
        failLater(context, [done = std::move(done)] { done(false); });
        return;
    }
    startLoad(page, context, std::move(done), limitMs, [page, address] { page->load(address); });
}

void PageCalls::setHtml(QWebEnginePage *page, const QString &html, const QUrl &baseUrl, QObject *context, Loaded done,
                        int limitMs)
{
    if (!page) {
        failLater(context, [done = std::move(done)] { done(false); });
        return;
    }
    startLoad(page, context, std::move(done), limitMs, [page, html, baseUrl] { page->setHtml(html, baseUrl); });
}

void PageCalls::runScript(QWebEnginePage *page, const QString &script, QObject *context, ScriptResult done, int limitMs)
{
    runScriptInWorld(page, script, 0, context, std::move(done), limitMs);
}

void PageCalls::runScriptInWorld(QWebEnginePage *page, const QString &script, quint32 worldId, QObject *context,
                                 ScriptResult done, int limitMs)
{
    if (!page) {
        failLater(context, [done = std::move(done)] { done(false, {}); });
        return;
    }
    const QPointer<PendingCall> call = new PendingCall(page, context, limitMs, std::move(done));
    // Never called when the script replaces the page: the time limit ends the call then.
    page->runJavaScript(script, worldId, [call](const QVariant &value) {
        if (call)
            call->arrive(value);
    });
}

void PageCalls::toHtml(QWebEnginePage *page, QObject *context, Html done, int limitMs)
{
    if (!page) {
        failLater(context, [done = std::move(done)] { done(false, {}); });
        return;
    }
    const QPointer<PendingCall> call =
        new PendingCall(page, context, limitMs, [done = std::move(done)](bool arrived, const QVariant &html) {
            done(arrived, html.toString());
        });
    page->toHtml([call](const QString &html) {
        if (call)
            call->arrive(html);
    });
}

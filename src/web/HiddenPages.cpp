#include "web/HiddenPages.h"

#include "web/WebPage.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWebEngineProfile>

namespace {

HiddenPages *s_current = nullptr;
bool s_shutDown = false;

} // namespace

HiddenPage::HiddenPage(QObject *parent)
    : QObject(parent), m_profile(std::make_unique<QWebEngineProfile>()),
      m_page(std::make_unique<WebPage>(m_profile.get()))
{}

HiddenPage::~HiddenPage()
{
    m_page.reset();
}

HiddenPages *HiddenPages::current()
{
    if (!s_current && !s_shutDown && QCoreApplication::instance()) {
        s_current = new HiddenPages;
        // Added after the engine's own shutdown routine, which its first profile registers, so it runs before it.
        qAddPostRoutine(shutDown);
    }
    return s_current;
}

void HiddenPages::shutDown()
{
    delete s_current;
    s_current = nullptr;
    s_shutDown = true;
}

void HiddenPages::take(QObject *context, Taken done)
{
    HiddenPages *pages = current();
    if (!pages) {
        done(nullptr);
        return;
    }
    if (!pages->m_next || pages->m_nextReady) {
        done(pages->takeNow(context));
        return;
    }
    // The page made ahead is still starting: wait for it, within a limit, from the event loop.
    auto *wait = new QObject(context);
    const auto handOut = [wait, context, done = std::move(done)] {
        if (!wait->parent())
            return;
        wait->setParent(nullptr);
        wait->deleteLater();
        HiddenPages *now = current();
        done(now ? now->takeNow(context) : nullptr);
    };
    WebPage *next = pages->m_next->page();
    // Queued: the taker loads the page, which it may not do from within the page's own signal.
    connect(next, &QWebEnginePage::loadFinished, wait, handOut, Qt::QueuedConnection);
    // A take meanwhile may have handed this page out: the waiter then takes what there is.
    connect(next, &QObject::destroyed, wait, handOut, Qt::QueuedConnection);
    QTimer::singleShot(kReadyLimitMs, wait, handOut);
}

HiddenPage *HiddenPages::takeNow(QObject *context)
{
    HiddenPage *taken = nullptr;
    if (m_next && m_nextReady) {
        taken = m_next.release();
        taken->page()->disconnect(this);
        taken->setParent(context);
        m_nextReady = false;
    } else {
        // One that never became ready would hold up every later take: it goes, and the next is made anew.
        m_next.reset();
        taken = new HiddenPage(context);
    }
    // Made once this page is done with, so that the two do not compete while this one loads. Queued: a page is not
    // made from within another's destruction.
    connect(taken, &QObject::destroyed, this, &HiddenPages::makeNext, Qt::QueuedConnection);
    return taken;
}

const WebPage *HiddenPages::pageMadeAhead()
{
    return s_current && s_current->m_nextReady ? s_current->m_next->page() : nullptr;
}

void HiddenPages::makeNext()
{
    if (m_next)
        return;
    m_next = std::make_unique<HiddenPage>();
    m_nextReady = false;
    connect(m_next->page(), &QWebEnginePage::loadFinished, this, [this] { m_nextReady = true; });
    m_next->page()->load(QUrl(QStringLiteral("about:blank")));
}

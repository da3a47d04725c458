#include "web/HiddenPages.h"

#include "core/LocalWait.h"
#include "web/CWebPage.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

namespace {

HiddenPages *s_current = nullptr;
bool s_shutDown = false;

} // namespace

HiddenPage::HiddenPage()
    : m_profile(std::make_unique<QWebEngineProfile>()), m_page(std::make_unique<CWebPage>(m_profile.get()))
{}

HiddenPage::~HiddenPage() = default;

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

std::unique_ptr<HiddenPage> HiddenPages::take()
{
    HiddenPages *pages = current();
    if (!pages)
        return nullptr;
    // A take within the wait may hand that page out instead; this one then gets a new page.
    if (pages->m_next && !pages->m_nextReady)
        LocalWait::forSignal(pages->m_next->page(), &QWebEnginePage::loadFinished, kReadyLimitMs);
    std::unique_ptr<HiddenPage> taken;
    if (pages->m_next && pages->m_nextReady) {
        taken = std::move(pages->m_next);
        taken->page()->disconnect(pages);
        pages->m_nextReady = false;
    } else {
        // One that never became ready would hold up every later take: it goes, and the next is made anew.
        pages->m_next.reset();
        taken = std::make_unique<HiddenPage>();
    }
    // Made once this page is done with, so that the two do not compete while this one loads. Queued: a page is not
    // made from within another's destruction.
    connect(taken->page(), &QObject::destroyed, pages, &HiddenPages::makeNext, Qt::QueuedConnection);
    return taken;
}

const CWebPage *HiddenPages::pageMadeAhead()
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

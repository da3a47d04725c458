#include "web/HiddenPages.h"

#include "core/LocalWait.h"
#include "web/CWebPage.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

namespace {

HiddenPages *s_instance = nullptr;
bool s_shutDown = false;

} // namespace

HiddenPages::HiddenPages() : m_profile(std::make_unique<QWebEngineProfile>()) {}

HiddenPages::~HiddenPages()
{
    // The page before its profile: the other order crashes.
    m_next.reset();
}

HiddenPages *HiddenPages::instance()
{
    if (!s_instance && !s_shutDown && QCoreApplication::instance()) {
        s_instance = new HiddenPages;
        // The engine registered its own shutdown when its first profile appeared, at the latest the one above;
        // routines added later run earlier, so these pages and their profile go while the engine still stands.
        qAddPostRoutine(shutDown);
    }
    return s_instance;
}

void HiddenPages::shutDown()
{
    delete s_instance;
    s_instance = nullptr;
    s_shutDown = true;
}

std::unique_ptr<CWebPage> HiddenPages::take()
{
    HiddenPages *pages = instance();
    if (!pages)
        return nullptr;
    // A take within the wait may hand that page out instead; this one then gets a new page.
    if (pages->m_next && !pages->m_nextReady)
        LocalWait::forSignal(pages->m_next.get(), &QWebEnginePage::loadFinished, kReadyLimitMs);
    std::unique_ptr<CWebPage> page;
    if (pages->m_next && pages->m_nextReady) {
        page = std::move(pages->m_next);
        page->disconnect(pages);
        pages->m_nextReady = false;
    } else {
        page = std::make_unique<CWebPage>(pages->m_profile.get());
    }
    // Made once this page is done with, so that the two do not compete while this one loads. Queued: a page is not
    // made from within another's destruction.
    connect(page.get(), &QObject::destroyed, pages, &HiddenPages::makeNext, Qt::QueuedConnection);
    return page;
}

const QWebEnginePage *HiddenPages::pageMadeAhead()
{
    return s_instance && s_instance->m_nextReady ? s_instance->m_next.get() : nullptr;
}

void HiddenPages::makeNext()
{
    if (m_next)
        return;
    m_next = std::make_unique<CWebPage>(m_profile.get());
    m_nextReady = false;
    connect(m_next.get(), &QWebEnginePage::loadFinished, this, [this] { m_nextReady = true; });
    m_next->load(QUrl(QStringLiteral("about:blank")));
}

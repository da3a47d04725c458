#include "RandomTabFixture.h"

#include "StandInWorker.h"
#include "modes/RandomRunTab.h"

#include <QTest>
#include <QWebEngineView>

bool RandomTabFixture::start(QString *error, const QStringList &simArguments)
{
    if (!TrialTabFixture::start(error, simArguments))
        return false;
    m_category = plainTrialCategory();
    if (m_category == u"0") {
        *error = QStringLiteral("no open trial with a plain item page");
        return false;
    }
    return true;
}

RandomRun::Timings RandomTabFixture::shortTimings()
{
    RandomRun::Timings timings;
    timings.gridPauseMs = 100;
    timings.backPauseMs = 100;
    return timings;
}

bool RandomTabFixture::make(const RandomRun::Timings &timings)
{
    if (!reset())
        return false;
    // The choice as the chooser stores it.
    chooseOnly(m_category);
    m_recognised.clear();
    m_stateEvents.clear();
    m_tab = new RandomRunTab(settings(), common());
    m_tab->setTimings(timings);
    QObject::connect(m_tab, &WebTab::pageRecognised, m_tab,
                     [this] { m_recognised << m_tab->webView()->url().toString(); });
    QObject::connect(m_tab, &RandomRunTab::runStateChanged, m_tab,
                     [this](RandomRun::State, RandomRun::State, RandomRun::Event event) { m_stateEvents << event; });
    show(m_tab);
    m_worker = StandInWorker::serve(m_tab);
    return true;
}

void RandomTabFixture::clear()
{
    TrialTabFixture::clear();
    m_tab = nullptr;
    m_worker = nullptr;
}

bool RandomTabFixture::startRun()
{
    m_tab->takeStoredChoice();
    return QTest::qWaitFor([this] { return !m_worker->clicks().isEmpty(); }, 60000) && m_tab->walking();
}

QString RandomTabFixture::listAddress(int page)
{
    return sim().base() + QStringLiteral("/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100#!/search/"
                                         "?o_cat_id=%1&page=%2&tab=0&anchor=true")
                              .arg(m_category)
                              .arg(page);
}

bool RandomTabFixture::waitForRecognised(const QString &address, int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_recognised.count(address) >= count; }, timeoutMs);
}

bool RandomTabFixture::waitForStateEvent(RandomRun::Event event, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_stateEvents.contains(event); }, timeoutMs);
}

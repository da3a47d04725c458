#include "StandInWorker.h"
#include "TrialTabFixture.h"

#include "model/DailyCap.h"
#include "modes/RandomRunTab.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

// The random tab left alone on a trial centre that keeps posting new trials on top of page 1: the walk comes back
// to page 1 and applies for them.
class TestRandomRunWeek : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newlyPostedTrialsAreAppliedFor();

private:
    TrialTabFixture m_fixture;
    QString m_category;
};

void TestRandomRunWeek::initTestCase()
{
    // The category of an open trial, found on a simulator of its own, then posted into every few seconds.
    {
        TrialSimProcess probe;
        QString error;
        QVERIFY2(probe.start(&error), qPrintable(error));
        for (const QJsonValue &v : probe.trials()) {
            const QJsonObject t = v.toObject();
            if (t[u"state"].toString() == u"open" && t[u"shape"].toString() == u"plain") {
                m_category = QString::number(t[u"category"].toInt());
                break;
            }
        }
    }
    QVERIFY(!m_category.isEmpty());
    QString error;
    // The lists hold only trials in progress, as the site's own list does: an ended trial on a later page would set
    // the category aside for the day.
    QVERIFY2(m_fixture.start(&error, {QStringLiteral("--in-progress"), QStringLiteral("--post-every"),
                                      QStringLiteral("3"), QStringLiteral("--post-categories"), m_category}),
             qPrintable(error));
}

void TestRandomRunWeek::newlyPostedTrialsAreAppliedFor()
{
    QVERIFY(m_fixture.reset());
    m_fixture.chooseOnly(m_category);
    auto *tab = new RandomRunTab(m_fixture.settings(), m_fixture.common());
    RandomRun::Timings timings;
    timings.gridPauseMs = 100;
    timings.backPauseMs = 100;
    timings.clickAnswerMs = 2000;
    timings.freshMs = 5000; // page 1 again at least this often
    tab->setTimings(timings);
    m_fixture.show(tab);
    QVERIFY(m_fixture.calibrateGrid(tab));
    StandInWorker *worker = StandInWorker::serve(tab);
    // The first click on each category page loaded anew (a pick), with that page's address.
    QStringList picks;
    worker->onClick = [this, tab, &picks](const QPoint &point) {
        if (tab->clickNum() == 1)
            picks << tab->listUrl().toString();
        m_fixture.openGridItem(tab, point);
    };
    // The clicks come queued: none may reach the list once this test has ended.
    const auto forgetPicks = qScopeGuard([worker = QPointer<StandInWorker>(worker)] {
        if (worker)
            worker->onClick = nullptr;
    });

    auto onFailure = qScopeGuard([&picks] {
        // The walk's picks and what it found on each page, then the last lines.
        const QStringList log = TrialTabFixture::log();
        qWarning().noquote() << picks.join(u'\n');
        qWarning().noquote()
            << log.filter(QRegularExpression(QStringLiteral("列表页面|状态:.*->.*(retry|day)"))).join(u'\n');
        qWarning().noquote() << log.mid(std::max<qsizetype>(0, log.size() - 40)).join(u'\n');
    });
    const QDateTime started = QDateTime::currentDateTime();
    tab->takeStoredChoice();
    // Trials posted since the start stand on top of page 1: the walk applies for them, and comes back to page 1 for
    // more once its fresh interval has passed.
    const auto postedSinceStart = [&] {
        QStringList urls;
        for (const QJsonValue &v : m_fixture.sim().trials()) {
            const QJsonObject t = v.toObject();
            const QDateTime posted = QDateTime::fromString(t[u"posted"].toString(), Qt::ISODateWithMs);
            if (t.contains(u"posting") && posted > started)
                urls << t[u"url"].toString();
        }
        return urls;
    };
    const auto appliedForAPostedTrial = [&] {
        const QStringList posted = postedSinceStart();
        const QList<TrialTabFixture::Record> records = TrialTabFixture::records();
        return std::any_of(records.cbegin(), records.cend(),
                           [&posted](const TrialTabFixture::Record &r) { return posted.contains(r.address); });
    };
    const auto firstPagePicks = [&picks] {
        return std::count_if(picks.cbegin(), picks.cend(),
                             [](const QString &list) { return list.contains(QLatin1String("&page=1&")); });
    };
    // Looked at every two seconds: each look asks the simulator and the database, and the walk waits meanwhile.
    QElapsedTimer waited;
    waited.start();
    bool done = false;
    while (!done && waited.elapsed() < 400000) {
        QTest::qWait(2000);
        done = firstPagePicks() >= 2 && appliedForAPostedTrial();
    }
    QVERIFY(done);
    onFailure.dismiss();
    m_fixture.clear();
}

QTEST_MAIN(TestRandomRunWeek)
#include "tst_randomweek.moc"

#include "StandInWorker.h"
#include "TrialTabFixture.h"

#include "core/CConfig.h"
#include "model/DailyCap.h"
#include "modes/CZhiSWdg.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// The random tab left alone on a trial centre that keeps posting new trials on top of page 1: the walk comes back
// to page 1 and applies for them.
class TestZhiWeek : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newlyPostedTrialsAreAppliedFor();

private:
    TrialTabFixture m_fixture;
    QString m_category;
};

void TestZhiWeek::initTestCase()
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
    QVERIFY2(m_fixture.start(&error, {QStringLiteral("--post-every"), QStringLiteral("3"),
                                      QStringLiteral("--post-categories"), m_category}),
             qPrintable(error));
}

void TestZhiWeek::newlyPostedTrialsAreAppliedFor()
{
    QVERIFY(m_fixture.reset());
    m_fixture.chooseOnly(m_category);
    auto *tab = new CZhiSWdg;
    ZhiRun::Timings timings;
    timings.gridPauseMs = 100;
    timings.backPauseMs = 100;
    timings.clickAnswerMs = 2000;
    timings.freshMs = 15000; // page 1 again at least this often
    tab->setTimings(timings);
    m_fixture.show(tab);
    m_fixture.calibrateGrid(tab);
    StandInWorker *worker = StandInWorker::serve(tab);
    worker->onClick = [tab](const QPoint &point) { TrialTabFixture::openGridItem(tab, point); };

    tab->slotZhiComm();
    // Once the walk has gone on to page 2, a trial posted from then on stands on page 1 only: applying for it means
    // the walk came back there.
    QTRY_VERIFY_WITH_TIMEOUT(!TrialTabFixture::log().filter(QStringLiteral("page 2")).isEmpty(), 120000);
    const QDateTime deeper = QDateTime::currentDateTime();
    const auto postedSince = [&](const QDateTime &since) {
        QStringList urls;
        for (const QJsonValue &v : m_fixture.sim().trials()) {
            const QJsonObject t = v.toObject();
            const QDateTime posted = QDateTime::fromString(t[u"posted"].toString(), Qt::ISODateWithMs);
            if (t.contains(u"posting") && posted > since)
                urls << t[u"url"].toString();
        }
        return urls;
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QStringList posted = postedSince(deeper);
            for (const TrialTabFixture::Record &r : TrialTabFixture::records()) {
                if (posted.contains(r.address))
                    return true;
            }
            return false;
        }(),
        180000);
    m_fixture.clear();
}

QTEST_MAIN(TestZhiWeek)
#include "tst_zhiweek.moc"

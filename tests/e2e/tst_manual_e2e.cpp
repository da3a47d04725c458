#include "DisplaySize.h"
#include "ProgramDriver.h"

#include "core/EventLines.h"
#include "persistence/ResultDatabase.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

const QString kAccount = QStringLiteral("qfdemo");

// The view offset the demo calibrates with, as scripts/run states it.
QPoint demoViewOffset()
{
    QFile script(QStringLiteral(QF_SOURCE_DIR "/scripts/run"));
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(script.readAll());
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("\\bview_x=(\\d+)")).match(text);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("\\bview_y=(\\d+)")).match(text);
    if (!x.hasMatch() || !y.hasMatch())
        return {};
    return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
}

// The manual tab's finished applications in order: EventLine::Applied or EventLine::ApplyFailed for each.
QStringList finishes(const EventLog &events)
{
    QStringList found;
    for (const EventLog::Line &line : events.lines()) {
        for (const char *finish : {EventLine::Applied, EventLine::ApplyFailed}) {
            if (EventLog::is(line, QString::fromUtf8(finish)))
                found << QString::fromUtf8(finish);
        }
    }
    return found;
}

} // namespace

// The program as a user starts it (--home with a folder the simulator wrote, automatic login on): it logs in,
// the user opens trial pages through the search dialog and presses F2, the worker clicks the simulator's real
// buttons, and the results reach the simulator, the log's lines of each finished application and the database.
class TestManualE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void applyWithF2_data();
    void applyWithF2();
    void miscalibratedPositionFails();
    void syncListGoesOnPastAnAppliedPage();

private:
    // A fresh simulator and program folder, calibrated as the demo is.
    bool prepare(ProgramDriver &run, int clickMode, const QPoint &applyAt = {});
    // Started, logged in by itself, the trial list shown.
    bool startProgram(ProgramDriver &run);
    QJsonObject trialIn(const QString &state, int skip = 0) const;

    QJsonObject m_layout;
    QJsonArray m_trials;
    QPoint m_viewOffset;
};

void TestManualE2e::initTestCase()
{
    QVERIFY2(displayFitsProgram(), kDisplayTooSmall);
    m_viewOffset = demoViewOffset();
    QVERIFY2(!m_viewOffset.isNull(), "scripts/run names no view offset");
}

bool TestManualE2e::prepare(ProgramDriver &run, int clickMode, const QPoint &applyAt)
{
    if (!run.prepare({QStringLiteral("--login-account"), kAccount})) {
        qWarning() << run.error();
        return false;
    }
    m_layout = run.sim().json(QStringLiteral("/__sim/layout")).object();
    m_trials = run.sim().trials();
    run.setClickMode(clickMode);
    run.writePositions(m_viewOffset, applyAt);
    return true;
}

bool TestManualE2e::startProgram(ProgramDriver &run)
{
    if (!run.startProgram() || !run.waitForEvent(EventLine::LoggedIn)) {
        qWarning() << run.error();
        return false;
    }
    return true;
}

QJsonObject TestManualE2e::trialIn(const QString &state, int skip) const
{
    for (const QJsonValue &t : m_trials) {
        const QJsonObject trial = t.toObject();
        // Plain item pages: found by the first fetch, whatever the seed.
        if (trial[u"state"].toString() != state ||
            (state == u"open" && trial[u"shape"].toString() != u"plain" && trial[u"shape"].toString() != u"nbsp"))
            continue;
        if (skip-- == 0)
            return trial;
    }
    return {};
}

void TestManualE2e::applyWithF2_data()
{
    QTest::addColumn<int>("clickMode");
    QTest::newRow("window messages") << 0;
    QTest::newRow("real pointer") << 1;
}

void TestManualE2e::applyWithF2()
{
    QFETCH(int, clickMode);
    ProgramDriver run;
    QVERIFY(prepare(run, clickMode));
    QVERIFY(startProgram(run));
    const QJsonObject trial = trialIn(QStringLiteral("open"), clickMode);
    QVERIFY(!trial.isEmpty());

    // On the trial list the answer button is off: F2 does nothing. The program handles the key before the click
    // that opens the address, so by the time the answer is logged an answer written on the list would be too.
    run.pressKey(QStringLiteral("F2"));
    QVERIFY2(run.openAddress(trial[u"url"].toString()), qPrintable(run.error()));
    QVERIFY(run.waitForEvent(EventLine::Answer + QStringLiteral(" \"") + trial[u"answer"].toString(), 1, 30000));
    QCOMPARE(run.events().count(EventLine::WritingAnswer), 0);

    // The view sits where the demo's positions assume: the page's apply button is found on the screen there.
    const QJsonObject apply = m_layout[u"apply"].toObject();
    const QRect area(0, m_viewOffset.y() + 300, 1440, 600);
    QRect button;
    QTRY_VERIFY2(
        !(button = ProgramDriver::boxOf(ProgramDriver::screenShot(), {ProgramDriver::kPageOrange}, area)).isEmpty(),
        "the apply button is not on the screen");
    const QPoint measured = QPoint(button.left() + button.width() / 2, button.top() + button.height() / 2) -
                            QPoint(apply[u"x"].toInt(), apply[u"y"].toInt());
    QVERIFY2((measured - m_viewOffset).manhattanLength() <= 1,
             qPrintable(QStringLiteral("the view's offset is (%1, %2); scripts/run calibrates the demo with (%3, %4)")
                            .arg(measured.x())
                            .arg(measured.y())
                            .arg(m_viewOffset.x())
                            .arg(m_viewOffset.y())));

    run.pressKey(QStringLiteral("F2"));
    // One success and no failure counted.
    QVERIFY(run.waitForEvents([](const EventLog &events) { return !finishes(events).isEmpty(); }, 40000));
    QCOMPARE(finishes(run.events()), QStringList{EventLine::Applied});

    const QJsonArray applications = run.sim().json(QStringLiteral("/__sim/applications")).array();
    QCOMPARE(applications.size(), 1);
    QCOMPARE(applications[0][u"trial"].toInt(), trial[u"id"].toInt());
    QCOMPARE(applications[0][u"account"].toString(), kAccount);
    QCOMPARE(applications[0][u"answer"].toString(), trial[u"answer"].toString());
    QVERIFY(applications[0][u"accepted"].toBool());
    // No calibration warning after a success.
    QVERIFY(windowsTitled(QStringLiteral("功能设置")).isEmpty());

    QVERIFY(run.closeProgram());
    const QList<ProgramDriver::Record> written = run.records();
    QCOMPARE(written.size(), 1);
    QCOMPARE(written[0].title, trial[u"title"].toString());
    QCOMPARE(written[0].address, trial[u"url"].toString());
    QCOMPARE(written[0].account, kAccount);
    QCOMPARE(written[0].state, QStringLiteral("申请成功"));
}

void TestManualE2e::miscalibratedPositionFails()
{
    ProgramDriver run;
    // The apply position lies on the progress bar below the page: the click changes nothing.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QVERIFY(prepare(run, 0, QPoint(screen.width() / 2, screen.height() - 12)));
    QVERIFY(startProgram(run));
    const QJsonObject trial = trialIn(QStringLiteral("open"));
    QVERIFY2(run.openAddress(trial[u"url"].toString()), qPrintable(run.error()));
    QVERIFY(run.waitForEvent(EventLine::Answer, 1, 30000));

    run.pressKey(QStringLiteral("F2"));
    // No success and one failure counted; the apply click changed nothing on the screen.
    QVERIFY(run.waitForEvents([](const EventLog &events) { return !finishes(events).isEmpty(); }, 40000));
    QCOMPARE(finishes(run.events()), QStringList{EventLine::ApplyFailed});
    const QStringList sequences = run.events().events(QString::fromUtf8(EventLine::ApplySequence).arg(QString()));
    QCOMPARE(sequences.size(), 1);
    QVERIFY2(sequences.first().endsWith(QString::fromUtf8(EventLine::PositionError).arg(QStringLiteral("shenqsize"))),
             qPrintable(sequences.first()));
    // The calibration warning: the settings dialog opens.
    QTRY_COMPARE_WITH_TIMEOUT(windowsTitled(QStringLiteral("功能设置")).size(), 1, 10000);
    QCOMPARE(run.sim().json(QStringLiteral("/__sim/applications")).array().size(), 0);

    // A second failure opens its own settings dialog; the first one is closed when the second application starts,
    // so no dialog covers the page the worker photographs.
    const auto firstDialog = windowsTitled(QStringLiteral("功能设置"));
    run.pressKey(QStringLiteral("F2"));
    QVERIFY(run.waitForEvent(EventLine::ApplyFailed, 2, 40000));
    QCOMPARE(run.events().count(EventLine::Applied), 0);
    QTRY_COMPARE_WITH_TIMEOUT(windowsTitled(QStringLiteral("功能设置")).size(), 1, 10000);
    QVERIFY(windowsTitled(QStringLiteral("功能设置")) != firstDialog);

    QVERIFY(run.closeProgram());
    const QList<ProgramDriver::Record> written = run.records();
    QCOMPARE(written.size(), 2);
    QCOMPARE(written[0].state, QStringLiteral("申请失败"));
    QCOMPARE(written[0].address, trial[u"url"].toString());
}

void TestManualE2e::syncListGoesOnPastAnAppliedPage()
{
    ProgramDriver run;
    QVERIFY(prepare(run, 0));
    const QJsonObject first = trialIn(QStringLiteral("open"), 0);
    const QJsonObject applied = trialIn(QStringLiteral("applied"));
    const QJsonObject third = trialIn(QStringLiteral("open"), 1);
    QVERIFY(!first.isEmpty() && !applied.isEmpty() && !third.isEmpty());
    // Yesterday's account applied for the three today; the program lists its records at start.
    QVERIFY(ResultDatabase::openDatabase(run.appDataPath(), run.homePath()));
    for (const QJsonObject &t : {first, applied, third})
        QVERIFY(ResultDatabase::recordApplication(t[u"title"].toString(), t[u"url"].toString(), QStringLiteral("elder"),
                                                  QDate::currentDate(), 1));
    ResultDatabase::close();

    QVERIFY(startProgram(run));
    QVERIFY2(run.startSync(), qPrintable(run.error()));

    // A success, the applied page's failure, a success: the counts go 1:0, 1:1, 2:1.
    QVERIFY(run.waitForEvents([](const EventLog &events) { return finishes(events).size() >= 3; }, 120000));
    QCOMPARE(finishes(run.events()), (QStringList{EventLine::Applied, EventLine::ApplyFailed, EventLine::Applied}));
    QCOMPARE(run.events().count(EventLine::SyncAddress), 3);

    const QJsonArray applications = run.sim().json(QStringLiteral("/__sim/applications")).array();
    QCOMPARE(applications.size(), 2);
    QCOMPARE(applications[0][u"trial"].toInt(), first[u"id"].toInt());
    QCOMPARE(applications[1][u"trial"].toInt(), third[u"id"].toInt());
    QVERIFY(applications[0][u"accepted"].toBool());
    QVERIFY(applications[1][u"accepted"].toBool());
    QCOMPARE(applications[1][u"answer"].toString(), third[u"answer"].toString());

    QVERIFY(run.closeProgram());
    const QList<ProgramDriver::Record> written = run.records();
    QCOMPARE(written.size(), 6);
    // The applied page's failure names that page, not the trial applied for before it.
    QCOMPARE(written[3].account, kAccount);
    QCOMPARE(written[3].address, first[u"url"].toString());
    QCOMPARE(written[3].state, QStringLiteral("申请成功"));
    QCOMPARE(written[4].address, applied[u"url"].toString());
    QCOMPARE(written[4].title, applied[u"title"].toString());
    QCOMPARE(written[4].state, QStringLiteral("申请失败"));
    QCOMPARE(written[5].address, third[u"url"].toString());
    QCOMPARE(written[5].state, QStringLiteral("申请成功"));
}

QTEST_MAIN(TestManualE2e)
#include "tst_manual_e2e.moc"

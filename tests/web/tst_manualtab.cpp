#include "StandInWorker.h"
#include "TrialTabFixture.h"

#include "core/Settings.h"
#include "modes/ApplicationRecording.h"
#include "modes/ManualTrialTab.h"
#include "persistence/ResultDatabase.h"
#include "web/PageRecognition.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QWebEngineView>

namespace {

const QString kTitle = TrialTabFixture::kTitle;
// The program's own executable file name, which the front check compares without regard to case.
QString ownExecutable()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}
using Record = TrialTabFixture::Record;

QList<Record> records()
{
    return TrialTabFixture::records();
}

int settingsDialogs()
{
    return TrialTabFixture::settingsDialogs();
}

} // namespace

// The manual tab in a test window against the simulator, with a stand-in for the mouse-action worker that
// answers each request with a scripted result: page recognition, the answer button's life cycle, the front
// check, counting, records and the sync replay.
class TestManualTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answerButtonFollowsThePage_data();
    void answerButtonFollowsThePage();
    void frontCheckRaisesOrGivesUp_data();
    void frontCheckRaisesOrGivesUp();
    void syncReplayRecordsTheReplayedAddress();
    void syncSkipsAddressesThatAreNotWebAddresses();
    void failureDialogClosesForTheNextApplication();
    void findDialogLoadsAnAddress();

private:
    QJsonObject trial(const QString &state, const QString &shape = {}) const;
    bool waitForHandled(const QString &logText, int count = 1);

    TrialTabFixture m_fixture;
    FakePlatform &m_platform = m_fixture.platform();
    ManualTrialTab *m_tab = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    StandInWorker *m_worker = nullptr;
};

void TestManualTab::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestManualTab::init()
{
    QVERIFY(m_fixture.reset());
    // The tab starts from today's stored count: each case starts from none.
    QSqlQuery(QStringLiteral("delete from tbResult"), ResultDatabase::connection());
    m_tab = new ManualTrialTab(m_fixture.settings(), m_fixture.common());
    m_fixture.show(m_tab);
    m_countLabel = m_fixture.countLabel();
    m_tipLabel = m_fixture.tipLabel();
    // The worker's answer comes back queued, as from its thread.
    m_worker = new StandInWorker;
    m_worker->setParent(m_tab);
    connect(m_tab, &ManualTrialTab::applyRequested, m_worker, &StandInWorker::slotApply);
    connect(m_worker, &StandInWorker::sigFinished, m_tab, &ManualTrialTab::finishApplication);
    // Logged in by itself from the login page, then on the trial list.
    QVERIFY(waitForHandled(QStringLiteral("首页面地址:")));
    QCOMPARE(m_tab->homeAddress(), m_fixture.settings().listPage());
    QCOMPARE(m_tab->loginName(), QStringLiteral("qfdemo"));
}

void TestManualTab::cleanup()
{
    m_fixture.clear();
    m_tab = nullptr;
    m_worker = nullptr;
}

QJsonObject TestManualTab::trial(const QString &state, const QString &shape) const
{
    return m_fixture.trial(state, shape);
}

bool TestManualTab::waitForHandled(const QString &logText, int count)
{
    return TrialTabFixture::waitForLog(logText, count);
}

void TestManualTab::answerButtonFollowsThePage_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("tip"); // a part of the tip line after the page was handled
    QTest::newRow("open, answer found") << "open"
                                        << "plain" << true << QString();
    QTest::newRow("open, no answer") << "open"
                                     << "missing" << false << QStringLiteral("抱歉，软件未找到答案");
    QTest::newRow("personal data") << "personal" << QString() << false << QStringLiteral("需手动填写个人信息");
    QTest::newRow("already applied") << "applied" << QString() << false << QString();
    QTest::newRow("closed") << "closed" << QString() << false << QString();
}

void TestManualTab::answerButtonFollowsThePage()
{
    QFETCH(QString, state);
    QFETCH(QString, shape);
    QFETCH(bool, enabled);
    QFETCH(QString, tip);
    const QJsonObject page = trial(state, shape);
    QVERIFY(!page.isEmpty());
    const qsizetype before = LogCapture::size();
    m_tab->slotOpenUrl(QUrl(page[u"url"].toString()));
    // Handled when the answer button lit up, a tip says why not, or the page was recognised as closed.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return m_tab->answerButton()->isEnabled() || m_tipLabel->text().contains(QStringLiteral("抱歉")) ||
                   m_tipLabel->text().contains(QStringLiteral("需手动")) ||
                   !LogCapture::since(before).filter(QStringLiteral("因此退出")).isEmpty();
        },
        40000));
    // Each of those comes once the tab has recognised the page: the button's state is final.
    QCOMPARE(m_tab->answerButton()->isEnabled(), enabled);
    if (!tip.isEmpty())
        QTRY_VERIFY(m_tipLabel->text().contains(tip));

    // The button (F2, whose key press the end-to-end test makes) on a page without an answer does nothing;
    // with one it asks the worker once.
    QCOMPARE(m_tab->answerButton()->shortcut(), QKeySequence(Qt::Key_F2));
    m_fixture.window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture.window()));
    QTest::mouseClick(m_tab->answerButton(), Qt::LeftButton);
    if (enabled) {
        QTRY_COMPARE(m_worker->applyRequests(), 1);
        QTRY_COMPARE(m_countLabel->text(), QStringLiteral("<font size=5>成功次数:1 失败次数:0</font>"));
        QCOMPARE(records().size(), 1);
        QCOMPARE(records()[0].title, page[u"title"].toString());
        QCOMPARE(records()[0].address, page[u"url"].toString());
    } else {
        // A disabled button takes no click: nothing is on its way to the worker.
        QCOMPARE(m_worker->applyRequests(), 0);
        QCOMPARE(records().size(), 0);
    }
}

void TestManualTab::frontCheckRaisesOrGivesUp_data()
{
    QTest::addColumn<QString>("foregroundTitle");
    QTest::addColumn<QString>("foregroundProcess");
    QTest::addColumn<bool>("raiseResult");
    QTest::addColumn<bool>("raised");
    QTest::addColumn<bool>("asked");
    QTest::newRow("own window in front") << kTitle << ownExecutable().toUpper() << true << false << true;
    QTest::newRow("same title, other program") << kTitle << "editor" << true << true << true;
    QTest::newRow("other window, raised") << "编辑器" << ownExecutable() << true << true << true;
    QTest::newRow("other window, raise fails") << "编辑器"
                                               << "editor" << false << true << false;
}

// A window that cannot be brought to the front ends the application as a failure, as the worker's would: counted,
// recorded, and the settings dialog opens.
void TestManualTab::frontCheckRaisesOrGivesUp()
{
    QFETCH(QString, foregroundTitle);
    QFETCH(QString, foregroundProcess);
    QFETCH(bool, raiseResult);
    QFETCH(bool, raised);
    QFETCH(bool, asked);
    const int successesBefore = m_tab->successCount();
    m_tab->slotOpenUrl(QUrl(trial(QStringLiteral("open"), QStringLiteral("plain"))[u"url"].toString()));
    QVERIFY(waitForHandled(QStringLiteral("答案是:")));
    QTRY_VERIFY(m_tab->answerButton()->isEnabled());

    m_platform.foregroundTitle = foregroundTitle;
    m_platform.foregroundProcess = foregroundProcess;
    m_platform.raiseResult = raiseResult;
    m_platform.clearCalls();
    QSignalSpy counted(m_tab, &WebTab::applicationCounted);
    m_tab->slotAnswerButton();
    // Asked, the worker has the request; not asked, the tab has given up on the raise and counted a failure.
    QTRY_VERIFY(asked ? m_worker->applyRequests() == 1 : counted.size() == 1);
    QCOMPARE(m_platform.calls().contains(QStringLiteral("raise ") + kTitle), raised);
    QCOMPARE(m_worker->applyRequests(), asked ? 1 : 0);
    if (!asked)
        QCOMPARE(counted.constFirst(), (QList<QVariant>{false, successesBefore, 1}));
    // The stand-in worker answers success.
    QTRY_COMPARE(m_tab->successCount(), successesBefore + (asked ? 1 : 0));
    QCOMPARE(m_tab->failCount(), asked ? 0 : 1);
    QCOMPARE(records().size(), 1);
    QCOMPARE(records()[0].state, asked ? QStringLiteral("申请成功") : QStringLiteral("申请失败"));
    QCOMPARE(settingsDialogs(), asked ? 0 : 1);
    if (!asked)
        QCOMPARE(m_tipLabel->text(), ApplicationRecording::kWarningText);
}

void TestManualTab::syncReplayRecordsTheReplayedAddress()
{
    const QJsonObject first = trial(QStringLiteral("open"), QStringLiteral("plain"));
    const QJsonObject applied = trial(QStringLiteral("applied"));
    const QJsonObject third = trial(QStringLiteral("open"), QStringLiteral("nbsp"));
    QSignalSpy counted(m_tab, &WebTab::applicationCounted);
    m_tab->receiveAddressList({first[u"url"].toString(), applied[u"url"].toString(), third[u"url"].toString()});
    QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 3, 40000);
    QCOMPARE(m_worker->applyRequests(), 2);
    QVERIFY(!m_tab->syncMode());
    QVERIFY(m_tab->syncUrls().isEmpty());
    QCOMPARE(m_countLabel->text(), QStringLiteral("<font size=5>成功次数:2 失败次数:1</font>"));
    // The applied page counts as a failure; the settings dialog it opened is closed again when the third
    // application starts, so that it does not lie over the page the worker photographs.
    QCOMPARE(settingsDialogs(), 0);

    const QList<Record> written = records();
    QCOMPARE(written.size(), 3);
    QCOMPARE(written[0].address, first[u"url"].toString());
    QCOMPARE(written[0].state, QStringLiteral("申请成功"));
    // Its own address and title, not those of the trial applied for before it.
    QCOMPARE(written[1].address, applied[u"url"].toString());
    QCOMPARE(written[1].title, applied[u"title"].toString());
    QCOMPARE(written[1].state, QStringLiteral("申请失败"));
    QCOMPARE(written[2].address, third[u"url"].toString());
    QCOMPARE(written[2].title, third[u"title"].toString());
    QCOMPARE(written[2].state, QStringLiteral("申请成功"));
}

void TestManualTab::syncSkipsAddressesThatAreNotWebAddresses()
{
    // Addresses that are not http or https are logged and skipped, before and between the web addresses.
    const QJsonObject first = trial(QStringLiteral("open"), QStringLiteral("plain"));
    const QJsonObject second = trial(QStringLiteral("open"), QStringLiteral("nbsp"));
    const qsizetype before = LogCapture::size();
    QSignalSpy counted(m_tab, &WebTab::applicationCounted);
    m_tab->receiveAddressList({QStringLiteral("file:///etc/hostname"), first[u"url"].toString(),
                               QStringLiteral("javascript:alert(1)"), second[u"url"].toString(),
                               QStringLiteral("data:text/html,x")});
    QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 2, 40000);
    QCOMPARE(m_worker->applyRequests(), 2);
    QTRY_VERIFY(!m_tab->syncMode());
    QVERIFY(m_tab->syncUrls().isEmpty());
    QCOMPARE(LogCapture::since(before).filter(QStringLiteral("address not loaded, not http or https:")).size(), 3);
    const QList<Record> written = records();
    QCOMPARE(written.size(), 2);
    QCOMPARE(written[0].address, first[u"url"].toString());
    QCOMPARE(written[1].address, second[u"url"].toString());
}

void TestManualTab::failureDialogClosesForTheNextApplication()
{
    m_worker->answers = {false, false};
    for (const QString &shape : {QStringLiteral("plain"), QStringLiteral("nbsp")}) {
        const qsizetype before = LogCapture::size();
        m_tab->slotOpenUrl(QUrl(trial(QStringLiteral("open"), shape)[u"url"].toString()));
        QVERIFY(QTest::qWaitFor([&] { return !LogCapture::since(before).filter(QStringLiteral("答案是:")).isEmpty(); },
                                40000));
        QTRY_VERIFY(m_tab->answerButton()->isEnabled());
        m_tab->slotAnswerButton();
        // Each application starts with no settings dialog of an earlier failure over the page.
        QCOMPARE(settingsDialogs(), 0);
        QTRY_COMPARE(settingsDialogs(), 1);
    }
    QCOMPARE(m_worker->applyRequests(), 2);
    QCOMPARE(m_countLabel->text(), QStringLiteral("<font size=5>成功次数:0 失败次数:2</font>"));
}

void TestManualTab::findDialogLoadsAnAddress()
{
    const QJsonObject page = trial(QStringLiteral("open"), QStringLiteral("plain"));
    for (int round = 0; round < 2; ++round)
        m_tab->slotFindKeyButton();
    // Every press builds a new dialog; the newest field is the one searched.
    const QList<QDialog *> dialogs = m_tab->findChildren<QDialog *>();
    QCOMPARE(dialogs.size(), 2);
    QVERIFY(m_tab->keyEdit());
    QCOMPARE(m_tab->keyEdit()->window()->size(), QSize(508, 105));
    m_tab->keyEdit()->setText(QStringLiteral("  ") + page[u"url"].toString() + QStringLiteral(" "));
    m_tab->slotStartFind();
    QVERIFY(waitForHandled(QStringLiteral("答案是:")));
    QCOMPARE(m_tab->webView()->url(), QUrl(page[u"url"].toString()));
    QCOMPARE(m_tab->trialUrl(), QUrl(page[u"url"].toString()));
}

QTEST_MAIN(TestManualTab)
#include "tst_manualtab.moc"

#include "StandInWorker.h"
#include "TrialTabFixture.h"

#include "modes/ManualTrialTab.h"
#include "web/WebPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>

// A verification page of the marketplace in a trial tab, against the simulator: the pipeline pauses (no lookup, no
// click, the worker's queue dropped), says so once, asks for attention, and goes on by itself once it is solved.
class TestTabChallenge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fixture.start(&error), qPrintable(error));
    }

    void manualTabPausesUntilSolved()
    {
        QVERIFY(m_fixture.reset());
        auto *tab = new ManualTrialTab(m_fixture.settings(), m_fixture.common());
        m_fixture.show(tab);
        auto clear = qScopeGuard([this] { m_fixture.clear(); });
        auto *worker = new StandInWorker;
        worker->setParent(tab);
        connect(tab, &ManualTrialTab::applyRequested, worker, &StandInWorker::slotApply);
        int drops = 0;
        connect(tab, &WebTab::sigDropWorkerRequests, this, [&drops] { ++drops; });
        QVERIFY(TrialTabFixture::waitForLog(QStringLiteral("首页面地址:")));

        const QByteArray armed =
            m_fixture.sim().post(QStringLiteral("/__sim/challenge?after=1&path=/item.htm"), {}).body;
        const int id = QJsonDocument::fromJson(armed).object().value(u"id").toInt();
        QVERIFY(id > 0);
        const QUrl trial(m_fixture.trial(QStringLiteral("open"), QStringLiteral("plain"))[u"url"].toString());
        m_fixture.platform().clearCalls();
        tab->slotOpenUrl(trial);
        QVERIFY(TrialTabFixture::waitForLog(kPauseLine));
        QTRY_COMPARE(m_fixture.tipLabel()->text(), WebTab::kChallengeText);
        QVERIFY(!tab->answerButton()->isEnabled());
        QCOMPARE(drops, 1);
        QVERIFY(m_fixture.platform().calls().contains(QStringLiteral("raise ") + TrialTabFixture::kTitle));
        QVERIFY(TrialTabFixture::log().filter(QStringLiteral("答案是:")).isEmpty());

        // Shown again (the user reloads it): dropped again, said only once.
        tab->slotOpenUrl(trial);
        QTRY_COMPARE(drops, 2);
        QCOMPARE(TrialTabFixture::log().filter(kPauseLine).size(), 1);
        QTest::mouseClick(tab->answerButton(), Qt::LeftButton);
        QCOMPARE(worker->applyRequests(), 0);

        // Solved with the page's own button: back on the trial page, which is recognised as before.
        tab->webPage()->runJavaScript(QStringLiteral("document.getElementById('J_SlideButton').click();"));
        QVERIFY(TrialTabFixture::waitForLog(QStringLiteral("安全验证已完成")));
        QTRY_VERIFY_WITH_TIMEOUT(tab->answerButton()->isEnabled(), 40000);
        QCOMPARE(tab->webView()->url().adjusted(QUrl::RemoveFragment), trial);
        QCOMPARE(drops, 2);
        QCOMPARE(worker->applyRequests(), 0);
        QCOMPARE(m_fixture.sim().json(QStringLiteral("/__sim/challenges")).array().first()[u"clicks"].toInt(), 0);
    }

private:
    static inline const QString kPauseLine = QStringLiteral("淘宝要求安全验证");
    TrialTabFixture m_fixture;
};

QTEST_MAIN(TestTabChallenge)
#include "tst_tabchallenge.moc"

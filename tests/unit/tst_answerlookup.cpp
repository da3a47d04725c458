#include "LookupRun.h"

#include "answer/AnswerLookup.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QString kItem = QStringLiteral("http://item.taobao.com/item.htm?id=9");

QString trialPage(const QString &question, const QString &link = kItem)
{
    return QStringLiteral("<span class=\"second\">免费提供</span>申请问题 : <em>") % question %
           QStringLiteral("</em>&nbsp;<a href=\"") % link % QStringLiteral("\" target=\"_blank\">查看</a>");
}

// Item pages served per method, each from the event loop as the real fetches answer; records which methods ran and
// what was decoded or recorded.
struct FakeWeb
{
    QString pages[3];
    QStringList calls;
    QStringList recorded;
    QString decoded = QStringLiteral("DECODED");

    AnswerLookup::Fetchers fetchers()
    {
        AnswerLookup::Fetchers f;
        f.plain = [this](const QString &a, QObject *c, AnswerLookup::Reply r) { serve(0, a, c, std::move(r)); };
        f.rendered = [this](const QString &a, QObject *c, AnswerLookup::Reply r) { serve(1, a, c, std::move(r)); };
        f.library = [this](const QString &a, QObject *c, AnswerLookup::Reply r) { serve(2, a, c, std::move(r)); };
        f.decode = [this](const QString &t, QObject *c, AnswerLookup::Reply r) {
            calls << QStringLiteral("decode:") + t;
            QTimer::singleShot(0, c, [r = std::move(r), text = decoded] { r(text); });
        };
        f.recordFailure = [this](const QString &a) { recorded << a; };
        return f;
    }
    void serve(int method, const QString &address, QObject *context, AnswerLookup::Reply reply)
    {
        calls << QStringLiteral("m%1:%2").arg(method + 1).arg(address);
        QTimer::singleShot(0, context, [reply = std::move(reply), page = pages[method]] { reply(page); });
    }
};

LookupRun runLookup(const AnswerLookup::Fetchers &fetchers, const QString &html, int mode, const QString &question = {},
                    const QString &answer = {})
{
    return LookupRun::of(fetchers, html, mode, question, answer, 5000);
}

} // namespace

// The answer lookup's order of methods, separators, clean-up, limits, records and tip texts, against
// fake fetches.
class TestAnswerLookup : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("page1");
        QTest::addColumn<QString>("page2");
        QTest::addColumn<QString>("page3");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("fetches");
        QTest::addColumn<bool>("recorded");

        const QString brand = QStringLiteral("品牌");
        QTest::newRow("plain separator, method 1") << brand << QStringLiteral("<li title=x>品牌:XYZ</li>") << QString()
                                                   << QString() << true << QStringLiteral("XYZ") << 1 << 1 << false;
        QTest::newRow("value trimmed") << brand << QStringLiteral("<li>品牌: XYZ \n</li>") << QString() << QString()
                                       << true << QStringLiteral("XYZ") << 1 << 1 << false;
        QTest::newRow("no-break space removed") << brand << QStringLiteral("<li>品牌:&nbsp;XYZ</li>") << QString()
                                                << QString() << true << QStringLiteral("XYZ") << 1 << 1 << false;
        QTest::newRow("every no-break space removed once it leads")
            << brand << QStringLiteral("<li>品牌:&nbsp;A&nbsp;B</li>") << QString() << QString() << true
            << QStringLiteral("AB") << 1 << 1 << false;
        QTest::newRow("inner no-break space kept when not leading")
            << brand << QStringLiteral("<li>品牌:A&nbsp;B</li>") << QString() << QString() << true
            << QStringLiteral("A&nbsp;B") << 1 << 1 << false;
        QTest::newRow("method 2 when plain source has none")
            << brand << QStringLiteral("<li>型号:1</li>") << QStringLiteral("<li>品牌:R2</li>") << QString() << true
            << QStringLiteral("R2") << 2 << 2 << false;
        QTest::newRow("method 2 tries the blank separator first")
            << brand << QString() << QStringLiteral("<li>品牌:first</li><li>品牌:&nbsp;blank</li>") << QString() << true
            << QStringLiteral("blank") << 2 << 2 << false;
        QTest::newRow("method 3 last") << brand << QString() << QString() << QStringLiteral("<li>品牌:L3</li>") << true
                                       << QStringLiteral("L3") << 3 << 3 << false;
        QTest::newRow("nothing anywhere: one record") << brand << QStringLiteral("x") << QStringLiteral("y")
                                                      << QStringLiteral("z") << false << QString() << 0 << 3 << true;
        QTest::newRow("20 characters accepted")
            << brand << QStringLiteral("<li>品牌:%1</li>").arg(QString(20, QLatin1Char('a'))) << QString() << QString()
            << true << QString(20, QLatin1Char('a')) << 1 << 1 << false;
        QTest::newRow("21 characters refused, no record, no further method")
            << brand << QStringLiteral("<li>品牌:%1</li>").arg(QString(21, QChar(0x5B57)))
            << QStringLiteral("<li>品牌:ok</li>") << QString() << false << QString(21, QChar(0x5B57)) << 0 << 1
            << false;
        QTest::newRow("only no-break spaces: empty, recorded")
            << brand << QStringLiteral("<li>品牌:&nbsp;&nbsp;</li>") << QString() << QString() << false << QString()
            << 0 << 1 << true;
        QTest::newRow("question with regex characters")
            << QStringLiteral("尺码(cm)*") << QStringLiteral("<li>尺码(cm)*:42</li>") << QString() << QString() << true
            << QStringLiteral("42") << 1 << 1 << false;
    }
    void lookup()
    {
        QFETCH(QString, question);
        QFETCH(QString, page1);
        QFETCH(QString, page2);
        QFETCH(QString, page3);
        QFETCH(bool, accepted);
        QFETCH(QString, answer);
        QFETCH(int, method);
        QFETCH(int, fetches);
        QFETCH(bool, recorded);

        FakeWeb web;
        web.pages[0] = page1;
        web.pages[1] = page2;
        web.pages[2] = page3;
        const LookupRun run = runLookup(web.fetchers(), trialPage(question), 1, {}, QStringLiteral("before"));
        QVERIFY(run.ended);
        QCOMPARE(run.result.accepted, accepted);
        QCOMPARE(run.result.question, question);
        QCOMPARE(run.result.answer, answer);
        QCOMPARE(run.result.method, method);
        QCOMPARE(run.result.itemAddress, kItem);
        QCOMPARE(web.calls.size(), fetches);
        for (int i = 0; i < fetches; ++i)
            QCOMPARE(web.calls.at(i), QStringLiteral("m%1:%2").arg(i + 1).arg(kItem));
        QCOMPARE(web.recorded, recorded ? QStringList{kItem} : QStringList());
    }

    void characterReferencesDecoded()
    {
        FakeWeb web;
        web.pages[0] = QStringLiteral("<li>颜色:&#38654;&#38718;</li>");
        web.decoded = QStringLiteral("  雾霾 ");
        LookupRun run = runLookup(web.fetchers(), trialPage(QStringLiteral("颜色")), 0);
        QVERIFY(run.result.accepted);
        QCOMPARE(run.result.answer, QStringLiteral("雾霾"));
        QCOMPARE(web.calls.last(), QStringLiteral("decode:&#38654;&#38718;"));

        // A decoding page that gives nothing (missing) turns the answer into a recorded failure.
        web.decoded.clear();
        web.calls.clear();
        run = runLookup(web.fetchers(), trialPage(QStringLiteral("颜色")), 0);
        QVERIFY(run.ended);
        QVERIFY(!run.result.accepted);
        QVERIFY(run.result.answer.isEmpty());
        QCOMPARE(web.recorded, QStringList{kItem});
    }

    void pagesWithoutUsableQuestion_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("answer");
        QTest::newRow("trial report") << QStringLiteral("试用品申请成功后需提交试用报告") << true
                                      << QStringLiteral("试用报告");
        QTest::newRow("no question") << QStringLiteral("<span class=\"second\">免费提供</span>") << false
                                     << QStringLiteral("before");
        QTest::newRow("link to another page")
            << trialPage(QStringLiteral("Q"), QStringLiteral("http://shop.example.com/item.htm")) << false
            << QStringLiteral("before");
    }
    void pagesWithoutUsableQuestion()
    {
        QFETCH(QString, html);
        QFETCH(bool, accepted);
        QFETCH(QString, answer);
        FakeWeb web;
        const LookupRun run = runLookup(web.fetchers(), html, 1, {}, QStringLiteral("before"));
        QVERIFY(run.ended);
        QCOMPARE(run.result.accepted, accepted);
        QCOMPARE(run.result.answer, answer);
        QVERIFY(web.calls.isEmpty());
        QVERIFY(web.recorded.isEmpty());
    }

    void tipTextsAndScroll_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QStringList>("tips");
        QTest::newRow("manual, found") << 0 << true
                                       << QStringList{QStringLiteral("<font size=5>正在初始化答案按钮...</font>"),
                                                      QStringLiteral("<font size=5>答案按钮初始化完成...</font>")};
        QTest::newRow("random, found") << 1 << true
                                       << QStringList{QStringLiteral("<font size=5>正在查找答案...</font>"),
                                                      QStringLiteral("<font size=5>答案查找完成...</font>")};
        QTest::newRow("random, not found")
            << 1 << false << QStringList{QStringLiteral("<font size=5>正在查找答案...</font>")};
    }
    void tipTextsAndScroll()
    {
        QFETCH(int, mode);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, tips);
        FakeWeb web;
        if (succeeds)
            web.pages[0] = QStringLiteral("<li>Q:A</li>");
        const LookupRun run = runLookup(web.fetchers(), trialPage(QStringLiteral("Q")), mode);
        QVERIFY(run.ended);
        QCOMPARE(run.result.accepted, succeeds);
        QCOMPARE(run.tips, tips);
        QCOMPARE(run.scrolls, succeeds ? 1 : 0);
    }

    void itemPrefixesComeFromSettings()
    {
        // The tab hands each lookup the settings' prefixes: they may point the item pages at another host.
        const QString simItem = QStringLiteral("http://127.0.0.2:8080/item.htm?id=7");
        FakeWeb web;
        web.pages[0] = QStringLiteral("<li>Q:A</li>");
        LookupRun run = runLookup(web.fetchers(), trialPage(QStringLiteral("Q"), simItem), 1);
        QVERIFY(run.ended);
        QVERIFY(!run.result.accepted);
        QVERIFY(web.calls.isEmpty());

        AnswerLookup lookup(web.fetchers());
        lookup.setItemPrefixes({QStringLiteral("http://127.0.0.2:8080/item.htm"), SettingsDefaults::taobaoItemPrefix});
        QSignalSpy finished(&lookup, &AnswerLookup::finished);
        lookup.start(trialPage(QStringLiteral("Q"), simItem), 1);
        QVERIFY(finished.size() == 1 || finished.wait(300000));
        const auto result = finished.constFirst().constFirst().value<AnswerLookupResult>();
        QVERIFY(result.accepted);
        QCOMPARE(web.calls, QStringList{QStringLiteral("m1:") + simItem});
        QCOMPARE(result.answer, QStringLiteral("A"));
    }

    void missingFetchersFindNothing()
    {
        const LookupRun run = runLookup(AnswerLookup::Fetchers{}, trialPage(QStringLiteral("Q")), 1);
        QVERIFY(run.ended);
        QVERIFY(!run.result.accepted);
        QVERIFY(run.result.answer.isEmpty());
    }

    void jobDeletedMidFetchEndsQuietly()
    {
        // The tab drops an older page's lookup while its fetch is under way: the fetch's answer goes nowhere.
        FakeWeb web;
        web.pages[0] = QStringLiteral("<li>Q:A</li>");
        QPointer<AnswerLookup> lookup = new AnswerLookup(web.fetchers());
        QSignalSpy finished(lookup.data(), &AnswerLookup::finished);
        lookup->start(trialPage(QStringLiteral("Q")), 1);
        QCOMPARE(web.calls.size(), 1);
        delete lookup.data();
        QTest::qWait(50);
        QVERIFY(finished.isEmpty());
        QVERIFY(web.recorded.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAnswerLookup)
#include "tst_answerlookup.moc"

// One application through a real browser against the trial-centre simulator: log in by script, fill the
// answer, click apply, submit and close at the page positions that /__sim/layout reports.

#include "TrialSimProcess.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QPoint pointOf(const QJsonObject &o)
{
    return {o.value(u"x").toInt(), o.value(u"y").toInt()};
}

} // namespace

// Drives the simulator's pages in a QWebEngineView the way the program's tabs and click worker do.
class TestTrialSimBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void gridSitsAtStablePositions();
    void endlessGridLeavesEndedTrialsOut();
    void pagesPastTheLast_data();
    void pagesPastTheLast();
    void newTrialOnTopOfPageOne();
    void itemAttributeAddedByScript();
    void applyByClicks_data();
    void applyByClicks();
    void verificationSolvedByItsOwnButton();

private:
    bool load(const QUrl &url);
    // The links of the list's six grid cells, at the page points /__sim/layout gives.
    QStringList gridLinks();
    QString html();
    QVariant js(const QString &script);
    void click(const QPoint &pagePoint);
    QJsonObject trialWhere(const QString &state, const QString &shape, int pattern);

    TrialSimProcess m_sim{{QStringLiteral("--account"), QStringLiteral("试用达人:pa'ss\"w")}};
    const QString m_account = QStringLiteral("试用达人");
    const QString m_password = QStringLiteral("pa'ss\"w");
    QJsonObject m_layout;
    QJsonArray m_trials;
    QWebEngineProfile *m_profile = nullptr;
    QWidget *m_window = nullptr;
    QWebEngineView *m_view = nullptr;
    QByteArrayList m_lgcValues;
};

void TestTrialSimBrowser::initTestCase()
{
    QString error;
    QVERIFY2(m_sim.start(&error), qPrintable(error));
    m_layout = m_sim.json(QStringLiteral("/__sim/layout")).object();
    m_trials = m_sim.json(QStringLiteral("/__sim/trials")).array();
    QVERIFY(!m_layout.isEmpty() && !m_trials.isEmpty());

    // A window at the screen's top-left with a bar above the view, like the program's title and tool bars.
    m_profile = new QWebEngineProfile(); // off the record: memory-only cookies
    connect(m_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie &c) {
        if (c.name() == "lgc")
            m_lgcValues.append(c.value());
    });
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QLabel(QStringLiteral("Quillfinch"), m_window);
    bar->setFixedHeight(90);
    layout->addWidget(bar);
    m_view = new QWebEngineView(m_window);
    m_view->setPage(new QWebEnginePage(m_profile, m_view));
    layout->addWidget(m_view);
    m_window->setGeometry(0, 0, 1380, 780);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    QVERIFY(load(m_sim.url(QStringLiteral("/member/login.jhtml"))));
    QSignalSpy loaded(m_view->page(), &QWebEnginePage::loadFinished);
    js(u"document.getElementById('TPL_username_1').value = " % jsString(m_account) %
       u";\ndocument.getElementById('TPL_password_1').value = " % jsString(m_password) %
       u";\ndocument.getElementById('J_SubmitStatic').click();");
    QTRY_VERIFY_WITH_TIMEOUT(html().contains(u"我的收货地址"), 30000);
    QCOMPARE(m_view->url().path(), QStringLiteral("/my_taobao.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_lgcValues.isEmpty(), 10000);
    QCOMPARE(m_lgcValues.last(), m_account.toUtf8());
}

void TestTrialSimBrowser::cleanupTestCase()
{
    // Views and pages go before their profile.
    delete m_window;
    delete m_profile;
    QVERIFY(m_sim.stop());
}

bool TestTrialSimBrowser::load(const QUrl &url)
{
    QSignalSpy loaded(m_view->page(), &QWebEnginePage::loadFinished);
    m_view->load(url);
    return loaded.wait(30000) && loaded.first().first().toBool();
}

QString TestTrialSimBrowser::html()
{
    QPointer<QWebEnginePage> page = m_view->page();
    auto result = std::make_shared<std::optional<QString>>();
    page->toHtml([result](const QString &text) { *result = text; });
    // A page that goes away or a late callback leaves the result empty instead of hanging.
    if (!QTest::qWaitFor([&] { return result->has_value() || !page; }, 10000))
        return {};
    return result->value_or(QString());
}

QVariant TestTrialSimBrowser::js(const QString &script)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    m_view->page()->runJavaScript(script, [result](const QVariant &v) { *result = v; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, 10000))
        return {};
    return result->value_or(QVariant());
}

// A left click at a page position, delivered as the program's window-message clicks are: to the widget
// under the point of the top-level window.
void TestTrialSimBrowser::click(const QPoint &pagePoint)
{
    const QPoint windowPoint = m_view->mapTo(m_window, QPoint(0, 0)) + pagePoint;
    QWidget *target = m_window->childAt(windowPoint);
    QVERIFY(target);
    QVERIFY(m_window->isAncestorOf(target));
    const QPointF local = target->mapFrom(m_window, windowPoint);
    const QPointF global = m_window->mapToGlobal(windowPoint);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

QJsonObject TestTrialSimBrowser::trialWhere(const QString &state, const QString &shape, int pattern)
{
    return TrialSimProcess::findTrial(m_trials, state, shape, pattern);
}

void TestTrialSimBrowser::gridSitsAtStablePositions()
{
    // The list's script renders category and page from the fragment, which never reaches the server.
    QList<int> expected;
    for (const QJsonValue &v : std::as_const(m_trials)) {
        if (v.toObject().value(u"category").toInt() == 10102)
            expected.append(v.toObject().value(u"id").toInt());
    }
    QVERIFY(expected.size() >= 12);
    QVERIFY(load(m_sim.url(QStringLiteral(
        "/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100#!/search/?o_cat_id=10102&page=2&tab=0&anchor=true"))));
    QStringList links;
    for (int cell = 0; cell < 6; ++cell)
        links.append(u"/item.htm?id=" % QString::number(expected.at(6 + cell)));
    QCOMPARE(gridLinks(), links);
    const QString html = this->html();
    for (const char16_t *marker : {u"正在进行", u"近期预告", u"试用报告"})
        QVERIFY(html.contains(QString::fromUtf16(marker)));
}

void TestTrialSimBrowser::endlessGridLeavesEndedTrialsOut()
{
    // Ten trials of the sub-category are left: its second page shows the last four and the first two again.
    QList<int> open;
    for (const QJsonValue &v : std::as_const(m_trials)) {
        const QJsonObject t = v.toObject();
        const QString state = t.value(u"state").toString();
        if (t.value(u"category").toInt() == 10102 && state != u"results" && state != u"closed")
            open.append(t.value(u"id").toInt());
    }
    QCOMPARE(open.size(), 10);
    TrialSimProcess endless({QStringLiteral("--endless")});
    QString error;
    QVERIFY2(endless.start(&error), qPrintable(error));
    // A query of its own for each, so that every load is a whole new page and not a jump within one.
    const QString page = QStringLiteral("/list.htm?catid=100&round=%1#!/search/?o_cat_id=10102&page=%1&tab=0");
    const QList<std::pair<int, QList<int>>> pages{
        {1, {0, 1, 2, 3, 4, 5}}, {2, {6, 7, 8, 9, 0, 1}}, {3, {0, 1, 2, 3, 4, 5}}};
    for (const auto &[number, indexes] : pages) {
        QVERIFY(load(endless.url(page.arg(number))));
        QStringList links;
        for (const int i : indexes)
            links.append(u"/item.htm?id=" % QString::number(open.at(i)));
        QCOMPARE(gridLinks(), links);
    }
    QVERIFY(endless.stop());
}

void TestTrialSimBrowser::pagesPastTheLast_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("indexes"); // of the sub-category's trials, in grid order
    QTest::addColumn<QString>("text");       // what the grid shows in place of items
    QTest::newRow("nothing past the last") << QStringList() << QString() << 3 << QList<int>() << "暂无试用";
    QTest::newRow("the last") << QStringList() << QString() << 2 << QList<int>{6, 7, 8, 9, 10, 11} << QString();
    QTest::newRow("wrapped around") << QStringList{QStringLiteral("--wrap")} << QString() << 3
                                    << QList<int>{0, 1, 2, 3, 4, 5} << QString();
    QTest::newRow("list that failed") << QStringList() << "emptylist" << 1 << QList<int>() << "系统繁忙";
}

void TestTrialSimBrowser::pagesPastTheLast()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, fault);
    QFETCH(int, page);
    QFETCH(QList<int>, indexes);
    QFETCH(QString, text);
    QList<int> trials;
    for (const QJsonValue &v : std::as_const(m_trials)) {
        if (v.toObject().value(u"category").toInt() == 10102)
            trials.append(v.toObject().value(u"id").toInt());
    }
    QCOMPARE(trials.size(), 12);
    TrialSimProcess sim(arguments);
    QString error;
    QVERIFY2(sim.start(&error), qPrintable(error));
    if (!fault.isEmpty())
        QCOMPARE(sim.post(u"/__sim/fault?kind=" % fault, {}).status, 200);

    QVERIFY(load(
        sim.url(QStringLiteral("/list.htm?catid=100#!/search/?o_cat_id=10102&page=%1&tab=0&anchor=true").arg(page))));
    QStringList links(6);
    for (qsizetype i = 0; i < indexes.size(); ++i)
        links[i] = u"/item.htm?id=" % QString::number(trials.at(indexes.at(i)));
    QCOMPARE(gridLinks(), links);
    const QString shown =
        js(QStringLiteral("var e = document.getElementById('J_Empty'); e ? e.textContent : ''")).toString();
    QVERIFY2(text.isEmpty() ? shown.isEmpty() : shown.contains(text), qPrintable(shown));
    // Still a list page by its markers.
    QVERIFY(html().contains(u"正在进行"));
    QVERIFY(sim.stop());
}

void TestTrialSimBrowser::newTrialOnTopOfPageOne()
{
    TrialSimProcess sim({QStringLiteral("--post-every"), QStringLiteral("1"), QStringLiteral("--post-categories"),
                         QStringLiteral("10102")});
    QString error;
    QVERIFY2(sim.start(&error), qPrintable(error));
    int newest = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const QJsonValue &v : sim.trials())
                newest = std::max(newest, v[u"posting"].toInt());
            return newest >= 2;
        },
        30000));
    QVERIFY(load(sim.url(QStringLiteral("/list.htm?catid=100#!/search/?o_cat_id=10102&page=1&tab=0&anchor=true"))));
    const QStringList links = gridLinks();

    // More may have been posted since the page loaded; that moves every trial down alike.
    QMap<QString, QJsonObject> byLink;
    for (const QJsonValue &v : sim.trials())
        byLink.insert(u"/item.htm?id=" % QString::number(v[u"id"].toInt()), v.toObject());
    QCOMPARE(links.size(), 6);
    const QJsonObject top = byLink.value(links.first());
    QCOMPARE(top.value(u"category").toInt(), 10102);
    QVERIFY2(top.value(u"posting").toInt() >= newest, qPrintable(links.first()));
    for (qsizetype i = 1; i < links.size(); ++i)
        QCOMPARE(byLink.value(links.at(i)).value(u"index").toInt(), top.value(u"index").toInt() + i);

    // The newest trial, opened from the grid, can be applied for.
    QVERIFY(load(sim.url(links.first())));
    QVERIFY(html().contains(u"所有会员都可以免费申请"));
    QVERIFY(sim.stop());
}

QStringList TestTrialSimBrowser::gridLinks()
{
    const QJsonObject grid = m_layout.value(u"grid").toObject();
    const int x0 = grid.value(u"x0").toInt(), y0 = grid.value(u"y0").toInt();
    const int dx = grid.value(u"dx").toInt(), dy = grid.value(u"dy").toInt();
    QStringList links;
    for (int cell = 0; cell < 6; ++cell) {
        const int x = x0 + (cell % 2) * dx, y = y0 + (cell / 2) * dy;
        // Lower rows lie below the view: scroll as the grid walk does and take the scroll off again.
        links.append(
            js(QStringLiteral("window.scrollTo(0, %2 - 300); var e = document.elementFromPoint(%1, %2 - "
                              "window.scrollY); e && e.closest('a') ? e.closest('a').getAttribute('href') : ''")
                   .arg(x)
                   .arg(y))
                .toString());
    }
    return links;
}

void TestTrialSimBrowser::itemAttributeAddedByScript()
{
    // What the hidden-view fetch sees: entries built by script, and "&nbsp;" kept as an entity.
    for (const QString &shape : {QStringLiteral("script"), QStringLiteral("nbsp")}) {
        const QJsonObject trial = trialWhere(QStringLiteral("open"), shape, 0);
        QVERIFY(load(QUrl(trial.value(u"item").toString())));
        const QString separator = shape == u"nbsp" ? QStringLiteral(":&nbsp;") : QStringLiteral(":");
        const QString entry =
            u'>' % trial.value(u"question").toString() % separator % trial.value(u"answer").toString() % u"</li>";
        QVERIFY2(html().contains(entry), qPrintable(entry));
    }
}

void TestTrialSimBrowser::applyByClicks_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<bool>("rightAnswer");
    QTest::newRow("right answer, pattern 1") << 1 << true;
    QTest::newRow("wrong answer, pattern 2") << 2 << false;
}

void TestTrialSimBrowser::applyByClicks()
{
    QFETCH(int, pattern);
    QFETCH(bool, rightAnswer);
    QVERIFY(m_sim.post(QStringLiteral("/__sim/reset"), {}).status == 200);

    const QJsonObject trial = trialWhere(QStringLiteral("open"), QStringLiteral("plain"), pattern);
    QVERIFY(!trial.isEmpty());
    const QString answer = rightAnswer ? trial.value(u"answer").toString() : QStringLiteral("不对'\\");
    QVERIFY(load(QUrl(trial.value(u"url").toString())));
    QString page = html();
    QVERIFY(page.contains(u"\"second\">免费提供"));
    // The question markers survive the browser's serialisation of the page.
    const QString question = trial.value(u"question").toString();
    const QString questionMarkers = pattern == 1 ? QString(u"属性描述</a>中&nbsp;\"<em>" % question % u"</em>\"&nbsp;")
                                                 : QString(u"申请问题 : <em>" % question % u"</em>");
    QVERIFY(page.contains(questionMarkers));

    js(u"document.getElementById('J_AnswerInput').value = " % jsString(answer) % u';');
    auto shown = [this](const char *id) {
        return js(u"getComputedStyle(document.getElementById('" % QString::fromLatin1(id) % u"')).display")
                   .toString() != u"none";
    };

    click(pointOf(m_layout.value(u"apply").toObject()));
    QTRY_VERIFY_WITH_TIMEOUT(shown("J_ApplyForm"), 10000);
    QCOMPARE(js(QStringLiteral("document.getElementById('J_FormAnswer').textContent")).toString(), answer);

    click(pointOf(m_layout.value(u"submit").toObject()));
    QTRY_VERIFY_WITH_TIMEOUT(shown("J_Notice"), 10000);
    QVERIFY(!shown("J_ApplyForm"));
    const QString notice = js(QStringLiteral("document.getElementById('J_NoticeText').textContent")).toString();
    QCOMPARE(notice.startsWith(u"申请成功"), rightAnswer);

    click(pointOf(m_layout.value(u"close").toObject()));
    QTRY_VERIFY_WITH_TIMEOUT(!shown("J_Notice"), 10000);

    const QJsonArray applications = m_sim.json(QStringLiteral("/__sim/applications")).array();
    QCOMPARE(applications.size(), 1);
    const QJsonObject application = applications.first().toObject();
    QCOMPARE(application.value(u"trial").toInt(), trial.value(u"id").toInt());
    QCOMPARE(application.value(u"account").toString(), m_account);
    QCOMPARE(application.value(u"answer").toString(), answer);
    QCOMPARE(application.value(u"accepted").toBool(), rightAnswer);

    QVERIFY(load(QUrl(trial.value(u"url").toString())));
    page = html();
    QCOMPARE(page.contains(u"您已提交申请"), rightAnswer);
    QCOMPARE(page.contains(u"所有会员都可以免费申请"), !rightAnswer);
}

void TestTrialSimBrowser::verificationSolvedByItsOwnButton()
{
    QVERIFY(m_sim.post(QStringLiteral("/__sim/reset"), {}).status == 200);
    QCOMPARE(m_sim.post(QStringLiteral("/__sim/challenge?after=1&path=/list.htm"), {}).status, 200);
    const QUrl asked = m_sim.url(QStringLiteral(
        "/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100#!/search/?o_cat_id=10102&page=2&tab=0&anchor=true"));
    QVERIFY(load(asked));
    QVERIFY(html().contains(u"请按住滑块，拖动到最右边"));
    QCOMPARE(m_view->url(), asked);
    const auto challenge = [this] {
        return m_sim.json(QStringLiteral("/__sim/challenges")).array().first().toObject();
    };

    // A press away from the button (where the grid's first picture would be) is counted and solves nothing.
    const QJsonObject grid = m_layout.value(u"grid").toObject();
    click({grid.value(u"x0").toInt(), grid.value(u"y0").toInt() - 467});
    QTRY_COMPARE_WITH_TIMEOUT(challenge().value(u"clicks").toInt(), 1, 10000);
    QCOMPARE(challenge().value(u"state").toString(), QStringLiteral("pending"));

    // The slider's own button, at the position /__sim/layout gives, returns to the list page asked for.
    QSignalSpy loaded(m_view->page(), &QWebEnginePage::loadFinished);
    click(pointOf(m_layout.value(u"challenge").toObject()));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && html().contains(u"正在进行"), 30000);
    QCOMPARE(m_view->url(), asked);
    QVERIFY(js(QStringLiteral("document.getElementById('J_ListInfo').textContent")).toString().contains(u"第 2 /"));
    const QJsonObject solved = challenge();
    QCOMPARE(solved.value(u"state").toString(), QStringLiteral("solved"));
    QCOMPARE(solved.value(u"served").toInt(), 1);
    QCOMPARE(solved.value(u"clicks").toInt(), 1);
    QCOMPARE(solved.value(u"url").toString(), asked.toString(QUrl::RemoveFragment));
}

QTEST_MAIN(TestTrialSimBrowser)
#include "tst_trialsim_browser.moc"

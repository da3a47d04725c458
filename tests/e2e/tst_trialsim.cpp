// The trial-centre simulator as other tests see it over HTTP: markers, shapes, accounts, odd pages.

#include "TrialSimProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMultiMap>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

// An urlencoded form; values are raw bytes (UTF-8 from scripts, GBK as a GBK page posts them).
QByteArray formBody(const QList<std::pair<QByteArray, QByteArray>> &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += name + '=' + value.toPercentEncoding();
    }
    return body;
}

// Text between two markers, the end searched from where the start begins.
QString between(const QString &text, const QString &start, const QString &end, qsizetype from = 0)
{
    const qsizetype s = text.indexOf(start, from);
    if (s < 0)
        return {};
    const qsizetype e = text.indexOf(end, s + 1);
    return e < 0 ? QString() : text.mid(s + start.size(), e - s - start.size());
}

// The catalogue groups a reader of the list page's navigation cuts out of it (the category parser's rules).
QStringList parseNavigation(const QString &html)
{
    const QString nav = between(html, QStringLiteral(")\">所有试用品"), QStringLiteral("消费者指南"));
    QMultiMap<QString, QString> groups;
    const QString heading = QStringLiteral("<a class=\"item-title J_ListLink\"");
    const QString voidLink = QStringLiteral("\"javascript:void(0)\"");
    const QString headEnd = QStringLiteral("</a></h4>");
    const QString subLink = QStringLiteral("href=\"javascript:void(0)\">");
    for (qsizetype p = nav.indexOf(heading); p >= 0; p = nav.indexOf(heading, p + 1)) {
        const qsizetype g = nav.indexOf(voidLink, p);
        const qsizetype a = g < 0 ? -1 : nav.indexOf(headEnd, g);
        if (a < 0)
            break;
        const QString id =
            between(nav, QStringLiteral("data-route=\"o_cat_id="), QStringLiteral("href=\"javascript:"), p)
                .trimmed()
                .remove(u'"');
        const QString name = nav.mid(g + 20, a - g - 20).trimmed().remove(u'>');
        const QString block = name == u"其他试用" ? between(nav, headEnd, QStringLiteral("<s class=\"tips-l\""), g)
                                                  : between(nav, headEnd, headEnd, g);
        for (qsizetype q = -1;;) {
            const qsizetype l = block.indexOf(subLink, q + 1);
            const qsizetype m = l < 0 ? -1 : block.indexOf(QStringLiteral("</a>"), l);
            if (m < 0)
                break;
            q = m;
            const qsizetype k = block.lastIndexOf(QStringLiteral("\"o_cat_id="), l);
            const QString subId = between(block, QStringLiteral("\"o_cat_id="), subLink, k).trimmed().remove(u'"');
            const QString subName = block.mid(l + 26, m - l - 26).trimmed();
            if (!subId.isEmpty() && !subName.isEmpty() && !id.isEmpty() && !name.isEmpty())
                groups.insert(name % u'&' % id, subName % u'&' % subId);
        }
    }
    QStringList result;
    for (const QString &key : groups.uniqueKeys()) {
        QString group = key % u'^';
        for (const QString &value : groups.values(key))
            group += value % u',';
        result.append(group);
    }
    return result;
}

// An answer as it comes off the wire, where an HTTP library would hide it: a connection cut without a word, a page
// whose announced rest never comes.
struct WireAnswer
{
    QByteArray head; // status line and headers, once all of them have come
    QByteArray body;
    bool closed = false;
    // Neither the whole answer nor the close came in time.
    bool timedOut = false;

    int status() const { return head.startsWith("HTTP/1.1 ") ? head.mid(9, 3).toInt() : 0; }
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    bool complete() const { return !head.isEmpty() && body.size() >= header("Content-Length").toLongLong(); }
};

// One GET of the trial centre over a socket of its own; waits up to waitMs for the whole answer or the close.
WireAnswer askOnWire(quint16 port, const QByteArray &target, const QByteArray &cookie, int waitMs = 10000)
{
    WireAnswer answer;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(10000))
        return answer;
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" +
                 (cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie + "\r\n") + "\r\n");
    QByteArray received;
    // Running out of time leaves what has come so far.
    answer.timedOut = !QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end >= 0) {
                answer.head = received.left(end);
                answer.body = received.mid(end + 4);
            }
            answer.closed = socket.state() == QAbstractSocket::UnconnectedState;
            return answer.closed || answer.complete();
        },
        waitMs);
    if (answer.head.isEmpty() && !received.isEmpty())
        answer.body = received;
    return answer;
}

// The trials a list page embeds for its script, in the order its grid shows them.
QJsonArray listedOn(const QByteArray &listPage)
{
    const QString html = fromGbk(listPage);
    return QJsonDocument::fromJson(between(html, QStringLiteral("var QF_TRIALS = "), QStringLiteral(";\n")).toUtf8())
        .array();
}

// The ids of the listed trials of a sub-category (c) or of a top category's subs (p).
QList<int> idsUnder(const QJsonArray &listed, const QString &key, int category)
{
    QList<int> ids;
    for (const QJsonValue &v : listed) {
        if (v[key].toInt() == category)
            ids.append(v[u"id"].toInt());
    }
    return ids;
}

// The trials as /__sim/trials lists them, without what differs between two runs: ports and posting times.
QByteArray withoutRunTimes(const QJsonArray &trials, quint16 port)
{
    QJsonArray kept;
    for (const QJsonValue &v : trials) {
        QJsonObject t = v.toObject();
        t.remove(QStringLiteral("posted"));
        kept.append(t);
    }
    return QJsonDocument(kept).toJson().replace(QByteArray::number(port), "PORT");
}

QStringList answersOf(const QJsonArray &requests)
{
    QStringList answers;
    for (const QJsonValue &r : requests)
        answers.append(r.toObject().value(u"answer").toString());
    return answers;
}

} // namespace

// Checks the simulator's pages and interface against what the program and the other tests rely on.
class TestTrialSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void configPointsAtSimulator();
    void pagesCarryMarkers_data();
    void pagesCarryMarkers();
    void itemPageShapes_data();
    void itemPageShapes();
    void loginAndApplications();
    void slowAndUnfinishedPages();
    void httpsCertificateIsRefused();
    void seedIsDeterministic();
    void armingIsChecked_data();
    void armingIsChecked();
    void verificationInPlaceOfTheAskedPage();
    void verificationReturnsOnlyWithinTheSite_data();
    void verificationReturnsOnlyWithinTheSite();
    void verificationOnOnePathOnly();
    void faultPostingIsChecked_data();
    void faultPostingIsChecked();
    void faultAnswersOnce_data();
    void faultAnswersOnce();
    void faultsQueueAndComeBeforeVerifications();
    void endlessTrialsNeverEnd();
    void postedTrialsComeOnTop();
    void postingOptionsAreChecked_data();
    void postingOptionsAreChecked();

private:
    QJsonObject arm(const QString &query);
    // Posts the verification page's form as its button does; the status and the Location of the answer.
    std::pair<int, QByteArray> pressVerifyButton(int challenge, const QByteArray &back);
    QJsonObject trialWhere(const QString &state, const QString &shape = {}, int pattern = 0);

    QTemporaryDir m_dir;
    std::unique_ptr<TrialSimProcess> m_sim;
    QJsonArray m_trials;
    const QString m_account = QStringLiteral("试用达人");
    const QString m_password = QStringLiteral("pa:ss'word");
};

void TestTrialSim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_sim = std::make_unique<TrialSimProcess>(
        QStringList{QStringLiteral("--account"), m_account % u':' % m_password, QStringLiteral("--account"),
                    QStringLiteral("second:pw2"), QStringLiteral("--write-config"),
                    m_dir.filePath(QStringLiteral("cxauto.xdv")), QStringLiteral("--login-account"), m_account});
    QString error;
    QVERIFY2(m_sim->start(&error), qPrintable(error));
    m_trials = m_sim->json(QStringLiteral("/__sim/trials")).array();
    QVERIFY(m_trials.size() >= 7 * 6);
}

void TestTrialSim::cleanupTestCase()
{
    QVERIFY2(m_sim->stop(), "SIGTERM should end the simulator with exit code 0");
}

QJsonObject TestTrialSim::trialWhere(const QString &state, const QString &shape, int pattern)
{
    return TrialSimProcess::findTrial(m_trials, state, shape, pattern);
}

void TestTrialSim::configPointsAtSimulator()
{
    QSettings config(m_dir.filePath(QStringLiteral("cxauto.xdv")), QSettings::IniFormat);
    const QString base = m_sim->base();
    QCOMPARE(config.value("main/lurl").toString(), QString(base + u"/member/login.jhtml"));
    QCOMPARE(config.value("main/shouurl").toString(), QString(base + u"/list.htm#!/search/?tab=2&page=1"));
    QCOMPARE(config.value("main/mourl").toString(),
             QString(base + u"/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100"
                            u"#!/search/?o_cat_id=%speid%&page=%pageid%&tab=0&anchor=true"));
    QCOMPARE(config.value("main/tmallprefix").toString(), QString(m_sim->host(2) + u"/item.htm"));
    QCOMPARE(config.value("main/taobaoprefix").toString(), QString(m_sim->host(3) + u"/item.htm"));
    QCOMPARE(config.value("main/autologin").toInt(), 1);
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(config.value("main/lguser").toByteArray())), m_account);
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(config.value("main/lgpasswd").toByteArray())), m_password);

    // The stored catalogue is exactly what the category parser makes of the served navigation.
    const TrialSimProcess::Response list = m_sim->get(QStringLiteral("/list.htm"));
    QStringList stored;
    for (int i = 0; config.contains(QStringLiteral("species/typename%1").arg(i)); ++i)
        stored.append(config.value(QStringLiteral("species/typename%1").arg(i)).toStringList().join(u','));
    QCOMPARE(stored, parseNavigation(fromGbk(list.body)));
    QVERIFY(stored.size() >= 3);
    QVERIFY(stored.first().startsWith(u"其他试用&"));
}

void TestTrialSim::pagesCarryMarkers_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    const QStringList ended{QStringLiteral("您已提交申请"), QStringLiteral("人获得该试用品"),
                            QStringLiteral("申请已结束，名单审核中")};
    const QStringList applyParts{QStringLiteral("\"second\">免费提供"), QStringLiteral("所有会员都可以免费申请"),
                                 QStringLiteral("<input id=\"J_AnswerInput\""), QStringLiteral(">免费申请</button>"),
                                 QStringLiteral(">提交</button>")};
    const QString pattern1 = QStringLiteral("属性描述</a>中&nbsp;\"<em>");
    const QString pattern2 = QStringLiteral("申请问题 : <em>");
    const QStringList notApplicable{QStringLiteral("所有会员都可以免费申请"), QStringLiteral("J_AnswerInput"),
                                    QStringLiteral("我的收货地址")};

    QTest::newRow("open, pattern 1") << "open" << 1 << applyParts + QStringList{pattern1}
                                     << ended + QStringList{pattern2};
    QTest::newRow("open, pattern 2") << "open" << 2 << applyParts + QStringList{pattern2}
                                     << ended + QStringList{pattern1};
    QTest::newRow("applied") << "applied" << 0
                             << QStringList{QStringLiteral("您已提交申请"), QStringLiteral("\"second\">免费提供")}
                             << notApplicable;
    QTest::newRow("results") << "results" << 0 << QStringList{QStringLiteral("人获得该试用品")} << notApplicable;
    QTest::newRow("closed") << "closed" << 0 << QStringList{QStringLiteral("申请已结束，名单审核中")} << notApplicable;
    QTest::newRow("personal") << "personal" << 2 << applyParts + QStringList{pattern2, QStringLiteral("试驾申请")}
                              << ended;
    QTest::newRow("report") << "report" << 0 << applyParts + QStringList{QStringLiteral("试用品申请成功后需提交")}
                            << ended + QStringList{pattern1, pattern2};
    QTest::newRow("foreign link") << "foreign-link" << 1 << applyParts + QStringList{pattern1} << ended;
    QTest::newRow("login") << "login" << 0
                           << QStringList{QStringLiteral("id=\"TPL_username_1\""),
                                          QStringLiteral("id=\"TPL_password_1\""),
                                          QStringLiteral("<button id=\"J_SubmitStatic\" type=\"submit\">")}
                           << QStringList{QStringLiteral("我的收货地址")};
    QTest::newRow("list") << "list" << 0
                          << QStringList{QStringLiteral("正在进行"),
                                         QStringLiteral("近期预告"),
                                         QStringLiteral("试用报告"),
                                         QStringLiteral(")\">所有试用品"),
                                         QStringLiteral("<a class=\"item-title J_ListLink\""),
                                         QStringLiteral("<s class=\"tips-l\""),
                                         QStringLiteral("消费者指南"),
                                         QStringLiteral("id=\"q\""),
                                         QStringLiteral("<button class=\"btn-list\" type=\"submit\"")}
                          // The text of an empty grid only shows once the page's script has run.
                          << QStringList{QStringLiteral("我的收货地址"), QStringLiteral("所有会员都可以免费申请"),
                                         QStringLiteral("暂无试用")};
}

void TestTrialSim::pagesCarryMarkers()
{
    QFETCH(QString, state);
    QFETCH(int, pattern);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    QJsonObject trial;
    QString path;
    if (state == u"login") {
        path = QStringLiteral("/member/login.jhtml");
    } else if (state == u"list") {
        path = QStringLiteral("/list.htm");
    } else {
        trial = trialWhere(state, {}, pattern);
        QVERIFY2(!trial.isEmpty(), "the catalogue should hold a trial of every state");
        path = trial.value(u"url").toString();
        present.append(u"<span class=\"current\">" % trial.value(u"title").toString() % u"</span>");
    }

    const TrialSimProcess::Response page = m_sim->get(path);
    QCOMPARE(page.status, 200);
    QCOMPARE(page.contentType, QByteArray("text/html; charset=GBK"));
    QVERIFY(page.body.contains("<meta charset=\"gbk\">"));
    for (const QString &marker : std::as_const(present))
        QVERIFY2(page.body.contains(gbk(marker)), qPrintable(u"missing: " % marker));
    for (const QString &marker : std::as_const(absent))
        QVERIFY2(!page.body.contains(gbk(marker)), qPrintable(u"unexpected: " % marker));

    if (pattern == 0)
        return;
    // Cut question and link as the question extraction does; the link must be the listed item page.
    const QString html = fromGbk(page.body);
    const QString start =
        pattern == 1 ? QStringLiteral("属性描述</a>中&nbsp;\"<em>") : QStringLiteral("申请问题 : <em>");
    const QString end = pattern == 1 ? QStringLiteral("</em>\"&nbsp;") : QStringLiteral("</em>");
    QCOMPARE(between(html, start, end), trial.value(u"question").toString());
    const qsizetype questionEnd = html.indexOf(end, html.indexOf(start));
    const QString link =
        between(html, QStringLiteral("<a href=\""), QStringLiteral("\" target=\"_blank\">"), questionEnd);
    if (state == u"foreign-link") {
        QCOMPARE(link, trial.value(u"link").toString());
        QVERIFY(!link.startsWith(m_sim->host(2) + u"/item.htm") && !link.startsWith(m_sim->host(3) + u"/item.htm"));
    } else {
        QCOMPARE(link, trial.value(u"item").toString());
    }
    if (state == u"personal")
        QVERIFY(trial.value(u"question").toString().contains(u"验证码"));
}

void TestTrialSim::itemPageShapes_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("plainEntry"); // what follows ">NAME:" up to "</li>" in the plain source
    QTest::addColumn<bool>("onlyWhenFull");  // the entry shows only in the page-source helper's fetch
    QTest::addColumn<bool>("declared");

    QTest::newRow("plain") << "plain"
                           << "%1" << false << true;
    QTest::newRow("no-break space") << "nbsp"
                                    << "&nbsp;%1" << false << true;
    QTest::newRow("character references") << "charref"
                                          << "&#" << false << true;
    QTest::newRow("too long") << "long"
                              << "%1" << false << true;
    QTest::newRow("by script only") << "script"
                                    << "" << false << true;
    QTest::newRow("hidden from both") << "hidden"
                                      << "%1" << true << true;
    QTest::newRow("missing") << "missing"
                             << "" << false << true;
    QTest::newRow("no charset declaration") << "undeclared"
                                            << "%1" << false << false;
}

void TestTrialSim::itemPageShapes()
{
    QFETCH(QString, shape);
    QFETCH(QString, plainEntry);
    QFETCH(bool, onlyWhenFull);
    QFETCH(bool, declared);

    const QJsonObject trial = trialWhere(QStringLiteral("open"), shape);
    QVERIFY2(!trial.isEmpty(), "the catalogue should hold every item-page shape");
    const QString question = trial.value(u"question").toString();
    const QString answer = trial.value(u"answer").toString();
    const QString item = trial.value(u"item").toString();
    QVERIFY(item.startsWith(m_sim->host(2) + u"/item.htm?id=") || item.startsWith(m_sim->host(3) + u"/item.htm?id="));

    const TrialSimProcess::Response page = m_sim->get(item);
    QCOMPARE(page.status, 200);
    QCOMPARE(page.contentType.contains("charset=GBK"), declared);
    QCOMPARE(page.body.contains("<meta charset="), declared);

    const QString source = fromGbk(page.body);
    const QString entry = between(source, u'>' % question % u':', QStringLiteral("</li>"));
    const QString full =
        between(fromGbk(m_sim->get(item + u"&full=1").body), u'>' % question % u':', QStringLiteral("</li>"));
    if (plainEntry == u"&#") {
        QVERIFY(entry.startsWith(u"&#"));
        QString decoded;
        for (const QString &ref : entry.split(u';', Qt::SkipEmptyParts))
            decoded += QChar(ref.mid(2).toInt());
        QCOMPARE(decoded, answer);
    } else {
        QCOMPARE(entry, onlyWhenFull || plainEntry.isEmpty() ? QString() : plainEntry.arg(answer));
    }
    if (onlyWhenFull)
        QCOMPARE(full, answer);
    if (shape == u"long")
        QVERIFY(answer.size() > 20);
    if (shape == u"missing")
        QVERIFY(answer.isEmpty() && full.isEmpty());
    if (shape == u"script")
        QVERIFY(source.contains(u"createElement('li')") && !source.contains(u'>' % question % u':'));

    // Each item page lives on its own site only.
    const QString otherHost = item.startsWith(m_sim->host(2)) ? m_sim->host(3) : m_sim->host(2);
    QCOMPARE(m_sim->get(otherHost + item.mid(otherHost.size())).status, 404);
}

void TestTrialSim::loginAndApplications()
{
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    QNetworkAccessManager &net = m_sim->network();
    net.setCookieJar(new QNetworkCookieJar(&net));
    const QUrl centre(m_sim->base() + u'/');

    // A wrong password shows the login page again and sets no cookie.
    TrialSimProcess::Response r =
        m_sim->post(QStringLiteral("/member/login.jhtml"),
                    formBody({{"TPL_username", m_account.toUtf8()}, {"TPL_password", "nope"}}));
    QCOMPARE(r.status, 200);
    QVERIFY(r.body.contains("J_SubmitStatic"));
    QVERIFY(net.cookieJar()->cookiesForUrl(centre).isEmpty());

    // A page in GBK posts its form in GBK: the name must still be recognised.
    QNetworkRequest request(m_sim->url(QStringLiteral("/member/login.jhtml")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    r = TrialSimProcess::wait(
        net.post(request, formBody({{"TPL_username", gbk(m_account)}, {"TPL_password", m_password.toUtf8()}})));
    QCOMPARE(r.status, 302);
    const QList<QNetworkCookie> cookies = net.cookieJar()->cookiesForUrl(centre);
    QCOMPARE(cookies.size(), 1);
    QCOMPARE(cookies.first().name(), QByteArray("lgc"));
    QCOMPARE(cookies.first().value(), m_account.toUtf8());
    QVERIFY(m_sim->get(QStringLiteral("/my_taobao.htm")).body.contains(gbk(QStringLiteral("我的收货地址"))));

    const QJsonObject trial = trialWhere(QStringLiteral("open"), QStringLiteral("plain"));
    const QString id = QString::number(trial.value(u"id").toInt());
    auto apply = [&](const QString &answer) {
        return QJsonDocument::fromJson(m_sim
                                           ->post(QStringLiteral("/json/apply.htm"),
                                                  formBody({{"id", id.toUtf8()}, {"answer", answer.toUtf8()}}))
                                           .body)
            .object();
    };
    QCOMPARE(apply(QStringLiteral("wrong")).value(u"ok").toBool(), false);
    QVERIFY(!m_sim->get(trial.value(u"url").toString()).body.contains(gbk(QStringLiteral("您已提交申请"))));
    QCOMPARE(apply(trial.value(u"answer").toString()).value(u"ok").toBool(), true);
    QVERIFY(m_sim->get(trial.value(u"url").toString()).body.contains(gbk(QStringLiteral("您已提交申请"))));
    QCOMPARE(apply(trial.value(u"answer").toString()).value(u"ok").toBool(), false);

    // Another visitor still sees the trial open, and cannot apply without logging in.
    net.setCookieJar(new QNetworkCookieJar(&net));
    QVERIFY(m_sim->get(trial.value(u"url").toString()).body.contains(gbk(QStringLiteral("所有会员都可以免费申请"))));
    QCOMPARE(apply(trial.value(u"answer").toString()).value(u"ok").toBool(), false);

    const QJsonArray applications = m_sim->json(QStringLiteral("/__sim/applications")).array();
    QCOMPARE(applications.size(), 4);
    const QList<std::pair<QString, bool>> expected{
        {m_account, false}, {m_account, true}, {m_account, false}, {QString(), false}};
    for (qsizetype i = 0; i < applications.size(); ++i) {
        const QJsonObject a = applications.at(i).toObject();
        QCOMPARE(a.value(u"trial").toInt(), trial.value(u"id").toInt());
        QCOMPARE(a.value(u"account").toString(), expected.at(i).first);
        QCOMPARE(a.value(u"accepted").toBool(), expected.at(i).second);
        QVERIFY(a.value(u"time").toString().size() >= 19);
    }
    QCOMPARE(applications.at(1).toObject().value(u"answer").toString(), trial.value(u"answer").toString());

    QCOMPARE(m_sim->get(QStringLiteral("/__sim/reset")).status, 405);
    QCOMPARE(m_sim->post(QStringLiteral("/__sim/reset"), {}).status, 200);
    QVERIFY(m_sim->json(QStringLiteral("/__sim/applications")).array().isEmpty());
}

void TestTrialSim::slowAndUnfinishedPages()
{
    QElapsedTimer clock;
    clock.start();
    const TrialSimProcess::Response slow = m_sim->get(QStringLiteral("/__sim/slow?seconds=1"));
    QCOMPARE(slow.status, 200);
    QVERIFY(fromGbk(slow.body).contains(u"1 秒"));
    QVERIFY(clock.elapsed() >= 900);

    // The unfinished page sends its headers, then nothing more: a reader waits until it gives up.
    QNetworkReply *reply = m_sim->network().get(QNetworkRequest(m_sim->url(QStringLiteral("/__sim/never"))));
    QSignalSpy headers(reply, &QNetworkReply::metaDataChanged);
    QVERIFY(headers.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(!finished.wait(1500));
    reply->abort();
    reply->deleteLater();

    // The simulator still answers others meanwhile.
    QCOMPARE(m_sim->get(QStringLiteral("/__sim/layout")).status, 200);
}

void TestTrialSim::httpsCertificateIsRefused()
{
    TrialSimProcess https({QStringLiteral("--https")});
    QString error;
    QVERIFY2(https.start(&error), qPrintable(error));
    QVERIFY(https.base().startsWith(u"https://127.0.0.1:"));

    QNetworkReply *reply = https.network().get(QNetworkRequest(https.url(QStringLiteral("/list.htm"))));
    QSignalSpy sslErrors(reply, &QNetworkReply::sslErrors);
    const TrialSimProcess::Response refused = TrialSimProcess::wait(reply);
    QCOMPARE(refused.error, QNetworkReply::SslHandshakeFailedError);
    QVERIFY(!sslErrors.isEmpty());

    // It is a working server behind the untrusted certificate, on the item hosts too.
    reply = https.network().get(QNetworkRequest(QUrl(https.host(3) + u"/__sim/layout")));
    reply->ignoreSslErrors();
    QCOMPARE(TrialSimProcess::wait(reply).status, 200);
    QVERIFY(https.stop());
}

void TestTrialSim::seedIsDeterministic()
{
    auto trialsOf = [](const QStringList &arguments) {
        TrialSimProcess sim(arguments);
        QString error;
        if (!sim.start(&error))
            return QByteArray();
        return withoutRunTimes(sim.trials(), sim.port());
    };
    const QByteArray first = trialsOf({});
    QVERIFY(!first.isEmpty());
    QCOMPARE(first, withoutRunTimes(m_sim->trials(), m_sim->port()));
    const QByteArray other = trialsOf({QStringLiteral("--seed"), QStringLiteral("7")});
    QVERIFY(!other.isEmpty());
    QVERIFY(other != first);
}

QJsonObject TestTrialSim::arm(const QString &query)
{
    return QJsonDocument::fromJson(m_sim->post(u"/__sim/challenge?" % query, {}).body).object();
}

std::pair<int, QByteArray> TestTrialSim::pressVerifyButton(int challenge, const QByteArray &back)
{
    QNetworkRequest request(m_sim->url(QStringLiteral("/verify/slide.htm")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const TrialSimProcess::Response r = TrialSimProcess::wait(
        m_sim->network().post(request, formBody({{"id", QByteArray::number(challenge)}, {"back", back}})));
    for (const auto &[name, value] : r.headers) {
        if (name.compare("Location", Qt::CaseInsensitive) == 0)
            return {r.status, value};
    }
    return {r.status, QByteArray()};
}

void TestTrialSim::armingIsChecked_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::newRow("next page by default") << true << "" << 200;
    QTest::newRow("third page of one path") << true << "after=3&path=/item.htm" << 200;
    QTest::newRow("GET is refused") << false << "after=1" << 405;
    QTest::newRow("zero") << true << "after=0" << 400;
    QTest::newRow("negative") << true << "after=-2" << 400;
    QTest::newRow("not a number") << true << "after=two" << 400;
    QTest::newRow("not a page of the centre") << true << "after=1&path=/json/apply.htm" << 400;
}

void TestTrialSim::armingIsChecked()
{
    QFETCH(bool, post);
    QFETCH(QString, query);
    QFETCH(int, status);
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    const QString path = u"/__sim/challenge?" % query;
    const TrialSimProcess::Response r = post ? m_sim->post(path, {}) : m_sim->get(path);
    QCOMPARE(r.status, status);
    const QJsonArray listed = m_sim->json(QStringLiteral("/__sim/challenges")).array();
    QCOMPARE(listed.size(), status == 200 ? 1 : 0);
    if (status == 200) {
        const QJsonObject challenge = listed.first().toObject();
        QCOMPARE(challenge.value(u"id").toInt(), QJsonDocument::fromJson(r.body).object().value(u"id").toInt());
        QCOMPARE(challenge.value(u"state").toString(), QStringLiteral("armed"));
        QCOMPARE(challenge.value(u"served").toInt(), 0);
    }
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    QVERIFY(m_sim->json(QStringLiteral("/__sim/challenges")).array().isEmpty());
}

void TestTrialSim::verificationInPlaceOfTheAskedPage()
{
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    QNetworkAccessManager &net = m_sim->network();
    net.setCookieJar(new QNetworkCookieJar(&net));
    QCOMPARE(m_sim
                 ->post(QStringLiteral("/member/login.jhtml"),
                        formBody({{"TPL_username", m_account.toUtf8()}, {"TPL_password", m_password.toUtf8()}}))
                 .status,
             200);
    const QJsonObject trial = trialWhere(QStringLiteral("open"), QStringLiteral("plain"));
    const QString trialPath = u"/item.htm?id=" % QString::number(trial.value(u"id").toInt());
    const int id = arm(QStringLiteral("after=2")).value(u"id").toInt();
    QVERIFY(id > 0);

    // The interface, the item sites and a browser's icon request are no page requests of the centre.
    QCOMPARE(m_sim->get(QStringLiteral("/__sim/layout")).status, 200);
    QCOMPARE(m_sim->get(trial.value(u"item").toString()).status, 200);
    QCOMPARE(m_sim->get(QStringLiteral("/favicon.ico")).status, 404);
    QVERIFY(m_sim->get(QStringLiteral("/list.htm")).body.contains(gbk(QStringLiteral("正在进行"))));

    const TrialSimProcess::Response page = m_sim->get(trialPath);
    QCOMPARE(page.status, 200);
    QCOMPARE(page.contentType, QByteArray("text/html; charset=GBK"));
    const QString html = fromGbk(page.body);
    for (const QString &text :
         {QStringLiteral("请按住滑块，拖动到最右边"),
          QStringLiteral("<form id=\"J_VerifyForm\" method=\"post\" action=\"/verify/slide.htm\">"),
          QStringLiteral("<button id=\"J_SlideButton\" class=\"abs\" type=\"submit\""),
          QString(u"name=\"back\" value=\"" % trialPath.toHtmlEscaped() % u'"')})
        QVERIFY2(html.contains(text), qPrintable(u"missing: " % text));
    // None of the texts the program recognises pages by.
    for (const QString &marker :
         {QStringLiteral("我的收货地址"), QStringLiteral("正在进行"), QStringLiteral("\"second\">免费提供"),
          QStringLiteral("所有会员都可以免费申请"), QStringLiteral("您已提交申请"), QStringLiteral("人获得该试用品"),
          QStringLiteral("申请已结束，名单审核中"), QStringLiteral("J_AnswerInput")})
        QVERIFY2(!html.contains(marker), qPrintable(u"unexpected: " % marker));

    // Until it is solved every page asked for shows it, and applications are refused.
    QVERIFY(m_sim->get(QStringLiteral("/list.htm")).body.contains(gbk(QStringLiteral("请按住滑块"))));
    const auto apply = [&] {
        return QJsonDocument::fromJson(m_sim
                                           ->post(QStringLiteral("/json/apply.htm"),
                                                  formBody({{"id", QByteArray::number(trial.value(u"id").toInt())},
                                                            {"answer", trial.value(u"answer").toString().toUtf8()}}))
                                           .body)
            .object();
    };
    const QJsonObject refused = apply();
    QCOMPARE(refused.value(u"ok").toBool(), false);
    QVERIFY(refused.value(u"message").toString().contains(u"安全验证"));
    QCOMPARE(
        m_sim->post(QStringLiteral("/verify/slide.htm"), formBody({{"id", QByteArray::number(id)}, {"click", "1"}}))
            .status,
        200);

    QJsonObject listed = m_sim->json(QStringLiteral("/__sim/challenges")).array().first().toObject();
    QCOMPARE(listed.value(u"state").toString(), QStringLiteral("pending"));
    QCOMPARE(listed.value(u"url").toString(), m_sim->base() + trialPath);
    QCOMPARE(listed.value(u"served").toInt(), 2);
    QCOMPARE(listed.value(u"clicks").toInt(), 1);
    QCOMPARE(listed.value(u"solved").toBool(), false);
    QVERIFY(listed.value(u"solvedAt").isNull());

    // Its button goes back to the page asked for, fragment and all.
    const QByteArray back = "/list.htm?catid=100#!/search/?o_cat_id=10102&page=2";
    QCOMPARE(pressVerifyButton(id, back), std::make_pair(303, back));
    listed = m_sim->json(QStringLiteral("/__sim/challenges")).array().first().toObject();
    QCOMPARE(listed.value(u"state").toString(), QStringLiteral("solved"));
    QCOMPARE(listed.value(u"solved").toBool(), true);
    QVERIFY(listed.value(u"solvedAt").toString().size() >= 19);
    QVERIFY(m_sim->get(trialPath).body.contains(gbk(QStringLiteral("所有会员都可以免费申请"))));
    QCOMPARE(apply().value(u"ok").toBool(), true);

    const QJsonArray applications = m_sim->json(QStringLiteral("/__sim/applications")).array();
    QCOMPARE(applications.size(), 2);
    QCOMPARE(applications.at(0).toObject().value(u"accepted").toBool(), false);
    QCOMPARE(applications.at(1).toObject().value(u"accepted").toBool(), true);
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    QVERIFY(m_sim->json(QStringLiteral("/__sim/challenges")).array().isEmpty());
    net.setCookieJar(new QNetworkCookieJar(&net));
}

void TestTrialSim::verificationReturnsOnlyWithinTheSite_data()
{
    QTest::addColumn<QByteArray>("back");
    QTest::addColumn<QByteArray>("location");
    QTest::newRow("a page of the site") << QByteArray("/item.htm?id=1001") << QByteArray("/item.htm?id=1001");
    QTest::newRow("nothing") << QByteArray() << QByteArray("/");
    QTest::newRow("another host") << QByteArray("http://evil.test/") << QByteArray("/");
    QTest::newRow("scheme-relative host") << QByteArray("//evil.test/x") << QByteArray("/");
    QTest::newRow("backslash read as a slash") << QByteArray("/\\evil.test/x") << QByteArray("/");
    QTest::newRow("script address") << QByteArray("javascript:alert(1)") << QByteArray("/");
    QTest::newRow("line breaks stay encoded")
        << QByteArray("/list.htm\r\nSet-Cookie: lgc=x") << QByteArray("/list.htm%0D%0ASet-Cookie:%20lgc=x");
}

void TestTrialSim::verificationReturnsOnlyWithinTheSite()
{
    QFETCH(QByteArray, back);
    QFETCH(QByteArray, location);
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    const int id = arm(QStringLiteral("after=1")).value(u"id").toInt();
    QVERIFY(m_sim->get(QStringLiteral("/list.htm")).body.contains(gbk(QStringLiteral("请按住滑块"))));
    QCOMPARE(pressVerifyButton(id, back), std::make_pair(303, location));
    QCOMPARE(m_sim->json(QStringLiteral("/__sim/challenges")).array().first().toObject().value(u"state").toString(),
             QStringLiteral("solved"));
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
}

void TestTrialSim::verificationOnOnePathOnly()
{
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    const QString trialUrl = trialWhere(QStringLiteral("open")).value(u"url").toString();
    const int id = arm(QStringLiteral("after=1&path=/item.htm")).value(u"id").toInt();
    for (const QString &path : {QStringLiteral("/list.htm"), QStringLiteral("/member/login.jhtml")})
        QVERIFY(!m_sim->get(path).body.contains(gbk(QStringLiteral("请按住滑块"))));
    QVERIFY(m_sim->get(trialUrl).body.contains(gbk(QStringLiteral("请按住滑块"))));
    QCOMPARE(pressVerifyButton(id, "/item.htm").first, 303);
    QVERIFY(!m_sim->get(trialUrl).body.contains(gbk(QStringLiteral("请按住滑块"))));
    // A second press of the same button only goes back.
    QCOMPARE(pressVerifyButton(id, "/item.htm").first, 303);
    const QJsonArray listed = m_sim->json(QStringLiteral("/__sim/challenges")).array();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().toObject().value(u"served").toInt(), 1);
    QCOMPARE(listed.first().toObject().value(u"url").toString(), trialUrl);
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
}

void TestTrialSim::faultPostingIsChecked_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("after");
    QTest::newRow("next page by default") << true << "kind=hang" << 200 << 1;
    QTest::newRow("third list page") << true << "kind=logout&after=3&path=/list.htm" << 200 << 3;
    QTest::newRow("GET is refused") << false << "kind=error" << 405 << 0;
    QTest::newRow("no kind") << true << "after=1" << 400 << 0;
    QTest::newRow("unknown kind") << true << "kind=slow" << 400 << 0;
    QTest::newRow("kind in capitals") << true << "kind=RESET" << 400 << 0;
    QTest::newRow("zero") << true << "kind=reset&after=0" << 400 << 0;
    QTest::newRow("not a number") << true << "kind=reset&after=x" << 400 << 0;
    QTest::newRow("not a page of the centre") << true << "kind=error&path=/__sim/layout" << 400 << 0;
    QTest::newRow("list without items") << true << "kind=emptylist&after=2" << 200 << 2;
    QTest::newRow("trial page without items") << true << "kind=emptylist&path=/item.htm" << 400 << 0;
}

void TestTrialSim::faultPostingIsChecked()
{
    QFETCH(bool, post);
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(int, after);
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    const QString path = u"/__sim/fault?" % query;
    const TrialSimProcess::Response r = post ? m_sim->post(path, {}) : m_sim->get(path);
    QCOMPARE(r.status, status);
    QJsonObject listed = m_sim->json(QStringLiteral("/__sim/faults")).object();
    const QJsonArray pending = listed.value(u"pending").toArray();
    QCOMPARE(pending.size(), status == 200 ? 1 : 0);
    QVERIFY(listed.value(u"served").toArray().isEmpty());
    if (status == 200) {
        const QJsonObject fault = pending.first().toObject();
        QCOMPARE(fault.value(u"id").toInt(), QJsonDocument::fromJson(r.body).object().value(u"id").toInt());
        QCOMPARE(fault.value(u"kind").toString(), QUrlQuery(query).queryItemValue(QStringLiteral("kind")));
        QCOMPARE(fault.value(u"after").toInt(), after);
        QCOMPARE(fault.value(u"remaining").toInt(), after);
        QVERIFY(fault.value(u"postedAt").toString().size() >= 19);
        // Only list pages count for a list without its items.
        if (fault.value(u"kind").toString() == u"emptylist")
            QCOMPARE(fault.value(u"path").toString(), QStringLiteral("/list.htm"));
    }
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    listed = m_sim->json(QStringLiteral("/__sim/faults")).object();
    QVERIFY(listed.value(u"pending").toArray().isEmpty() && listed.value(u"served").toArray().isEmpty());
}

void TestTrialSim::faultAnswersOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    QTest::newRow("page that never ends") << "hang" << trialWhere(QStringLiteral("open")).value(u"url").toString();
    QTest::newRow("gateway error") << "error"
                                   << "/list.htm?catid=100";
    QTest::newRow("connection cut") << "reset"
                                    << "/list.htm";
    QTest::newRow("session ended") << "logout"
                                   << "/my_taobao.htm";
    QTest::newRow("list without items") << "emptylist"
                                        << "/list.htm?catid=100";
}

void TestTrialSim::faultAnswersOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    const QByteArray target = m_sim->url(path).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    const QByteArray cookie = "lgc=" + m_account.toUtf8();
    const auto isThePage = [](const WireAnswer &a) {
        return a.status() == 200 && a.complete() && !a.closed && !a.timedOut &&
               (a.body.contains(gbk(QStringLiteral("正在进行"))) ||
                a.body.contains(gbk(QStringLiteral("我的收货地址"))) ||
                a.body.contains(gbk(QStringLiteral("所有会员都可以免费申请"))));
    };
    const QJsonObject posted =
        QJsonDocument::fromJson(m_sim->post(u"/__sim/fault?after=2&kind=" % kind, {}).body).object();
    QVERIFY(posted.value(u"ok").toBool());

    // The interface, the item sites, posts and a browser's icon request are no page requests of the centre.
    QCOMPARE(m_sim->get(QStringLiteral("/__sim/layout")).status, 200);
    QCOMPARE(m_sim->get(trialWhere(QStringLiteral("open")).value(u"item").toString()).status, 200);
    QCOMPARE(m_sim->get(QStringLiteral("/favicon.ico")).status, 404);
    QCOMPARE(m_sim->post(QStringLiteral("/json/apply.htm"), "id=1001&answer=x").status, 200);
    QVERIFY(isThePage(askOnWire(m_sim->port(), target, cookie)));
    QCOMPARE(m_sim->json(QStringLiteral("/__sim/faults")).object().value(u"pending")[0][u"remaining"].toInt(), 1);

    const WireAnswer faulted = askOnWire(m_sim->port(), target, cookie, kind == u"hang" ? 1500 : 10000);
    if (kind == u"hang") {
        // Headers and the start of the page come; the announced rest does not, and the connection stays open.
        QVERIFY(faulted.timedOut);
        QCOMPARE(faulted.status(), 200);
        QVERIFY(!faulted.closed);
        QVERIFY(!faulted.complete());
        QVERIFY(faulted.header("Content-Length").toLongLong() > faulted.body.size());
        QVERIFY(faulted.body.startsWith("<!DOCTYPE html>"));
    } else if (kind == u"error") {
        QCOMPARE(faulted.status(), 502);
        QVERIFY(faulted.complete());
        QVERIFY(faulted.body.contains("Bad Gateway"));
        for (const QString &marker :
             {QStringLiteral("我的收货地址"), QStringLiteral("正在进行"), QStringLiteral("\"second\">免费提供"),
              QStringLiteral("所有会员都可以免费申请"), QStringLiteral("您已提交申请"),
              QStringLiteral("J_SubmitStatic"), QStringLiteral("请按住滑块")})
            QVERIFY2(!faulted.body.contains(gbk(marker)), qPrintable(u"unexpected: " % marker));
    } else if (kind == u"emptylist") {
        // The list page with all its markers, but nothing for its grid; the one after it has its trials again.
        QVERIFY(isThePage(faulted));
        QVERIFY(listedOn(faulted.body).isEmpty());
        QVERIFY(!listedOn(askOnWire(m_sim->port(), target, cookie).body).isEmpty());
    } else if (kind == u"reset") {
        // Closed without a status line or a single byte.
        QVERIFY(faulted.closed);
        QVERIFY(faulted.head.isEmpty() && faulted.body.isEmpty());
    } else {
        QCOMPARE(faulted.status(), 302);
        const QUrl location(QString::fromUtf8(faulted.header("Location")));
        QCOMPARE(location.path(), QStringLiteral("/member/login.jhtml"));
        QCOMPARE(QUrlQuery(location).queryItemValue(QStringLiteral("redirectURL"), QUrl::FullyDecoded),
                 m_sim->url(path).toString());
        // The cookie no longer counts: the account's page and its applications want a login first.
        const WireAnswer again = askOnWire(m_sim->port(), target, cookie);
        QCOMPARE(again.status(), 302);
        QCOMPARE(again.header("Location"), QByteArray("/member/login.jhtml"));
        QNetworkRequest request(m_sim->url(QStringLiteral("/json/apply.htm")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setRawHeader("Cookie", cookie);
        const QJsonObject refused =
            QJsonDocument::fromJson(
                TrialSimProcess::wait(m_sim->network().post(request, formBody({{"id", "1001"}, {"answer", "x"}}))).body)
                .object();
        QVERIFY(refused.value(u"message").toString().contains(u"请先登录"));
        QNetworkRequest login(m_sim->url(QStringLiteral("/member/login.jhtml")));
        login.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        login.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QCOMPARE(TrialSimProcess::wait(m_sim->network().post(login, formBody({{"TPL_username", m_account.toUtf8()},
                                                                              {"TPL_password", m_password.toUtf8()}})))
                     .status,
                 302);
    }
    // Once only: the next request gets the page again.
    QVERIFY(isThePage(askOnWire(m_sim->port(), target, cookie)));

    const QJsonObject faults = m_sim->json(QStringLiteral("/__sim/faults")).object();
    QVERIFY(faults.value(u"pending").toArray().isEmpty());
    const QJsonArray served = faults.value(u"served").toArray();
    QCOMPARE(served.size(), 1);
    const QJsonObject fault = served.first().toObject();
    QCOMPARE(fault.value(u"id").toInt(), posted.value(u"id").toInt());
    QCOMPARE(fault.value(u"kind").toString(), kind);
    QCOMPARE(fault.value(u"url").toString(), m_sim->url(path).toString());
    QVERIFY(fault.value(u"servedAt").toString() >= fault.value(u"postedAt").toString());

    // The record of page requests: what answered each, the fault in its place.
    const QJsonArray requests = m_sim->json(QStringLiteral("/__sim/requests")).array();
    QStringList expected{QStringLiteral("page"), kind, QStringLiteral("page")};
    if (kind == u"logout" || kind == u"emptylist")
        expected.append(QStringLiteral("page"));
    QCOMPARE(answersOf(requests), expected);
    QCOMPARE(requests.at(1).toObject().value(u"url").toString(), m_sim->url(path).toString());
    QCOMPARE(requests.at(1).toObject().value(u"time").toString(), fault.value(u"servedAt").toString());
    QCOMPARE(requests.at(1).toObject().value(u"path").toString(), m_sim->url(path).path());
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    QVERIFY(m_sim->json(QStringLiteral("/__sim/requests")).array().isEmpty());
}

void TestTrialSim::faultsQueueAndComeBeforeVerifications()
{
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
    const auto postFault = [this](const QString &query) {
        return QJsonDocument::fromJson(m_sim->post(u"/__sim/fault?" % query, {}).body).object().value(u"id").toInt();
    };
    const auto listStatus = [this] { return askOnWire(m_sim->port(), "/list.htm", {}).status(); };

    // Each counts from when it was posted; the verification armed meanwhile waits behind both.
    const int error = postFault(QStringLiteral("kind=error&after=2"));
    QCOMPARE(listStatus(), 200);
    const int logout = postFault(QStringLiteral("kind=logout&after=2"));
    QVERIFY(arm(QStringLiteral("after=1")).value(u"ok").toBool());
    QCOMPARE(listStatus(), 502);
    QCOMPARE(listStatus(), 302);
    QVERIFY(askOnWire(m_sim->port(), "/list.htm", {}).body.contains(gbk(QStringLiteral("请按住滑块"))));

    const QJsonArray served = m_sim->json(QStringLiteral("/__sim/faults")).object().value(u"served").toArray();
    QCOMPARE(served.size(), 2);
    QCOMPARE(served.at(0).toObject().value(u"id").toInt(), error);
    QCOMPARE(served.at(1).toObject().value(u"id").toInt(), logout);
    QCOMPARE(answersOf(m_sim->json(QStringLiteral("/__sim/requests")).array()),
             QStringList({QStringLiteral("page"), QStringLiteral("error"), QStringLiteral("logout"),
                          QStringLiteral("verification")}));
    QCOMPARE(m_sim->json(QStringLiteral("/__sim/challenges")).array().first().toObject().value(u"served").toInt(), 1);
    QVERIFY(m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200);
}

void TestTrialSim::endlessTrialsNeverEnd()
{
    TrialSimProcess endless({QStringLiteral("--endless"), QStringLiteral("--account"), QStringLiteral("qfa:passa")});
    QString error;
    QVERIFY2(endless.start(&error), qPrintable(error));

    // The list's trials leave out those that ended; the catalogue itself stays the same.
    const QJsonArray listed = listedOn(endless.get(QStringLiteral("/list.htm")).body);
    QCOMPARE(endless.trials().size(), m_trials.size());
    QSet<int> ended;
    for (const QJsonValue &v : std::as_const(m_trials)) {
        const QString state = v.toObject().value(u"state").toString();
        if (state == u"results" || state == u"closed")
            ended.insert(v.toObject().value(u"id").toInt());
    }
    QVERIFY(!ended.isEmpty());
    QCOMPARE(listed.size(), m_trials.size() - ended.size());
    for (const QJsonValue &v : listed)
        QVERIFY(!ended.contains(v.toObject().value(u"id").toInt()));

    // An application does not close the trial for the account: it can be made again.
    endless.network().setCookieJar(new QNetworkCookieJar(&endless.network()));
    QCOMPARE(
        endless
            .post(QStringLiteral("/member/login.jhtml"), formBody({{"TPL_username", "qfa"}, {"TPL_password", "passa"}}))
            .status,
        200);
    const QJsonObject trial = trialWhere(QStringLiteral("open"), QStringLiteral("plain"));
    const QString trialPath = u"/item.htm?id=" % QString::number(trial.value(u"id").toInt());
    for (int i = 0; i < 2; ++i) {
        const QJsonObject result =
            QJsonDocument::fromJson(endless
                                        .post(QStringLiteral("/json/apply.htm"),
                                              formBody({{"id", QByteArray::number(trial.value(u"id").toInt())},
                                                        {"answer", trial.value(u"answer").toString().toUtf8()}}))
                                        .body)
                .object();
        QVERIFY2(result.value(u"ok").toBool(), qPrintable(result.value(u"message").toString()));
        QVERIFY(endless.get(trialPath).body.contains(gbk(QStringLiteral("所有会员都可以免费申请"))));
    }
    QVERIFY(endless.stop());
}

void TestTrialSim::postedTrialsComeOnTop()
{
    // Two alike, started together: what they post must not depend on anything but the seed and the order.
    const QStringList arguments{
        QStringLiteral("--post-every"), QStringLiteral("1"),        QStringLiteral("--post-categories"),
        QStringLiteral("10902,104"),    QStringLiteral("--seed"),   QStringLiteral("5"),
        QStringLiteral("--account"),    QStringLiteral("qfa:passa")};
    TrialSimProcess sim(arguments);
    TrialSimProcess twin(arguments);
    QString error;
    QVERIFY2(sim.start(&error), qPrintable(error));
    QVERIFY2(twin.start(&error), qPrintable(error));
    const auto posted = [](const QJsonArray &trials) {
        QJsonArray result;
        for (const QJsonValue &v : trials) {
            if (v[u"posting"].toInt() > 0)
                result.append(v);
        }
        return result;
    };
    QVERIFY(
        QTest::qWaitFor([&] { return posted(sim.trials()).size() >= 4 && posted(twin.trials()).size() >= 4; }, 30000));

    // The trials and the list page as they were at one moment: none posted between the two reads of the trials.
    QJsonArray trials;
    QJsonArray listed;
    QVERIFY(QTest::qWaitFor(
        [&] {
            trials = sim.trials();
            listed = listedOn(sim.get(QStringLiteral("/list.htm")).body);
            return sim.trials().size() == trials.size();
        },
        30000));
    const QJsonArray news = posted(trials);
    QCOMPARE(trials.size() - news.size(), m_trials.size());

    // In turn: the sub-category, then the top category's subs one after the other.
    const QList<int> rotation{10902, 10401, 10902, 10402};
    const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    const QString started = trials.first()[u"posted"].toString();
    QVERIFY2(iso.match(started).hasMatch(), qPrintable(started));
    for (qsizetype i = 0; i < news.size(); ++i) {
        const QJsonObject t = news.at(i).toObject();
        QCOMPARE(t[u"posting"].toInt(), i + 1);
        if (i < rotation.size())
            QCOMPARE(t[u"category"].toInt(), rotation.at(i));
        const QString when = t[u"posted"].toString();
        QVERIFY2(iso.match(when).hasMatch(), qPrintable(when));
        QVERIFY(when > (i == 0 ? started : news.at(i - 1)[u"posted"].toString()));
    }
    for (const QJsonValue &v : std::as_const(trials)) {
        if (v[u"posting"].toInt() == 0)
            QCOMPARE(v[u"posted"].toString(), started);
    }

    // Newest first: the list of a sub-category in the order of the trials' places in it, the newest at 1, and the
    // top category's list with the new trials of its subs on top, most recent first.
    QMap<int, int> byIndex;
    QList<int> expectedTop;
    for (const QJsonValue &v : std::as_const(trials)) {
        if (v[u"category"].toInt() == 10902)
            byIndex.insert(v[u"index"].toInt(), v[u"id"].toInt());
    }
    for (qsizetype i = news.size() - 1; i >= 0; --i) {
        if (news.at(i)[u"category"].toInt() / 100 == 109)
            expectedTop.append(news.at(i)[u"id"].toInt());
    }
    QCOMPARE(byIndex.firstKey(), 1);
    QCOMPARE(byIndex.lastKey(), byIndex.size());
    QCOMPARE(idsUnder(listed, QStringLiteral("c"), 10902), byIndex.values());
    QCOMPARE(idsUnder(listed, QStringLiteral("p"), 109).mid(0, expectedTop.size()), expectedTop);
    QCOMPARE(listed.first()[u"id"].toInt(), news.last()[u"id"].toInt());

    // A posted trial is a whole open trial: its page, its item page with the answer, and an application.
    const QJsonObject trial = news.first().toObject();
    QVERIFY(!trial[u"answer"].toString().isEmpty());
    const QString page = fromGbk(sim.get(trial[u"url"].toString()).body);
    QVERIFY(page.contains(u"<span class=\"current\">" % trial[u"title"].toString() % u"</span>"));
    QVERIFY(page.contains(u"所有会员都可以免费申请"));
    const QString start = trial[u"pattern"].toInt() == 1 ? QStringLiteral("属性描述</a>中&nbsp;\"<em>")
                                                         : QStringLiteral("申请问题 : <em>");
    QCOMPARE(between(page, start, QStringLiteral("</em>")), trial[u"question"].toString());
    QVERIFY(page.contains(u"<a href=\"" % trial[u"item"].toString() % u"\" target=\"_blank\">"));
    const QString entry = between(fromGbk(sim.get(trial[u"item"].toString()).body),
                                  u'>' % trial[u"question"].toString() % u':', QStringLiteral("</li>"));
    QString decoded = entry;
    decoded.remove(QStringLiteral("&nbsp;"));
    if (decoded.startsWith(u"&#")) {
        decoded.clear();
        for (const QString &ref : entry.split(u';', Qt::SkipEmptyParts))
            decoded += QChar(ref.mid(2).toInt());
    }
    QCOMPARE(decoded, trial[u"answer"].toString());

    sim.network().setCookieJar(new QNetworkCookieJar(&sim.network()));
    QCOMPARE(
        sim.post(QStringLiteral("/member/login.jhtml"), formBody({{"TPL_username", "qfa"}, {"TPL_password", "passa"}}))
            .status,
        200);
    const QJsonObject applied =
        QJsonDocument::fromJson(
            sim.post(QStringLiteral("/json/apply.htm"), formBody({{"id", QByteArray::number(trial[u"id"].toInt())},
                                                                  {"answer", trial[u"answer"].toString().toUtf8()}}))
                .body)
            .object();
    QVERIFY2(applied[u"ok"].toBool(), qPrintable(applied[u"message"].toString()));
    QVERIFY(sim.get(trial[u"url"].toString()).body.contains(gbk(QStringLiteral("您已提交申请"))));
    QCOMPARE(sim.json(QStringLiteral("/__sim/applications"))[0][u"trial"].toInt(), trial[u"id"].toInt());

    // The twin posted the same trials.
    const auto firstFour = [](const QJsonArray &list) {
        QJsonArray result;
        for (qsizetype i = 0; i < 4 && i < list.size(); ++i)
            result.append(list.at(i));
        return result;
    };
    QCOMPARE(withoutRunTimes(firstFour(posted(twin.trials())), twin.port()),
             withoutRunTimes(firstFour(news), sim.port()));
    QVERIFY(sim.stop());
    QVERIFY(twin.stop());
}

void TestTrialSim::postingOptionsAreChecked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no period") << QStringList{QStringLiteral("--post-every"), QStringLiteral("0")}
                               << "--post-every needs";
    QTest::newRow("not a number") << QStringList{QStringLiteral("--post-every"), QStringLiteral("1.5")}
                                  << "--post-every needs";
    QTest::newRow("categories without a period")
        << QStringList{QStringLiteral("--post-categories"), QStringLiteral("10902")} << "needs --post-every";
    QTest::newRow("unknown category") << QStringList{QStringLiteral("--post-every"), QStringLiteral("5"),
                                                     QStringLiteral("--post-categories"), QStringLiteral("10902,999")}
                                      << "999 is not a category";
    QTest::newRow("not a list of ids") << QStringList{QStringLiteral("--post-every"), QStringLiteral("5"),
                                                      QStringLiteral("--post-categories"), QStringLiteral("10902;109")}
                                       << "category ids separated by commas";
}

void TestTrialSim::postingOptionsAreChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess sim;
    sim.start(QStringLiteral(QF_BIN_DIR "/trialsim"),
              QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    QVERIFY(sim.waitForFinished(30000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 2);
    const QString said = QString::fromLocal8Bit(sim.readAllStandardError());
    QVERIFY2(said.contains(message), qPrintable(said));
    QVERIFY(sim.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(TestTrialSim)
#include "tst_trialsim.moc"

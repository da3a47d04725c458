#include "AnswerFolder.h"
#include "LookupRun.h"

#include "PageWait.h"
#include "answer/AnswerLookup.h"
#include "answer/WebAnswerFetchers.h"
#include "core/ProgramFolder.h"
#include "web/CharacterReferenceDecoder.h"
#include "web/HiddenPageLoader.h"
#include "web/HiddenPages.h"
#include "web/PageCalls.h"
#include "web/PageSourceLibrary.h"
#include "web/WebPage.h"

#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <memory>
#include <optional>

namespace {

// The settings' default "main/timelimit".
constexpr int kLimitMs = 30000;

// Decodes through the decoding page and waits for it.
QString decode(const QString &text)
{
    QObject context;
    std::optional<QString> decoded;
    CharacterReferenceDecoder::decode(
        text, &context, [&decoded](const QString &result) { decoded = result; }, kLimitMs);
    if (!QTest::qWaitFor([&decoded] { return decoded.has_value(); }, 60000))
        qWarning("no decoding in time");
    return decoded.value_or(QStringLiteral("(no answer)"));
}

} // namespace

// The answer lookup against the simulator: each fetch method finds the answers made for it, the decoding
// page decodes inertly, and time limits end a method.
class TestAnswerWeb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_folder.start(&error), qPrintable(error));
        m_sim = &m_folder.sim();
        QSettings settings(m_folder.filePath(QStringLiteral("cxauto.xdv")), QSettings::IniFormat);
        m_tmall = settings.value(QStringLiteral("main/tmallprefix")).toString();
        m_taobao = settings.value(QStringLiteral("main/taobaoprefix")).toString();
        QVERIFY(!m_tmall.isEmpty());
    }
    void init() { ProgramFolder::setPath(m_folder.path()); }

    void eachMethodFindsItsPages_data()
    {
        QTest::addColumn<QJsonObject>("trial");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("method");
        const struct
        {
            const char *shape;
            bool accepted;
            int method;
        } rows[] = {{"plain", true, 1},  {"nbsp", true, 1},   {"charref", true, 1}, {"undeclared", true, 1},
                    {"script", true, 2}, {"hidden", true, 3}, {"long", false, 0},   {"missing", false, 0}};
        for (const auto &row : rows) {
            for (const QJsonValue &v : m_sim->trials()) {
                const QJsonObject trial = v.toObject();
                if (trial.value(QStringLiteral("state")).toString() == u"open" &&
                    trial.value(QStringLiteral("shape")).toString() == QLatin1String(row.shape)) {
                    QTest::addRow("%s %d", row.shape, trial.value(QStringLiteral("id")).toInt())
                        << trial << row.accepted << row.method;
                }
            }
        }
    }
    void eachMethodFindsItsPages()
    {
        QFETCH(QJsonObject, trial);
        QFETCH(bool, accepted);
        QFETCH(int, method);
        bool loaded = false;
        const QString html = PageWait::loadHidden(trial.value(QStringLiteral("url")).toString(), -1, &loaded);
        QVERIFY(loaded);

        QStringList recorded;
        AnswerLookup::Fetchers fetchers = WebAnswerFetchers::withoutRecord(kLimitMs);
        fetchers.recordFailure = [&recorded](const QString &address) { recorded << address; };
        AnswerLookup lookup(fetchers);
        lookup.setItemPrefixes({m_tmall, m_taobao});
        const LookupRun run = LookupRun::of(lookup, html, 1);
        QVERIFY(run.ended);
        const QString answer = run.result.answer;
        QCOMPARE(run.result.accepted, accepted);
        QCOMPARE(run.result.question, trial.value(QStringLiteral("question")).toString());
        QCOMPARE(run.result.itemAddress, trial.value(QStringLiteral("item")).toString());
        QCOMPARE(run.result.method, method);
        if (accepted)
            QCOMPARE(answer, trial.value(QStringLiteral("answer")).toString());
        else if (trial.value(QStringLiteral("shape")).toString() == u"long")
            QVERIFY(answer.size() > AnswerLookup::kMaxAnswerLength);
        // Only an empty answer is recorded.
        QCOMPARE(recorded.size(), answer.isEmpty() ? 1 : 0);
    }

    void unsafeOrMissingHelpersFindNothing_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("writableByOthers");
        QTest::newRow("library writable by others")
            << QStringLiteral("hidden") << PageSourceLibrary::fileName() << true;
        QTest::newRow("library missing") << QStringLiteral("hidden") << PageSourceLibrary::fileName() << false;
        QTest::newRow("decoding page missing") << QStringLiteral("charref") << QStringLiteral("geans.xde") << false;
    }
    void unsafeOrMissingHelpersFindNothing()
    {
        QFETCH(QString, shape);
        QFETCH(QString, file);
        QFETCH(bool, writableByOthers);
        QTemporaryDir folder;
        for (const QString &name : {QStringLiteral("geans.xde"), PageSourceLibrary::fileName()}) {
            if (name == file && !writableByOthers)
                continue;
            QVERIFY(QFile::copy(m_folder.filePath(name), folder.filePath(name)));
            QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
            if (name == file)
                permissions |= QFile::WriteOther | QFile::ReadOther;
            QVERIFY(QFile::setPermissions(folder.filePath(name), permissions));
        }
        ProgramFolder::setPath(folder.path());
        const QJsonObject trial = m_sim->trialWith(QStringLiteral("shape"), shape);
        const QString html = PageWait::loadHidden(trial.value(QStringLiteral("url")).toString());
        QStringList recorded;
        AnswerLookup::Fetchers fetchers = WebAnswerFetchers::withoutRecord(kLimitMs);
        fetchers.recordFailure = [&recorded](const QString &address) { recorded << address; };
        AnswerLookup lookup(fetchers);
        lookup.setItemPrefixes({m_tmall, m_taobao});
        const LookupRun run = LookupRun::of(lookup, html, 0);
        QVERIFY(run.ended);
        QVERIFY(!run.result.accepted);
        QVERIFY(run.result.answer.isEmpty());
        QCOMPARE(recorded, QStringList{trial.value(QStringLiteral("item")).toString()});
    }

    void decodingIsInert()
    {
        QTcpServer watch;
        QVERIFY(watch.listen(QHostAddress::LocalHost));
        const QString probe = QStringLiteral("http://127.0.0.1:%1/x").arg(watch.serverPort());
        const QString text = QStringLiteral("&#38654;&#x973E;<img src=\"") % probe % QStringLiteral("\">") %
                             QStringLiteral("<script src=\"") % probe % QStringLiteral("\"></script>") %
                             QStringLiteral("\";</script><script>location='") % probe %
                             QStringLiteral("'</script>a\"b\\c'd");
        const QString decoded = decode(text);
        QVERIFY2(decoded.startsWith(QStringLiteral("雾霾")), qPrintable(decoded));
        QVERIFY2(decoded.endsWith(QStringLiteral("a\"b\\c'd")), qPrintable(decoded));
        QVERIFY(!watch.hasPendingConnections());
        QVERIFY(!watch.waitForNewConnection(300));
    }

    void concurrentDecodingsDoNotShareThePage()
    {
        // The engine is up before, as it is in the running program (its tabs started it).
        QCOMPARE(decode(QStringLiteral("&#67;")), QStringLiteral("C"));
        // The second decoding starts while the first one is under way, as the two tabs' lookups may.
        QObject context;
        QString first;
        QString second;
        CharacterReferenceDecoder::decode(
            QStringLiteral("&#65;"), &context, [&first](const QString &decoded) { first = decoded; }, kLimitMs);
        CharacterReferenceDecoder::decode(
            QStringLiteral("&#66;"), &context, [&second](const QString &decoded) { second = decoded; }, kLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!first.isEmpty() && !second.isEmpty(), 60000);
        QCOMPARE(first, QStringLiteral("A"));
        QCOMPARE(second, QStringLiteral("B"));
        QFile shipped(m_folder.filePath(QStringLiteral("geans.xde")));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QFile original(AnswerFolder::shippedDecodingPage());
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(shipped.readAll(), original.readAll());
    }

    // Each hidden load gets a page of its own, and the one made ahead is what the next load gets. The last one is
    // left to the test's exit, which must release it before the engine goes.
    void hiddenLoadsGetThePageMadeAhead()
    {
        const QString item =
            m_sim->trialWith(QStringLiteral("shape"), QStringLiteral("plain")).value(QStringLiteral("item")).toString();
        bool loaded = false;
        QVERIFY(!PageWait::loadHidden(item, -1, &loaded).isEmpty());
        QVERIFY(loaded);
        QTRY_VERIFY(HiddenPages::pageMadeAhead());
        const WebPage *ahead = HiddenPages::pageMadeAhead();
        QCOMPARE(ahead->url(), QUrl(QStringLiteral("about:blank")));

        QObject owner;
        HiddenPage *page = nullptr;
        // The page made ahead is ready: handed out at once.
        HiddenPages::take(&owner, [&page](HiddenPage *taken) { page = taken; });
        QVERIFY(page);
        QCOMPARE(page->page(), ahead);
        QCOMPARE(page->parent(), &owner);
        QVERIFY(!HiddenPages::pageMadeAhead());
        // A take while that page is out, as from the other tab's lookup, gets a new page on a profile of its own.
        HiddenPage *other = nullptr;
        HiddenPages::take(&owner, [&other](HiddenPage *taken) { other = taken; });
        QVERIFY(other && other->page() != page->page());
        QVERIFY(other->page()->profile() != page->page()->profile());
        delete page;
        delete other;
        QTRY_VERIFY(HiddenPages::pageMadeAhead());
        QVERIFY(!PageWait::loadHidden(item).isEmpty());
    }

    // A hidden load never carries the cookies an earlier one was given.
    void hiddenLoadsStartWithoutCookies()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QList<QByteArray> pageRequests;
        connect(&server, &QTcpServer::newConnection, this, [&server, &pageRequests] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket, &pageRequests] {
                    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                    socket->setProperty("request", request);
                    if (!request.contains("\r\n\r\n"))
                        return;
                    if (request.startsWith("GET /item.htm "))
                        pageRequests << request.toLower();
                    const QByteArray body = "<html><body>item</body></html>";
                    socket->write("HTTP/1.1 200 OK\r\nSet-Cookie: seen=1; Path=/\r\nContent-Type: text/html\r\n"
                                  "Content-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
        const QString address = QStringLiteral("http://127.0.0.1:%1/item.htm").arg(server.serverPort());
        for (int load = 0; load < 2; ++load) {
            bool loaded = false;
            QVERIFY(PageWait::loadHidden(address, -1, &loaded).contains(QStringLiteral("item")));
            QVERIFY(loaded);
        }
        QCOMPARE(pageRequests.size(), 2);
        QVERIFY2(!pageRequests.at(1).contains("\r\ncookie:"), pageRequests.at(1).constData());
    }

    void pageThatNeverFinishesEndsItsMethod()
    {
        const QString never = m_sim->base() + QStringLiteral("/__sim/never");
        const QString html = QStringLiteral("申请问题 : <em>品牌</em><a href=\"") % never %
                             QStringLiteral("?id=1\" target=\"_blank\">x</a>");
        QStringList tried;
        AnswerLookup::Fetchers fetchers = WebAnswerFetchers::withoutRecord(2000);
        const auto plain = fetchers.plain;
        const auto rendered = fetchers.rendered;
        fetchers.plain = [&](const QString &a, QObject *context, AnswerLookup::Reply reply) {
            tried << QStringLiteral("plain");
            plain(a, context, std::move(reply));
        };
        fetchers.rendered = [&](const QString &a, QObject *context, AnswerLookup::Reply reply) {
            tried << QStringLiteral("rendered");
            rendered(a, context, std::move(reply));
        };
        fetchers.library = [&](const QString &, QObject *, AnswerLookup::Reply reply) {
            tried << QStringLiteral("library");
            reply(QStringLiteral("<li>品牌:LATE</li>"));
        };
        AnswerLookup lookup(fetchers);
        lookup.setItemPrefixes({never, m_taobao});
        const LookupRun run = LookupRun::of(lookup, html, 1);
        QVERIFY(run.result.accepted);
        QCOMPARE(run.result.answer, QStringLiteral("LATE"));
        QCOMPARE(tried, (QStringList{QStringLiteral("plain"), QStringLiteral("rendered"), QStringLiteral("library")}));
    }

private:
    AnswerFolder m_folder;
    TrialSimProcess *m_sim = nullptr;
    QString m_tmall;
    QString m_taobao;
};

QTEST_MAIN(TestAnswerWeb)
#include "tst_answerweb.moc"

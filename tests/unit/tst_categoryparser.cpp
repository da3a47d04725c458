#include "core/CatalogueRefresh.h"
#include "core/Settings.h"
#include "platform/fake/FakePlatform.h"
#include "text/CategoryParser.h"
#include "web/PageFetch.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString heading(const QString &name, const QString &id)
{
    return QStringLiteral("<h4><a class=\"item-title J_ListLink\" data-route=\"o_cat_id=%1\" "
                          "href=\"javascript:void(0)\">%2</a></h4>\n")
        .arg(id, name);
}

QString link(const QString &name, const QString &id)
{
    return QStringLiteral("<a class=\"J_ListLink\" data-route=\"o_cat_id=%1\" href=\"javascript:void(0)\">%2</a>\n")
        .arg(id, name);
}

// A list page whose navigation holds body, closed the way the trial centre closes it.
QString page(const QString &body)
{
    return QStringLiteral("<div>正在进行 近期预告 试用报告</div><div class=\"all\"><a href=\"javascript:void(0)\">"
                          "所有试用品</a></div>\n") +
           body + QStringLiteral("<s class=\"tips-l\"></s>\n<a href=\"/guide.htm\">消费者指南</a>");
}

QString fixture(const QString &name)
{
    QFile file(QStringLiteral(QF_FIXTURES_DIR "/modes/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Answers every request with one page and remembers the request lines it was sent.
class PageServer : public QTcpServer
{
public:
    explicit PageServer(QByteArray response) : m_response(std::move(response))
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                requestLines.append(QString::fromLatin1(request.left(request.indexOf("\r\n"))));
                socket->write(m_response);
                socket->disconnectFromHost();
            });
        });
    }
    QString shouUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/list.htm?#!/search/?tab=2&page=1").arg(serverPort());
    }

    QStringList requestLines;

private:
    QByteArray m_response;
};

QByteArray gbkResponse(const QString &html)
{
    QStringEncoder encoder("GB18030");
    const QByteArray body = encoder(html);
    return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/html; charset=GBK\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

// Cutting the category tree out of a list page, and storing it as the catalogue.
class TestCategoryParser : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakePlatform m_platform;

    QString path() const { return m_dir.filePath(QStringLiteral("cxauto.xdv")); }
    std::unique_ptr<Settings> settingsWith(const QMap<QString, QVariant> &values)
    {
        QFile::remove(path());
        {
            QSettings settings(path(), QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        auto settings = std::make_unique<Settings>(m_dir.path(), m_platform);
        settings->setDesktopSize(QSize(1440, 900));
        settings->load();
        return settings;
    }
    // The refresh start-up makes, run to its end.
    static void renew(Settings &settings)
    {
        bool fetched = false;
        const int limitMs = settings.timeLimitMs();
        CatalogueRefresh::renewIfAsked(settings,
                                       [&fetched, limitMs](const QString &address, QObject *context, auto done) {
                                           PageFetch::fetch(
                                               address, context,
                                               [&fetched, done = std::move(done)](const QString &page) {
                                                   done(page);
                                                   fetched = true;
                                               },
                                               limitMs);
                                       });
        QTRY_VERIFY_WITH_TIMEOUT(fetched, 60000);
    }
    QStringList storedGroups()
    {
        QSettings settings(path(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("species"));
        QStringList result;
        for (int i = 0; settings.contains(QStringLiteral("typename%1").arg(i)); ++i)
            result.append(settings.value(QStringLiteral("typename%1").arg(i)).toString());
        return result;
    }

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("groups");

        const QString other = QStringLiteral("其他试用");
        QTest::newRow("two headings: key order, last sub first")
            << page(heading(QStringLiteral("服装"), QStringLiteral("1")) +
                    link(QStringLiteral("上衣"), QStringLiteral("11")) +
                    link(QStringLiteral("裤子"), QStringLiteral("12")) + heading(other, QStringLiteral("9")) +
                    link(QStringLiteral("杂物"), QStringLiteral("99")))
            << QStringList{QStringLiteral("其他试用&9^杂物&99,"), QStringLiteral("服装&1^裤子&12,上衣&11,")};
        QTest::newRow("no navigation block")
            << QStringLiteral("<html>正在进行 近期预告 试用报告</html>") << QStringList{};
        QTest::newRow("navigation start without its end")
            << page(heading(other, QStringLiteral("9")) + link(QStringLiteral("杂物"), QStringLiteral("99")))
                   .remove(QStringLiteral("消费者指南"))
            << QStringList{};
        QTest::newRow("heading with empty id or name skipped")
            << page(heading(QStringLiteral("服装"), QStringLiteral("1")) +
                    link(QStringLiteral("上衣"), QStringLiteral("11")) + heading(QStringLiteral("鞋子"), QString()) +
                    link(QStringLiteral("靴子"), QStringLiteral("21")) + heading(QString(), QStringLiteral("3")) +
                    link(QStringLiteral("杯子"), QStringLiteral("31")) + heading(other, QStringLiteral("9")) +
                    link(QStringLiteral("杂物"), QStringLiteral("99")))
            << QStringList{QStringLiteral("其他试用&9^杂物&99,"), QStringLiteral("服装&1^上衣&11,")};
        QTest::newRow("link with empty id or name skipped")
            << page(heading(QStringLiteral("服装"), QStringLiteral("1")) + link(QStringLiteral("上衣"), QString()) +
                    link(QStringLiteral("  "), QStringLiteral("12")) +
                    link(QStringLiteral("裤子"), QStringLiteral("13")) + heading(other, QStringLiteral("9")) +
                    link(QStringLiteral("杂物"), QStringLiteral("99")))
            << QStringList{QStringLiteral("其他试用&9^杂物&99,"), QStringLiteral("服装&1^裤子&13,")};
        QTest::newRow("same heading twice collects into one group")
            << page(heading(QStringLiteral("服装"), QStringLiteral("1")) +
                    link(QStringLiteral("上衣"), QStringLiteral("11")) +
                    heading(QStringLiteral("服装"), QStringLiteral("1")) +
                    link(QStringLiteral("裤子"), QStringLiteral("12")) + heading(other, QStringLiteral("9")) +
                    link(QStringLiteral("杂物"), QStringLiteral("99")))
            << QStringList{QStringLiteral("其他试用&9^杂物&99,"), QStringLiteral("服装&1^裤子&12,上衣&11,")};
        QTest::newRow("heading without links gives no group")
            << page(heading(QStringLiteral("服装"), QStringLiteral("1")) + heading(other, QStringLiteral("9")) +
                    link(QStringLiteral("杂物"), QStringLiteral("99")))
            << QStringList{QStringLiteral("其他试用&9^杂物&99,")};
        QTest::newRow("其他试用 ends at the tips")
            << page(heading(other, QStringLiteral("9")) + link(QStringLiteral("杂物"), QStringLiteral("99")) +
                    QStringLiteral("<s class=\"tips-l\"></s>") + link(QStringLiteral("热门"), QStringLiteral("7")))
            << QStringList{QStringLiteral("其他试用&9^杂物&99,")};
        QTest::newRow("line breaks around ids and names")
            << page(QStringLiteral("<h4><a class=\"item-title J_ListLink\" data-route=\"o_cat_id=4\"\n  "
                                   "href=\"javascript:void(0)\"\n>数码\n</a></h4>") +
                    QStringLiteral("<a data-route=\"o_cat_id=41\"\n href=\"javascript:void(0)\">\n手机\n</a>") +
                    heading(other, QStringLiteral("9")) + link(QStringLiteral("杂物"), QStringLiteral("99")))
            << QStringList{QStringLiteral("其他试用&9^杂物&99,"), QStringLiteral("数码&4^手机&41,")};
        QTest::newRow("separators in names become full-width")
            << page(heading(QStringLiteral("美容&护理"), QStringLiteral("5")) +
                    link(QStringLiteral("面部^护理,套装"), QStringLiteral("51")) + heading(other, QStringLiteral("9")) +
                    link(QStringLiteral("杂物"), QStringLiteral("99")))
            << QStringList{QStringLiteral("其他试用&9^杂物&99,"), QStringLiteral("美容＆护理&5^面部＾护理，套装&51,")};
        QTest::newRow("id holding a separator skipped")
            << page(heading(QStringLiteral("服装"), QStringLiteral("1^2")) +
                    link(QStringLiteral("上衣"), QStringLiteral("11")) +
                    heading(QStringLiteral("鞋子"), QStringLiteral("2")) +
                    link(QStringLiteral("靴子"), QStringLiteral("21,22")) +
                    link(QStringLiteral("凉鞋"), QStringLiteral("23&x")) +
                    link(QStringLiteral("拖鞋"), QStringLiteral("24")) + heading(other, QStringLiteral("9")) +
                    link(QStringLiteral("杂物"), QStringLiteral("99")))
            << QStringList{QStringLiteral("其他试用&9^杂物&99,"), QStringLiteral("鞋子&2^拖鞋&24,")};
        QTest::newRow("list page fixture") << fixture(QStringLiteral("list_page.html"))
                                           << QStringList{QStringLiteral("其他试用&99^家居日用&9901,"),
                                                          QStringLiteral("服装鞋包&16^箱包&1603,男装&1602,女装&1601,"),
                                                          QStringLiteral("美容护肤&50^彩妆香水&5002,面部护理&5001,")};
    }
    void parse()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, groups);
        QCOMPARE(CategoryParser::parseCategories(html), groups);
    }

    void writeLeavesHigherKeysInPlace()
    {
        // A catalogue of 30 groups refreshed by a page of 25 keeps groups 25 to 29.
        QMap<QString, QVariant> values;
        for (int i = 0; i < 30; ++i)
            values.insert(QStringLiteral("species/typename%1").arg(i), QStringLiteral("旧%1&%1^子&%1,").arg(i));
        auto settings = settingsWith(values);
        QString body;
        for (int i = 0; i < 24; ++i)
            body += heading(QStringLiteral("新%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i)) +
                    link(QStringLiteral("子"), QString::number(100 + i));
        body += heading(QStringLiteral("其他试用"), QStringLiteral("9")) +
                link(QStringLiteral("杂物"), QStringLiteral("99"));

        QSignalSpy changed(settings.get(), &Settings::changed);
        QCOMPARE(CatalogueRefresh::store(*settings, page(body)), 25);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(settings->catalogue().size(), 30);
        QCOMPARE(settings->catalogue().first(), QStringLiteral("其他试用&9^杂物&99,"));
        QCOMPARE(settings->catalogue().at(24), QStringLiteral("新23&23^子&123,"));
        QCOMPARE(settings->catalogue().at(25), QStringLiteral("旧25&25^子&25,"));
        QCOMPARE(settings->catalogue().last(), QStringLiteral("旧29&29^子&29,"));
    }

    void refreshAtStart_data()
    {
        QTest::addColumn<QString>("served");
        QTest::addColumn<QStringList>("expected");
        const QStringList stored{QStringLiteral("旧&1^子&11,")};
        QTest::newRow("catalogue page replaces the groups")
            << fixture(QStringLiteral("list_page.html"))
            << QStringList{QStringLiteral("其他试用&99^家居日用&9901,"),
                           QStringLiteral("服装鞋包&16^箱包&1603,男装&1602,女装&1601,"),
                           QStringLiteral("美容护肤&50^彩妆香水&5002,面部护理&5001,")};
        QTest::newRow("page without navigation keeps the stored catalogue")
            << QStringLiteral("<html><body>系统繁忙</body></html>") << stored;
    }
    void refreshAtStart()
    {
        QFETCH(QString, served);
        QFETCH(QStringList, expected);
        PageServer server(gbkResponse(served));
        auto settings = settingsWith({{QStringLiteral("main/renew"), 1},
                                      {QStringLiteral("main/shouurl"), server.shouUrl()},
                                      {QStringLiteral("species/typename0"), QStringLiteral("旧&1^子&11,")}});
        renew(*settings);
        QCOMPARE(settings->catalogue(), expected);
        QCOMPARE(storedGroups(), expected);
        // The first catalogue page, on the host and port of the list address; the fragment stays in the client.
        QCOMPARE(server.requestLines,
                 QStringList{QStringLiteral("GET /list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100 HTTP/1.1")});
    }

    void refreshWithUnreachablePageKeepsCatalogue()
    {
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        auto settings = settingsWith(
            {{QStringLiteral("main/renew"), 1},
             {QStringLiteral("main/shouurl"), QStringLiteral("http://127.0.0.1:%1/list.htm").arg(closedPort)},
             {QStringLiteral("species/typename0"), QStringLiteral("旧&1^子&11,")}});
        renew(*settings);
        QCOMPARE(settings->catalogue(), QStringList{QStringLiteral("旧&1^子&11,")});
    }
};

QTEST_GUILESS_MAIN(TestCategoryParser)
#include "tst_categoryparser.moc"

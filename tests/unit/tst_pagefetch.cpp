#include "PageWait.h"
#include "text/PageDecoder.h"
#include "web/PageFetch.h"

#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder(text);
}

// Answers every request with one canned response, or never when it is empty.
class CannedServer : public QTcpServer
{
public:
    explicit CannedServer(QByteArray response) : m_response(std::move(response))
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                if (m_response.isEmpty())
                    return;
                socket->write(m_response);
                socket->disconnectFromHost();
            });
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/list.htm").arg(serverPort()); }

private:
    QByteArray m_response;
};

QByteArray httpResponse(const QByteArray &contentType, const QByteArray &body)
{
    QByteArray head =
        "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    return head + "\r\n" + body;
}

} // namespace

// The synchronous page fetch and the charset rules it decodes by.
class TestPageFetch : public QObject
{
    Q_OBJECT

private slots:
    void decodesByDeclaredCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const QString text = QStringLiteral("所有会员都可以免费申请");
        QTest::newRow("header gbk") << QByteArray("text/html; charset=GBK") << gbk(text);
        QTest::newRow("header quoted utf-8") << QByteArray("text/html; charset=\"utf-8\"") << text.toUtf8();
        QTest::newRow("meta gb2312") << QByteArray("text/html")
                                     << QByteArray("<html><head><meta charset=\"gb2312\"></head>") + gbk(text);
        QTest::newRow("meta http-equiv utf-8")
            << QByteArray()
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">") + text.toUtf8();
        QTest::newRow("nothing declared: GB18030") << QByteArray() << gbk(text);
        QTest::newRow("unknown charset falls through") << QByteArray("text/html; charset=x-nonsense") << gbk(text);
        // A <meta> read as ASCII cannot name a charset that reads ASCII otherwise.
        for (const char *charset : {"utf-16", "UTF-7", "hz-gb-2312", "ibm-37"}) {
            QTest::addRow("meta %s is no declaration", charset)
                << QByteArray() << QByteArray("<meta charset=\"") + charset + "\"><p>~{+AGE-}</p>" + gbk(text);
        }
    }
    void decodesByDeclaredCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QVERIFY(PageDecoder::decode(body, contentType).contains(QStringLiteral("所有会员都可以免费申请")));
    }

    void fetchPageReturnsDecodedBody()
    {
        CannedServer server(httpResponse("text/html; charset=GBK", gbk(QStringLiteral("<p>人获得该试用品</p>"))));
        QCOMPARE(PageWait::fetch(server.address(), 5000), QStringLiteral("<p>人获得该试用品</p>"));
    }

    void fetchPageFailures_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("not an address") << QStringLiteral("not a url");
        QTest::newRow("nothing listening") << QStringLiteral("http://127.0.0.1:1/list.htm");
    }
    void fetchPageFailures()
    {
        QFETCH(QString, address);
        QCOMPARE(PageWait::fetch(address, 5000), QString());
    }

    void bodyIsCapped_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the cap") << PageFetch::kMaxPageBytes << true;
        QTest::newRow("one byte over") << PageFetch::kMaxPageBytes + 1 << false;
    }
    void bodyIsCapped()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        CannedServer server(httpResponse("text/html; charset=utf-8", QByteArray(size, 'a')));
        QCOMPARE(PageWait::fetch(server.address(), 20000).size(), read ? size : 0);
    }

    void fetchGoesWithItsContext()
    {
        // A lookup dropped mid-fetch takes the request along: its answer reaches nobody.
        CannedServer silent{QByteArray()};
        bool called = false;
        auto *context = new QObject;
        PageFetch::fetch(
            silent.address(), context, [&called](const QString &) { called = true; }, 300);
        delete context;
        QTest::qWait(600);
        QVERIFY(!called);
    }

    void serverThatNeverAnswersEndsAtTheLimit()
    {
        CannedServer silent{QByteArray()};
        // Without the limit this would wait for ever.
        QCOMPARE(PageWait::fetch(silent.address(), 300), QString());
    }
};

QTEST_GUILESS_MAIN(TestPageFetch)
#include "tst_pagefetch.moc"

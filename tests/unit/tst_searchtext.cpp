#include "text/SearchText.h"

#include <QTest>

// The manual tab's search field: what counts as an address and how an address is completed before loading.
class TestSearchText : public QObject
{
    Q_OBJECT

private slots:
    void addressOrKeyword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("address");
        QTest::addColumn<QString>("loaded"); // what the view loads for an address
        QTest::newRow("keyword") << QStringLiteral("面膜") << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("bare name ending in .com")
            << QStringLiteral("taobao.com") << true << QStringLiteral("http://www.taobao.com");
        QTest::newRow("bare name ending in .net")
            << QStringLiteral("example.net") << true << QStringLiteral("http://www.example.net");
        QTest::newRow("www in front") << QStringLiteral("www.taobao.com/list") << true
                                      << QStringLiteral("http://www.taobao.com/list");
        QTest::newRow("http address unchanged") << QStringLiteral("http://127.0.0.1:8080/item.htm?id=1") << true
                                                << QStringLiteral("http://127.0.0.1:8080/item.htm?id=1");
        QTest::newRow("https address unchanged") << QStringLiteral("https://try.taobao.com/item.htm?id=1") << true
                                                 << QStringLiteral("https://try.taobao.com/item.htm?id=1");
        QTest::newRow("slash only") << QStringLiteral("try/item") << true << QStringLiteral("http://www.try/item");
        QTest::newRow("marks are case-sensitive") << QStringLiteral("SHOP.COM") << false << QString();
    }
    void addressOrKeyword()
    {
        QFETCH(QString, text);
        QFETCH(bool, address);
        QFETCH(QString, loaded);
        QCOMPARE(SearchText::isAddress(text), address);
        if (address)
            QCOMPARE(SearchText::completeAddress(text), loaded);
    }
};

QTEST_GUILESS_MAIN(TestSearchText)
#include "tst_searchtext.moc"

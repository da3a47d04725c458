#include "text/QuestionExtractor.h"

#include <QTest>

namespace {

const QString kTmall = QStringLiteral("http://detail.tmall.com/item.htm");
const QString kTaobao = QStringLiteral("http://item.taobao.com/item.htm");
const QStringList kPrefixes{kTmall, kTaobao};

QString attributeQuestion(const QString &question, const QString &link)
{
    return QStringLiteral("<p>请在<a href=\"#\">属性描述</a>中&nbsp;\"<em>") % question %
           QStringLiteral("</em>\"&nbsp;找答案 <a href=\"") % link %
           QStringLiteral("\" target=\"_blank\">宝贝</a></p>");
}

QString applicationQuestion(const QString &question, const QString &link)
{
    return QStringLiteral("<div>申请问题 : <em>") % question % QStringLiteral("</em>&nbsp;<a href=\"") % link %
           QStringLiteral("\" target=\"_blank\">查看</a></div>");
}

} // namespace

// Cutting the question and the item link out of trial pages, both patterns and the accepted prefixes.
class TestQuestionExtractor : public QObject
{
    Q_OBJECT

private slots:
    void extract_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("item");

        const QString tmallLink = kTmall + QStringLiteral("?id=1");
        const QString taobaoLink = kTaobao + QStringLiteral("?id=2");
        QTest::newRow("attribute question")
            << attributeQuestion(QStringLiteral("品牌"), tmallLink) << true << QStringLiteral("品牌") << tmallLink;
        QTest::newRow("application question")
            << applicationQuestion(QStringLiteral("货号"), taobaoLink) << true << QStringLiteral("货号") << taobaoLink;
        QTest::newRow("both patterns: the attribute one")
            << QString(applicationQuestion(QStringLiteral("B"), taobaoLink) +
                       attributeQuestion(QStringLiteral("A"), tmallLink))
            << true << QStringLiteral("A") << tmallLink;
        QTest::newRow("attribute question without link falls back")
            << QString(QStringLiteral("属性描述</a>中&nbsp;\"<em>A</em>\"&nbsp;no link ") +
                       applicationQuestion(QStringLiteral("B"), taobaoLink))
            << true << QStringLiteral("A") << taobaoLink;
        QTest::newRow("semicolons become ampersands")
            << applicationQuestion(QStringLiteral("Q"), kTaobao + QStringLiteral("?id=2;spm=x;y=1")) << true
            << QStringLiteral("Q") << QString(kTaobao + QStringLiteral("?id=2&spm=x&y=1"));
        QTest::newRow("entity semicolon too")
            << applicationQuestion(QStringLiteral("Q"), kTaobao + QStringLiteral("?id=2&amp;spm=x")) << true
            << QStringLiteral("Q") << QString(kTaobao + QStringLiteral("?id=2&amp&spm=x"));
        QTest::newRow("blanks and entities kept") << applicationQuestion(QStringLiteral(" 颜色&amp;尺码 "), tmallLink)
                                                  << true << QStringLiteral(" 颜色&amp;尺码 ") << tmallLink;
        QTest::newRow("https item page rejected, question kept")
            << applicationQuestion(QStringLiteral("Q"), QStringLiteral("https://item.taobao.com/item.htm?id=3"))
            << false << QStringLiteral("Q") << QString();
        QTest::newRow("other site rejected, question kept")
            << applicationQuestion(QStringLiteral("Q"), QStringLiteral("http://shop.example.com/item.htm")) << false
            << QStringLiteral("Q") << QString();
        QTest::newRow("prefix case-sensitive")
            << applicationQuestion(QStringLiteral("Q"), QStringLiteral("http://ITEM.taobao.com/item.htm?id=1")) << false
            << QStringLiteral("Q") << QString();
        QTest::newRow("no question") << QStringLiteral("<span class=\"second\">免费提供</span>") << false
                                     << QStringLiteral("old") << QStringLiteral("old");
        QTest::newRow("question without any link") << QStringLiteral("申请问题 : <em>Q</em> nothing") << false
                                                   << QStringLiteral("old") << QStringLiteral("old");
        QTest::newRow("empty question") << applicationQuestion(QString(), tmallLink) << false << QStringLiteral("old")
                                        << QStringLiteral("old");
        QTest::newRow("empty link") << applicationQuestion(QStringLiteral("Q"), QString()) << false
                                    << QStringLiteral("old") << QStringLiteral("old");
        QTest::newRow("link end before link start")
            << QStringLiteral("申请问题 : <em>Q</em>\" target=\"_blank\"> <a href=\"x") << false
            << QStringLiteral("old") << QStringLiteral("old");
    }
    void extract()
    {
        QFETCH(QString, html);
        QFETCH(bool, found);
        QFETCH(QString, question);
        QFETCH(QString, item);
        QString gotQuestion = QStringLiteral("old");
        QString gotItem = QStringLiteral("old");
        QCOMPARE(QuestionExtractor::extractQuestion(html, kPrefixes, gotQuestion, gotItem), found);
        QCOMPARE(gotQuestion, question);
        QCOMPARE(gotItem, item);
    }

    void findQuestionAndLinkLeavesFoundAlone()
    {
        bool found = true;
        QVERIFY(QuestionExtractor::findQuestionAndLink(QStringLiteral("申请问题 : <em></em>"),
                                                       QuestionExtractor::applicationPattern(), &found)
                    .isEmpty());
        QVERIFY(found);
    }

    void prefixesAreTheCallers()
    {
        const QString simTmall = QStringLiteral("http://127.0.0.2:8080/item.htm");
        const QStringList simPrefixes{simTmall, kTaobao};
        QString question;
        QString item;
        QVERIFY(QuestionExtractor::extractQuestion(
            applicationQuestion(QStringLiteral("Q"), simTmall + QStringLiteral("?id=7")), simPrefixes, question, item));
        QVERIFY(!QuestionExtractor::extractQuestion(
            applicationQuestion(QStringLiteral("Q"), kTmall + QStringLiteral("?id=7")), simPrefixes, question, item));

        // An empty prefix accepts nothing rather than every address.
        const QStringList withEmpty{QString(), kTaobao};
        QVERIFY(!QuestionExtractor::extractQuestion(
            applicationQuestion(QStringLiteral("Q"), QStringLiteral("http://evil.example/")), withEmpty, question,
            item));
        QVERIFY(QuestionExtractor::extractQuestion(
            applicationQuestion(QStringLiteral("Q"), kTaobao + QStringLiteral("?id=7")), withEmpty, question, item));
        QVERIFY(!QuestionExtractor::extractQuestion(
            applicationQuestion(QStringLiteral("Q"), kTaobao + QStringLiteral("?id=7")), {}, question, item));
    }
};

QTEST_GUILESS_MAIN(TestQuestionExtractor)
#include "tst_questionextractor.moc"

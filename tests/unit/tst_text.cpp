#include "text/ConsoleLine.h"
#include "text/ScriptLiteral.h"
#include "text/TextCut.h"

#include <QTest>

// The text library's own cutters, with Qt Core alone: the cut between markers, the page console line and the
// script literal.
class TestText : public QObject
{
    Q_OBJECT

private slots:
    void textBetween_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("one letter") << QStringLiteral("<s>x</e>") << QStringLiteral("x") << true;
        QTest::newRow("nothing between") << QStringLiteral("<s></e>") << QString() << false;
        QTest::newRow("end only before start") << QStringLiteral("</e><s>abc") << QString() << false;
        QTest::newRow("no start") << QStringLiteral("abc</e>") << QString() << false;
        QTest::newRow("missing end") << QStringLiteral("<s>abc</") << QString() << false;
        QTest::newRow("first start, first end after it")
            << QStringLiteral("a<s>1</e>2<s>3</e>") << QStringLiteral("1") << true;
        QTest::newRow("nested: the first start to the first end")
            << QStringLiteral("<s>a<s>b</e>c</e>") << QStringLiteral("a<s>b") << true;
        QTest::newRow("case-sensitive") << QStringLiteral("<S>x</e>") << QString() << false;
        QTest::newRow("non-ASCII text and markers")
            << QStringLiteral("试用<s>品牌：雾霾😀</e>") << QStringLiteral("品牌：雾霾😀") << true;
        QTest::newRow("empty source") << QString() << QString() << false;
    }
    void textBetween()
    {
        QFETCH(QString, source);
        QFETCH(QString, text);
        QFETCH(bool, found);
        bool isFound = !found;
        QCOMPARE(TextCut::textBetween(source, QStringLiteral("<s>"), QStringLiteral("</e>"), &isFound), text);
        QCOMPARE(isFound, found);
    }

    void markers_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<QString>("text"); // "-" when find() gives no span at all
        // The end marker is searched from where the start marker begins: one met inside the start marker's own
        // text lies before the cut's beginning and finds nothing.
        QTest::newRow("end inside the start marker") << QStringLiteral(">q:rest") << QStringLiteral(">q:")
                                                     << QStringLiteral("q") << qsizetype(0) << QStringLiteral("-");
        QTest::newRow("same marker both ends: the end is the start itself")
            << QStringLiteral("|a|b|") << QStringLiteral("|") << QStringLiteral("|") << qsizetype(0)
            << QStringLiteral("-");
        QTest::newRow("empty start cuts from from") << QStringLiteral("ab</e>cd</e>") << QString()
                                                    << QStringLiteral("</e>") << qsizetype(1) << QStringLiteral("b");
        QTest::newRow("empty end: an empty span at best")
            << QStringLiteral("<s>abc") << QStringLiteral("<s>") << QString() << qsizetype(0) << QStringLiteral("-");
        QTest::newRow("both empty: an empty span at from")
            << QStringLiteral("abc") << QString() << QString() << qsizetype(2) << QString();
        QTest::newRow("from skips an earlier start") << QStringLiteral("<s>1</e><s>2</e>") << QStringLiteral("<s>")
                                                     << QStringLiteral("</e>") << qsizetype(1) << QStringLiteral("2");
        QTest::newRow("from at the start marker") << QStringLiteral("x<s>1</e>") << QStringLiteral("<s>")
                                                  << QStringLiteral("</e>") << qsizetype(1) << QStringLiteral("1");
        QTest::newRow("from past the end of the source")
            << QStringLiteral("<s>1</e>") << QStringLiteral("<s>") << QStringLiteral("</e>") << qsizetype(99)
            << QStringLiteral("-");
        QTest::newRow("negative from counts as 0") << QStringLiteral("<s>1</e>") << QStringLiteral("<s>")
                                                   << QStringLiteral("</e>") << qsizetype(-3) << QStringLiteral("1");
        QTest::newRow("surrogate pairs in the markers") << QStringLiteral("😀a😁b😀c😁") << QStringLiteral("😀")
                                                        << QStringLiteral("😁") << qsizetype(1) << QStringLiteral("c");
    }
    void markers()
    {
        QFETCH(QString, source);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(qsizetype, from);
        QFETCH(QString, text);
        const std::optional<TextCut::Span> span = TextCut::find(source, start, end, from);
        QCOMPARE(span ? span->textIn(source) : QStringLiteral("-"), text);
        bool found = true;
        QCOMPARE(TextCut::textBetween(source, start, end, &found, from), text == QLatin1String("-") ? QString() : text);
        QCOMPARE(found, !text.isEmpty() && text != QLatin1String("-"));
    }

    void consoleLine_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << QStringLiteral("ready") << QStringLiteral("ready");
        QTest::newRow("forged log line") << QStringLiteral("first\r\n2026-01-01 00:00:00.000 [debug] 申请成功\nlast")
                                         << QStringLiteral("first 2026-01-01 00:00:00.000 [debug] 申请成功 last");
        QTest::newRow("separators and controls")
            << QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b\u0007\tc\rd") + QChar(0x2029) +
                       QStringLiteral("e"))
            << QStringLiteral("a b c d e");
        QTest::newRow("format characters") << QString(QStringLiteral("ab") + QChar(0x202E) + QStringLiteral("cd") +
                                                      QChar(0x200B) + QStringLiteral("e"))
                                           << QStringLiteral("ab cd e");
        QTest::newRow("tag characters beyond the first plane")
            << QString(QStringLiteral("x") + QString::fromUcs4(U"\U000E0041\U000E0042") + QStringLiteral("y"))
            << QStringLiteral("x y");
        QTest::newRow("other characters beyond the first plane kept")
            << QStringLiteral("申请😀成功") << QStringLiteral("申请😀成功");
        QTest::newRow("half a surrogate pair") << QString(QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"))
                                               << QString(QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b"));
        QTest::newRow("blanks at the ends and runs") << QStringLiteral("  \t a   b \n") << QStringLiteral("a b");
        QTest::newRow("only blanks") << QStringLiteral(" \r\n\t ") << QString();
        QTest::newRow("long") << QString(500, QLatin1Char('x')) << QString(ConsoleLine::kMaxLength, QLatin1Char('x'));
        QTest::newRow("long, a pair at the limit is left out whole")
            << QString(QString(ConsoleLine::kMaxLength - 1, QLatin1Char('x')) + QStringLiteral("😀"))
            << QString(ConsoleLine::kMaxLength - 1, QLatin1Char('x'));
    }
    void consoleLine()
    {
        QFETCH(QString, message);
        QFETCH(QString, line);
        QCOMPARE(ConsoleLine::filter(message), line);
    }

    void literal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("abc") << QStringLiteral("'abc'");
        QTest::newRow("single quote") << QStringLiteral("it's") << QStringLiteral("'it\\'s'");
        QTest::newRow("double quote stays") << QStringLiteral("a\"b") << QStringLiteral("'a\"b'");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("'a\\\\b'");
        QTest::newRow("quote after backslash") << QStringLiteral("\\'") << QStringLiteral("'\\\\\\''");
        QTest::newRow("line breaks") << QStringLiteral("a\nb\r\n") << QStringLiteral("'a\\nb\\r\\n'");
        QTest::newRow("line separator") << QString(QChar(0x2028)) << QStringLiteral("'\\u2028'");
        QTest::newRow("control") << QString(QChar(0x01)) << QStringLiteral("'\\u0001'");
        QTest::newRow("non-ASCII stays") << QStringLiteral("品牌😀") << QStringLiteral("'品牌😀'");
    }
    void literal()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ScriptLiteral::quoted(text), expected);
    }

    void doubleQuotedLiteral()
    {
        QCOMPARE(ScriptLiteral::quoted(QStringLiteral("a\"b'c"), QLatin1Char('"')), QStringLiteral("\"a\\\"b'c\""));
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"

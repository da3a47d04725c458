#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTest>

// Every embedded page and picture is in the program, pictures at their listed sizes, and every page carries
// its headings and finds the pictures it shows.
class TestUiResources : public QObject
{
    Q_OBJECT

private slots:
    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<QSize>>("sizes"); // any of these
        const QList<QSize> icon{QSize(32, 32)};
        const QList<QSize> contentIcon{QSize(32, 32), QSize(35, 35)};
        const QList<std::pair<const char *, QList<QSize>>> table = {
            {":/html/gaoji.jpg", {QSize(905, 236)}},
            {":/html/shou1.jpg", {QSize(368, 136)}},
            {":/html/shou2.jpg", {QSize(891, 562)}},
            {":/html/zhi1.jpg", {QSize(537, 131)}},
            {":/html/zhi2.jpg", {QSize(1009, 413)}},
            {":/html/qq.gif", {QSize(74, 23)}},
            {":/image/soft.png", icon},
            {":/image/title/explain.png", icon},
            {":/image/title/daili.png", icon},
            {":/image/title/set.png", icon},
            {":/image/title/jiang.png", icon},
            {":/image/title/about.png", icon},
            {":/image/title/gaofun.png", icon},
            {":/image/title/stats.png", icon},
            {":/image/content/answer.png", contentIcon},
            {":/image/content/find.png", contentIcon},
            {":/image/content/return.png", contentIcon},
            {":/image/content/select.png", {QSize(35, 35)}},
            {":/image/sysButton/min_button.png", {QSize(132, 22)}},
            {":/image/sysButton/close_button.png", {QSize(188, 22)}},
            {":/image/sysButton/Laugh.png", {QSize(128, 128)}},
            {":/image/sysButton/Sad.png", {QSize(128, 128)}},
            {":/icons/quillfinch-48.png", {QSize(48, 48)}},
            {":/icons/quillfinch-64.png", {QSize(64, 64)}},
            {":/icons/quillfinch-128.png", {QSize(128, 128)}},
            {":/icons/quillfinch-256.png", {QSize(256, 256)}},
        };
        for (const auto &[path, sizes] : table)
            QTest::newRow(path) << QString::fromLatin1(path) << sizes;
    }
    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QList<QSize>, sizes);
        QImageReader reader(path);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(": ") + reader.errorString()));
        QVERIFY2(sizes.contains(image.size()),
                 qPrintable(QStringLiteral("%1 is %2x%3").arg(path).arg(image.width()).arg(image.height())));
        // Not a blank placeholder: more than a handful of colours.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 4, qPrintable(path));
    }

    void pages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("help") << ":/html/explain.html"
                              << QStringList{QStringLiteral("欢迎使用Quillfinch"), QStringLiteral("淘宝试用介绍"),
                                             QStringLiteral("多账户自动试用介绍"), QStringLiteral("随机自动试用介绍")}
                              << QStringList{};
        QTest::newRow("sync guide") << ":/html/gaoji_jieshao.html"
                                    << QStringList{QStringLiteral("多账户自动试用方法"), QStringLiteral("第一步"),
                                                   QStringLiteral("第二步"), QStringLiteral("第三步"),
                                                   QStringLiteral("第四步")}
                                    << QStringList{QStringLiteral(":/html/gaoji.jpg")};
        QTest::newRow("button guide") << ":/html/shou_exp.html"
                                      << QStringList{QStringLiteral("免费申请和提交按钮设置方法"),
                                                     QStringLiteral("第一步"), QStringLiteral("第二步")}
                                      << QStringList{QStringLiteral(":/html/shou1.jpg"),
                                                     QStringLiteral(":/html/shou2.jpg")};
        QTest::newRow("random guide") << ":/html/zhi_exp.html"
                                      << QStringList{QStringLiteral("随机自动试用设置xy坐标方法"),
                                                     QStringLiteral("免费按钮位置设置使用文档"),
                                                     QStringLiteral("第一步"), QStringLiteral("第二步")}
                                      << QStringList{QStringLiteral(":/html/zhi1.jpg"),
                                                     QStringLiteral(":/html/zhi2.jpg")};
        QTest::newRow("reseller") << ":/html/daili.html"
                                  << QStringList{QStringLiteral("代理部分说明:"), QStringLiteral("其他说明:")}
                                  << QStringList{QStringLiteral(":/html/qq.gif")};
    }
    void pages()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, pictures);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (const QString &text : texts)
            QVERIFY2(html.contains(text), qPrintable(text));
        QVERIFY(html.contains(QLatin1String("<ol>")));

        // Every picture the page shows is embedded, and the page shows exactly the listed ones.
        QStringList shown;
        const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
        for (auto it = image.globalMatch(html); it.hasNext();) {
            const QString source = it.next().captured(1);
            QVERIFY2(QFile::exists(source), qPrintable(source));
            shown << source;
        }
        QCOMPARE(shown, pictures);
    }
};

QTEST_MAIN(TestUiResources)
#include "tst_ui_resources.moc"

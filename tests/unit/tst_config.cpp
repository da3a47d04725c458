#include "core/SavedPasswords.h"
#include "core/Settings.h"
#include "platform/fake/FakePlatform.h"
#include "web/PageRecognition.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QFileInfo>
#include <QScopeGuard>

#include <csignal>
#include <functional>
#include <limits>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using Values = QMap<QString, QVariant>;
using Field = Settings::Field;
using Setter = std::function<bool(Settings &)>;
Q_DECLARE_METATYPE(Setter)

namespace {

// Makes the settings file unwritable for the program while it lives: by its modes (or its folder's) for an ordinary
// user; for root, whom modes do not stop, by a file-size limit of zero that fails every write.
class UnwritableSettings
{
public:
    UnwritableSettings(const QString &file, bool folder)
        : m_path(QFile::encodeName(folder ? QFileInfo(file).absolutePath() : file)), m_root(::geteuid() == 0)
    {
        if (m_root) {
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            m_signal = ::signal(SIGXFSZ, SIG_IGN);
            const rlimit none{0, m_limit.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &none);
        } else {
            struct stat info
            {
            };
            ::stat(m_path.constData(), &info);
            m_mode = info.st_mode & 07777;
            ::chmod(m_path.constData(), folder ? 0555 : 0444);
        }
    }
    ~UnwritableSettings()
    {
        if (m_root) {
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
            ::signal(SIGXFSZ, m_signal);
        } else {
            ::chmod(m_path.constData(), m_mode);
        }
    }
    UnwritableSettings(const UnwritableSettings &) = delete;
    UnwritableSettings &operator=(const UnwritableSettings &) = delete;

private:
    QByteArray m_path;
    bool m_root;
    rlimit m_limit{};
    sighandler_t m_signal = SIG_DFL;
    mode_t m_mode = 0;
};

} // namespace

// The settings file: key table defaults, position groups, indexed lists, protected passwords, and the setters.
class TestConfig : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakePlatform m_platform;

    QString path() const { return m_dir.filePath(QStringLiteral("cxauto.xdv")); }
    void writeFile(const QMap<QString, QVariant> &values)
    {
        QFile::remove(path());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QSettings settings(path(), QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    std::unique_ptr<Settings> startIn(const QString &folder, QSize desk = QSize(1440, 900))
    {
        auto settings = std::make_unique<Settings>(folder, m_platform);
        settings->setDesktopSize(desk);
        settings->load();
        return settings;
    }
    std::unique_ptr<Settings> readWith(const QMap<QString, QVariant> &values, QSize desk = QSize(1440, 900))
    {
        writeFile(values);
        return startIn(m_dir.path(), desk);
    }
    QVariant stored(const QString &key) const { return QSettings(path(), QSettings::IniFormat).value(key); }

private slots:
    void emptyFileGivesDefaults()
    {
        const auto settings = readWith({});
        QVERIFY(settings->fileExists());
        QCOMPARE(settings->showRandomTab(), 0);
        QCOMPARE(settings->showResellerButton(), 0);
        QCOMPARE(settings->windowTitle(), QStringLiteral("QuillfinchV5.4.2"));
        QCOMPARE(settings->serviceContact(), kServiceContact);
        QCOMPARE(settings->clickWaitSeconds(), 6);
        QCOMPARE(settings->clickMode(), 0);
        QCOMPARE(settings->applyChangeThreshold(), 1000);
        QCOMPARE(settings->autoLogin(), 0);
        QCOMPARE(settings->loginUser(), QString());
        QCOMPARE(settings->loginPassword(), QString());
        QCOMPARE(settings->renewCatalogue(), 0);
        QCOMPARE(settings->mailSave(), 1);
        QCOMPARE(settings->mailClickCount(), 0);
        QVERIFY(!settings->mailClickDate().isValid());
        QCOMPARE(settings->tmallItemPrefix(), QStringLiteral("http://detail.tmall.com/item.htm"));
        QCOMPARE(settings->taobaoItemPrefix(), QStringLiteral("http://item.taobao.com/item.htm"));
        QCOMPARE(settings->mailSmtp163(), QStringLiteral("smtp.163.com:465"));
        QVERIFY(settings->loginPage().endsWith(QLatin1String("/member/login.jhtml")));
        QVERIFY(settings->loginPage().startsWith(QLatin1String("https://")));
        QVERIFY(settings->listPage().contains(QLatin1String("/list.htm")));
        QVERIFY(settings->listPage().endsWith(QLatin1String("#!/search/?tab=2&page=1")));
        QVERIFY(settings->categoryPageTemplate().contains(QLatin1String("spm=a1z0i.1000799.0.0.B5l0GI&catid=100")));
        QVERIFY(settings->categoryPageTemplate().endsWith(
            QLatin1String("#!/search/?o_cat_id=%speid%&page=%pageid%&tab=0&anchor=true")));
        QVERIFY(settings->catalogue().isEmpty());
        QVERIFY(settings->chosenCategories().isEmpty());
    }

    // A file as stored by earlier versions: each key into its own field, on a 1440 × 900 desktop.
    void everyKeyReadsIntoItsField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QVariant>("expected");
        const auto row = [](const char *key, const QVariant &stored, const QVariant &expected, Field field) {
            QTest::newRow(key) << QString::fromLatin1(key) << stored << field << expected;
        };
        const auto base64 = [](const char *text) { return QString::fromLatin1(QByteArray(text).toBase64()); };
        const auto text = [](const char *value) { return QVariant(QString::fromUtf8(value)); };
        row("show/showzhi", "1", 1, Field::showRandomTab);
        row("show/qq", base64("12345"), text("12345"), Field::serviceContact);
        row("show/url", "http://a.test/", text("http://a.test/"), Field::homePage);
        row("show/title", "T", text("T"), Field::windowTitle);
        row("show/showdaili", "1", 1, Field::showResellerButton);
        row("main/waitwin", "9", 9, Field::clickWaitSeconds);
        row("main/showcursor", "1", 1, Field::clickMode);
        row("postion1440900/main_x", "11", 11, Field::applyX);
        row("postion1440900/main_y", "12", 12, Field::applyY);
        row("postion1440900/tibtn_x", "13", 13, Field::submitX);
        row("postion1440900/tibtn_y", "14", 14, Field::submitY);
        row("postion1440900/ticlose_x", "15", 15, Field::closeX);
        row("postion1440900/ticlose_y", "16", 16, Field::closeY);
        row("postion1440900/zhi_x", "17", 17, Field::randomStartX);
        row("postion1440900/zhi_y", "18", 18, Field::randomStartY);
        row("postion1440900/zhi_w", "19", 19, Field::randomAreaWidth);
        row("postion1440900/zhi_h", "20", 20, Field::randomAreaHeight);
        row("postion1440900/zhi_scrolly", "21", 21, Field::randomScrollY);
        row("mail/address", base64("me@163.com"), text("me@163.com"), Field::mailAddress);
        row("mail/save", "0", 0, Field::mailSave);
        row("mail/clicknum", "3", 3, Field::mailClickCount);
        row("mail/clickdate", QDate(2026, 1, 2), QDate(2026, 1, 2), Field::mailClickDate);
        row("mail/domain163", "a.test", text("a.test"), Field::mailDomain163);
        row("mail/domainqq", "b.test", text("b.test"), Field::mailDomainQq);
        row("mail/domain126", "c.test", text("c.test"), Field::mailDomain126);
        row("mail/smtp163", "smtp.a.test:25", text("smtp.a.test:25"), Field::mailSmtp163);
        row("mail/smtpqq", "smtp.b.test:25", text("smtp.b.test:25"), Field::mailSmtpQq);
        row("mail/smtp126", "smtp.c.test:25", text("smtp.c.test:25"), Field::mailSmtp126);
        row("mail/collect", "<x@a.test>", text("<x@a.test>"), Field::mailCollector);
        row("mail/helpurl", "http://a.test/help", text("http://a.test/help"), Field::mailHelpAddress);
        row("mail/homeurl", "http://a.test/home", text("http://a.test/home"), Field::mailHomeAddress);
        row("main/shendiff", "500", 500, Field::applyChangeThreshold);
        row("main/autologin", "1", 1, Field::autoLogin);
        row("main/lguser", base64("buyer"), text("buyer"), Field::loginUser);
        row("main/shouurl", "http://a.test/list.htm", text("http://a.test/list.htm"), Field::listPage);
        row("main/lurl", "http://a.test/login", text("http://a.test/login"), Field::loginPage);
        row("main/mourl", "http://a.test/%speid%/%pageid%", text("http://a.test/%speid%/%pageid%"),
            Field::categoryPageTemplate);
        row("main/renew", "0", 0, Field::renewCatalogue);
        row("main/tmallprefix", "http://a.test/t", text("http://a.test/t"), Field::tmallItemPrefix);
        row("main/taobaoprefix", "http://a.test/i", text("http://a.test/i"), Field::taobaoItemPrefix);
        row("main/timelimit", "45", 45, Field::timeLimitSeconds);
        row("main/challengemarks", "访问受限", text("访问受限"), Field::challengeMarks);
        row("zhi/daylimit", "2", 2, Field::randomDayLimit);
        row("zhi/pagelimit", "61", 61, Field::randomPageLimit);
        row("zhi/retryfirst", "11", 11, Field::randomRetryFirst);
        row("zhi/retrymax", "301", 301, Field::randomRetryMax);
        row("zhi/clicklimit", "16", 16, Field::randomClickLimit);
        row("zhi/loginsperhour", "4", 4, Field::randomLoginsPerHour);
        row("zhi/gridpausems", "2500", 2500, Field::randomGridPauseMs);
        row("zhi/backpausems", "1500", 1500, Field::randomBackPauseMs);
        row("species/typename0", "女装&16", QStringList{QStringLiteral("女装&16")}, Field::catalogue);
        row("deid/id0", "16", QStringList{QStringLiteral("16")}, Field::chosenCategories);
    }
    void everyKeyReadsIntoItsField()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(Field, field);
        QFETCH(QVariant, expected);
        QCOMPARE(readWith({{key, stored}})->value(field), expected);
    }

    void positionsPerDesktop_data()
    {
        QTest::addColumn<QSize>("desk");
        QTest::addColumn<QList<int>>("expected"); // main, tibtn, ticlose, zhi x/y/w/h, scrolly
        QTest::newRow("1280x800") << QSize(1280, 800)
                                  << QList<int>{815, 572, 632, 576, 885, 308, 430, 279, 400, 165, 467};
        QTest::newRow("1440x900") << QSize(1440, 900)
                                  << QList<int>{897, 605, 710, 634, 966, 353, 430, 279, 400, 165, 467};
        QTest::newRow("1600x900") << QSize(1600, 900)
                                  << QList<int>{974, 554, 795, 622, 966, 353, 430, 279, 400, 165, 467};
        QTest::newRow("1024x768") << QSize(1024, 768)
                                  << QList<int>{684, 580, 507, 554, 757, 283, 430, 279, 400, 165, 467};
        QTest::newRow("1366x768 other") << QSize(1366, 768)
                                        << QList<int>{815, 585, 632, 576, 884, 306, 430, 279, 400, 165, 467};
    }
    void positionsPerDesktop()
    {
        QFETCH(QSize, desk);
        QFETCH(QList<int>, expected);
        const auto settings = readWith({}, desk);
        const QList<int> actual{settings->applyX(),           settings->applyY(),       settings->submitX(),
                                settings->submitY(),          settings->closeX(),       settings->closeY(),
                                settings->randomStartX(),     settings->randomStartY(), settings->randomAreaWidth(),
                                settings->randomAreaHeight(), settings->randomScrollY()};
        QCOMPARE(actual, expected);
        QCOMPARE(settings->desktopWidth(), desk.width());
        QCOMPARE(settings->desktopHeight(), desk.height());
        QCOMPARE(settings->applyButton(), QPoint(expected.at(0), expected.at(1)));
        QCOMPARE(settings->submitButton(), QPoint(expected.at(2), expected.at(3)));
        QCOMPARE(settings->closeButton(), QPoint(expected.at(4), expected.at(5)));
        QCOMPARE(settings->randomStart(), QPoint(expected.at(6), expected.at(7)));
        QCOMPARE(settings->randomArea(), QSize(expected.at(8), expected.at(9)));
    }

    // Read again for another desktop (a screen added or its resolution changed), the positions are those of the new
    // desktop alone: its row's defaults, its group, held on it.
    void positionsReadAgainForAnotherDesktop_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("second");
        QTest::addColumn<Values>("file");
        QTest::addColumn<QList<int>>("expected"); // main, tibtn, ticlose, zhi x/y/w/h; the two default pairs
        QTest::newRow("listed size, then one without a row")
            << QSize(1440, 900) << QSize(1366, 768) << Values{}
            << QList<int>{815, 585, 632, 576, 884, 306, 430, 279, 400, 165, 815, 585, 632, 576};
        QTest::newRow("one listed size, then another")
            << QSize(1024, 768) << QSize(1280, 800) << Values{}
            << QList<int>{815, 572, 632, 576, 885, 308, 430, 279, 400, 165, 815, 572, 632, 576};
        QTest::newRow("small desktop, then a larger one")
            << QSize(1024, 768) << QSize(1600, 900)
            << Values{{QStringLiteral("postion1600900/main_x"), 1500},
                      {QStringLiteral("postion1600900/zhi_y"), 850},
                      {QStringLiteral("postion1600900/zhi_w"), 1200},
                      {QStringLiteral("postion1024768/main_y"), 10}}
            << QList<int>{1500, 554, 795, 622, 966, 353, 430, 850, 1200, 165, 974, 554, 795, 622};
        QTest::newRow("large desktop, then a smaller one")
            << QSize(1600, 900) << QSize(1280, 800)
            << Values{{QStringLiteral("postion1280800/tibtn_x"), 1500},
                      {QStringLiteral("postion1280800/zhi_h"), 850},
                      {QStringLiteral("postion1600900/tibtn_x"), 1500}}
            << QList<int>{815, 572, 1279, 576, 885, 308, 430, 279, 400, 800, 815, 572, 632, 576};
    }
    void positionsReadAgainForAnotherDesktop()
    {
        QFETCH(QSize, first);
        QFETCH(QSize, second);
        QFETCH(Values, file);
        QFETCH(QList<int>, expected);
        const auto settings = readWith(file, first);
        settings->setDesktopSize(second);
        settings->loadPositions();

        const QList<int> actual{settings->applyX(),           settings->applyY(),        settings->submitX(),
                                settings->submitY(),          settings->closeX(),        settings->closeY(),
                                settings->randomStartX(),     settings->randomStartY(),  settings->randomAreaWidth(),
                                settings->randomAreaHeight(), settings->applyDefaultX(), settings->applyDefaultY(),
                                settings->submitDefaultX(),   settings->submitDefaultY()};
        QCOMPARE(actual, expected);
        QCOMPARE(QSize(settings->desktopWidth(), settings->desktopHeight()), second);
        // What the settings dialog stores is held on the new desktop too.
        QCOMPARE(settings->clampToDesktop(QPoint(5000, -5)), QPoint(second.width() - 1, 0));
    }

    void positionsFromOwnGroupOnly()
    {
        const auto settings = readWith({{QStringLiteral("postion1366768/main_x"), 11},
                                        {QStringLiteral("postion1366768/ticlose_y"), 22},
                                        {QStringLiteral("postion1440900/main_x"), 99}},
                                       QSize(1366, 768));
        QCOMPARE(settings->applyX(), 11);
        QCOMPARE(settings->closeY(), 22);
        QCOMPARE(settings->closeX(), 884);
    }

    void valuesThatAreNotNumbersReadAsZero()
    {
        const auto settings = readWith({{QStringLiteral("main/shendiff"), QStringLiteral("")},
                                        {QStringLiteral("postion1440900/main_x"), QStringLiteral("12px")}});
        QCOMPARE(settings->applyChangeThreshold(), 0);
        QCOMPARE(settings->applyX(), 0);
    }

    // Counts, limits, sizes and positions are held to a sane range when read, on a 1440 × 900 desktop; a key that is
    // absent (an invalid stored value) gives the default.
    void valuesAreHeldInRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("value");
        const auto row = [](const char *name, const char *key, Field field, const QVariant &stored, int value) {
            QTest::newRow(name) << QString::fromLatin1(key) << field << stored << value;
        };
        const auto text = [](const char *number) { return QVariant(QString::fromLatin1(number)); };
        row("threshold in range", "main/shendiff", Field::applyChangeThreshold, text("500"), 500);
        row("negative threshold", "main/shendiff", Field::applyChangeThreshold, text("-1"), 0);
        row("threshold too large for an int", "main/shendiff", Field::applyChangeThreshold, text("99999999999"),
            std::numeric_limits<int>::max());
        row("wait in range", "main/waitwin", Field::clickWaitSeconds, text("30"), 30);
        row("no wait", "main/waitwin", Field::clickWaitSeconds, text("0"), 1);
        row("negative wait", "main/waitwin", Field::clickWaitSeconds, text("-3"), 1);
        row("wait of a minute and one second", "main/waitwin", Field::clickWaitSeconds, text("61"), 60);
        row("endless wait", "main/waitwin", Field::clickWaitSeconds, text("99999999999"), 60);
        row("wait that is no number", "main/waitwin", Field::clickWaitSeconds, text("abc"), 1);
        row("negative count", "mail/clicknum", Field::mailClickCount, text("-4"), 0);
        row("apply x left of the desktop", "postion1440900/main_x", Field::applyX, text("-10"), 0);
        row("apply x right of the desktop", "postion1440900/main_x", Field::applyX, text("5000"), 1439);
        row("apply y below the desktop", "postion1440900/main_y", Field::applyY, text("900"), 899);
        row("apply y on the desktop", "postion1440900/main_y", Field::applyY, text("899"), 899);
        row("submit y above the desktop", "postion1440900/tibtn_y", Field::submitY, text("-1"), 0);
        row("close x far off", "postion1440900/ticlose_x", Field::closeX, text("100000"), 1439);
        row("start x left of the desktop", "postion1440900/zhi_x", Field::randomStartX, text("-5"), 0);
        row("area wider than the desktop", "postion1440900/zhi_w", Field::randomAreaWidth, text("5000"), 1440);
        row("area of negative width", "postion1440900/zhi_w", Field::randomAreaWidth, text("-5"), 0);
        row("area taller than the desktop", "postion1440900/zhi_h", Field::randomAreaHeight, text("99999"), 900);
        row("negative scroll", "postion1440900/zhi_scrolly", Field::randomScrollY, text("-1"), 0);
        row("scroll far down", "postion1440900/zhi_scrolly", Field::randomScrollY, text("1000000000"), 100000);
        row("time limit absent", "main/timelimit", Field::timeLimitSeconds, QVariant(), 30);
        row("time limit in range", "main/timelimit", Field::timeLimitSeconds, text("45"), 45);
        row("time limit zero", "main/timelimit", Field::timeLimitSeconds, text("0"), 1);
        row("time limit negative", "main/timelimit", Field::timeLimitSeconds, text("-5"), 1);
        row("time limit above the range", "main/timelimit", Field::timeLimitSeconds, text("601"), 600);
        row("time limit overflows an int", "main/timelimit", Field::timeLimitSeconds, text("99999999999"), 600);
        row("time limit overflows when made milliseconds", "main/timelimit", Field::timeLimitSeconds, text("2147484"),
            600);
        row("time limit not a number", "main/timelimit", Field::timeLimitSeconds, text("abc"), 1);
        row("day limit absent: no cap", "zhi/daylimit", Field::randomDayLimit, QVariant(), 0);
        row("day limit a cap", "zhi/daylimit", Field::randomDayLimit, text("2"), 2);
        row("day limit negative", "zhi/daylimit", Field::randomDayLimit, text("-3"), 0);
        row("day limit not a number", "zhi/daylimit", Field::randomDayLimit, text("many"), 0);
    }
    void valuesAreHeldInRange()
    {
        QFETCH(QString, key);
        QFETCH(Field, field);
        QFETCH(QVariant, stored);
        QFETCH(int, value);
        Values values;
        if (stored.isValid())
            values.insert(key, stored);
        QCOMPARE(readWith(values)->value(field).toInt(), value);
    }

    // A switch is on or off: an unexpected value (a later version's, a typo) reads as off, and the account stays.
    void autologinIsOnOrOff_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("value");
        QTest::newRow("absent") << QVariant() << 0;
        QTest::newRow("on") << QVariant(QStringLiteral("1")) << 1;
        QTest::newRow("off") << QVariant(QStringLiteral("0")) << 0;
        QTest::newRow("on between spaces") << QVariant(QStringLiteral(" 1 ")) << 1;
        QTest::newRow("two") << QVariant(QStringLiteral("2")) << 0;
        QTest::newRow("minus one") << QVariant(QStringLiteral("-1")) << 0;
        QTest::newRow("one and a half") << QVariant(QStringLiteral("1.5")) << 0;
        QTest::newRow("text") << QVariant(QStringLiteral("yes")) << 0;
        QTest::newRow("empty") << QVariant(QString()) << 0;
    }
    void autologinIsOnOrOff()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, value);
        Values values{{QStringLiteral("main/lguser"), QString::fromLatin1(QByteArray("alice").toBase64())}};
        if (stored.isValid())
            values.insert(QStringLiteral("main/autologin"), stored);
        const auto settings = readWith(values);
        QCOMPARE(settings->autoLogin(), value);
        QCOMPARE(settings->loginUser(), QStringLiteral("alice"));
    }

    void challengeMarks()
    {
        // The default knows the usual slider panel and nothing of the pages a run expects.
        auto settings = readWith({});
        const QStringList marks = settings->challengeMarks().split(u'|');
        QVERIFY(marks.size() >= 4 && marks.size() <= 6);
        QVERIFY(PageRecognition::isChallengePage(QStringLiteral("<span>请按住滑块，拖动到最右边</span>"),
                                                 settings->challengeMarks()));
        for (const QString &page : {QStringLiteral("我的收货地址"), QStringLiteral("正在进行 近期预告 试用报告"),
                                    QStringLiteral("\"second\">免费提供 所有会员都可以免费申请 请输入短信验证码")})
            QVERIFY2(!PageRecognition::isChallengePage(page, settings->challengeMarks()), qPrintable(page));

        // An empty value turns the check off.
        settings = readWith({{QStringLiteral("main/challengemarks"), QString()}});
        QVERIFY(settings->challengeMarks().isEmpty());
        QVERIFY(!PageRecognition::isChallengePage(QStringLiteral("请按住滑块"), settings->challengeMarks()));
        settings = readWith({{QStringLiteral("main/challengemarks"), QStringLiteral("访问受限|请稍后")}});
        QVERIFY(PageRecognition::isChallengePage(QStringLiteral("<h1>访问受限</h1>"), settings->challengeMarks()));
    }

    void base64Texts()
    {
        const auto settings = readWith(
            {{QStringLiteral("main/lguser"), QString::fromLatin1(QStringLiteral("试用\"达人&").toUtf8().toBase64())},
             {QStringLiteral("mail/address"), QString::fromLatin1(QByteArray("me@163.com").toBase64())},
             {QStringLiteral("show/qq"), QStringLiteral("!!not base64!!")}});
        QCOMPARE(settings->loginUser(), QStringLiteral("试用\"达人&"));
        QCOMPARE(settings->mailAddress(), QStringLiteral("me@163.com"));
        // Invalid Base64 decodes to whatever the decoder makes of it; it never fails.
        QVERIFY(!settings->serviceContact().isEmpty());
    }

    void titleIsReadOncePerRun()
    {
        const auto settings = readWith({{QStringLiteral("show/title"), QStringLiteral("First")}});
        QCOMPARE(settings->windowTitle(), QStringLiteral("First"));
        QVERIFY(settings->file().write(QStringLiteral("show/title"), QStringLiteral("Second")));
        settings->load();
        QCOMPARE(settings->windowTitle(), QStringLiteral("First"));
    }

    void indexedListStops_data()
    {
        QTest::addColumn<Values>("keys");
        QTest::addColumn<QStringList>("expected");
        const auto list = [](const QStringList &l) { return QVariant(l); };
        QTest::newRow("none") << QMap<QString, QVariant>{} << QStringList{};
        QTest::newRow("id0 missing, id1 present")
            << QMap<QString, QVariant>{{QStringLiteral("deid/id1"), QStringLiteral("7")}} << QStringList{};
        QTest::newRow("id0 empty ends") << QMap<QString, QVariant>{{QStringLiteral("deid/id0"), QString()},
                                                                   {QStringLiteral("deid/id1"), QStringLiteral("7")}}
                                        << QStringList{};
        QTest::newRow("gap ends") << QMap<QString, QVariant>{{QStringLiteral("deid/id0"), QStringLiteral("5")},
                                                             {QStringLiteral("deid/id2"), QStringLiteral("7")}}
                                  << QStringList{QStringLiteral("5")};
        QTest::newRow("lists flattened, empty inner skipped")
            << QMap<QString, QVariant>{{QStringLiteral("deid/id0"), list({QStringLiteral("1"), QStringLiteral("2")})},
                                       {QStringLiteral("deid/id1"),
                                        list({QStringLiteral("3"), QString(), QStringLiteral("4")})}}
            << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        QTest::newRow("first element empty ends")
            << QMap<QString, QVariant>{{QStringLiteral("deid/id0"), QStringLiteral("1")},
                                       {QStringLiteral("deid/id1"), list({QString(), QStringLiteral("9")})}}
            << QStringList{QStringLiteral("1")};
    }
    void indexedListStops()
    {
        QFETCH(Values, keys);
        QFETCH(QStringList, expected);
        QCOMPARE(readWith(keys)->chosenCategories(), expected);
    }

    void writeAndRemoveGroup()
    {
        const auto settings = readWith({{QStringLiteral("species/typename0"), QStringLiteral("女装&16")}});
        QCOMPARE(settings->catalogue(), QStringList{QStringLiteral("女装&16")});
        QVERIFY(settings->file().write(QStringLiteral("deid/id0"), QStringLiteral("16")));
        QVERIFY(settings->file().write(QStringLiteral("deid/id1"), QStringLiteral("30")));
        settings->load();
        QCOMPARE(settings->chosenCategories(), (QStringList{QStringLiteral("16"), QStringLiteral("30")}));
        settings->file().removeGroup(QStringLiteral("deid"));
        settings->load();
        QVERIFY(settings->chosenCategories().isEmpty());
        QCOMPARE(settings->catalogue().size(), 1);
    }

    // A setter writes its one key in the file's form, holds the value as a read would, and announces the field.
    void setterWritesItsKeyAndAnnounces_data()
    {
        QTest::addColumn<Setter>("set");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        const auto row = [](const char *name, Setter set, Field field, const char *key, const QVariant &value,
                            const QString &stored) {
            QTest::newRow(name) << set << field << QString::fromLatin1(key) << value << stored;
        };
        row(
            "wait", [](Settings &s) { return s.set<Field::clickWaitSeconds>(8); }, Field::clickWaitSeconds,
            "main/waitwin", 8, QStringLiteral("8"));
        row(
            "wait held to its range", [](Settings &s) { return s.set<Field::clickWaitSeconds>(99); },
            Field::clickWaitSeconds, "main/waitwin", 60, QStringLiteral("60"));
        row(
            "switch of an odd value is off", [](Settings &s) { return s.set<Field::autoLogin>(2); }, Field::autoLogin,
            "main/autologin", 0, QStringLiteral("0"));
        row(
            "day limit never negative", [](Settings &s) { return s.set<Field::randomDayLimit>(-3); },
            Field::randomDayLimit, "zhi/daylimit", 0, QStringLiteral("0"));
        row(
            "account name as Base64", [](Settings &s) { return s.set<Field::loginUser>(QStringLiteral("达人")); },
            Field::loginUser, "main/lguser", QStringLiteral("达人"),
            QString::fromLatin1(QStringLiteral("达人").toUtf8().toBase64()));
        row(
            "date", [](Settings &s) { return s.set<Field::mailClickDate>(QDate(2026, 3, 4)); }, Field::mailClickDate,
            "mail/clickdate", QDate(2026, 3, 4), QStringLiteral("2026-03-04"));
        row(
            "start x in this desktop's group, held on it",
            [](Settings &s) { return s.setRandomStart(QPoint(5000, 10)); }, Field::randomStartX, "postion1440900/zhi_x",
            1439, QStringLiteral("1439"));
        row(
            "chosen categories",
            [](Settings &s) {
                return s.set<Field::chosenCategories>({QStringLiteral("裤子&12"), QStringLiteral("上衣&11")});
            },
            Field::chosenCategories, "deid/id1", QStringList{QStringLiteral("裤子&12"), QStringLiteral("上衣&11")},
            QStringLiteral("上衣&11"));
    }
    void setterWritesItsKeyAndAnnounces()
    {
        QFETCH(Setter, set);
        QFETCH(Field, field);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        const auto settings = readWith({{QStringLiteral("deid/id5"), QStringLiteral("old")}});
        QSignalSpy changed(settings.get(), &Settings::changed);
        QVERIFY(set(*settings));
        QCOMPARE(settings->value(field), value);
        QCOMPARE(this->stored(key).toString(), stored);
        QVERIFY(changed.contains(QVariantList{QVariant::fromValue(field)}));
        // The next start reads the same.
        QCOMPARE(startIn(m_dir.path())->value(field), value);
    }

    // A file the program cannot write: the setter says so, and the value still serves this run.
    void setterOnUnwritableFile()
    {
        const auto settings = readWith({});
        QSignalSpy changed(settings.get(), &Settings::changed);
        {
            const UnwritableSettings readOnly(path(), false);
            QVERIFY(!settings->set<Field::randomDayLimit>(7));
            QVERIFY(!settings->set<Field::chosenCategories>({QStringLiteral("16")}));
        }
        QCOMPARE(settings->randomDayLimit(), 7);
        QCOMPARE(settings->chosenCategories(), QStringList{QStringLiteral("16")});
        QCOMPARE(changed.size(), 2);
        QVERIFY(!stored(QStringLiteral("zhi/daylimit")).isValid());
        QVERIFY(!stored(QStringLiteral("deid/id0")).isValid());
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << QStringLiteral("s3cret!");
        QTest::newRow("chinese and quotes") << QStringLiteral("密码'\"=;");
    }
    void passwords()
    {
        QFETCH(QString, password);
        // An older file keeps it as plain Base64 and is still read.
        const auto settings =
            readWith({{QStringLiteral("main/lgpasswd"), QString::fromLatin1(password.toUtf8().toBase64())}});
        QCOMPARE(settings->loginPassword(), password);

        // Saved again, it is stored protected, never as the plain Base64.
        QVERIFY(settings->set<Field::loginPassword>(password));
        const QString stored = this->stored(QStringLiteral("main/lgpasswd")).toString();
        QVERIFY(stored != QString::fromLatin1(password.toUtf8().toBase64()));
        QVERIFY(!QByteArray::fromBase64(stored.toLatin1()).contains(password.toUtf8()));
        settings->load();
        QCOMPARE(settings->loginPassword(), password);
    }

    void passwordNotStoredWithoutProtection()
    {
        const auto settings = readWith({});
        m_platform.protectionAvailable = false;
        QVERIFY(!settings->set<Field::mailPassword>(QStringLiteral("pw")));
        m_platform.protectionAvailable = true;
        QVERIFY(!stored(QStringLiteral("mail/passwd")).isValid());
        QCOMPARE(settings->mailPassword(), QStringLiteral("pw"));
    }

    void legacyPasswordThatCannotBeProtectedLeavesTheFile()
    {
        writeFile({{QStringLiteral("mail/passwd"), QString::fromLatin1(QByteArray("pw").toBase64())}});
        Settings settings(m_dir.path(), m_platform);
        settings.setDesktopSize(QSize(1440, 900));
        QSignalSpy notices(&settings.passwords(), &SavedPasswords::notice);
        m_platform.protectionAvailable = false;
        settings.load();
        settings.load();
        m_platform.protectionAvailable = true;

        // Still usable in this run, but no longer readable in the file; the user hears it once.
        QCOMPARE(settings.mailPassword(), QStringLiteral("pw"));
        QCOMPARE(stored(QStringLiteral("mail/passwd")).toString(), QString());
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().first().toString().contains(QStringLiteral("有奖参与")));
    }

    // A settings file the program cannot write: an older readable password stays readable there, the user is told
    // so once, and the next start that can write stores it protected.
    void legacyPasswordInAnUnwritableFile_data()
    {
        QTest::addColumn<QString>("unwritable"); // "file" or "folder"
        QTest::addColumn<bool>("protection");
        QTest::newRow("read-only file") << QStringLiteral("file") << true;
        QTest::newRow("read-only folder") << QStringLiteral("folder") << true;
        QTest::newRow("read-only file, no protection either") << QStringLiteral("file") << false;
    }
    void legacyPasswordInAnUnwritableFile()
    {
        QFETCH(QString, unwritable);
        QFETCH(bool, protection);
        const QString legacy = QString::fromLatin1(QByteArray("pw").toBase64());
        writeFile({{QStringLiteral("main/lgpasswd"), legacy}});
        QStringList notices;
        const auto restore = qScopeGuard([this] { m_platform.protectionAvailable = true; });
        m_platform.protectionAvailable = protection;
        {
            const UnwritableSettings readOnly(path(), unwritable == u"folder");
            Settings settings(m_dir.path(), m_platform);
            connect(&settings.passwords(), &SavedPasswords::notice, this,
                    [&notices](const QString &text) { notices << text; });
            settings.setDesktopSize(QSize(1440, 900));
            settings.load();
            QCOMPARE(settings.loginPassword(), QStringLiteral("pw"));
            // Every write of a secret is checked: a new password serves this run from memory.
            QVERIFY(!settings.set<Field::mailPassword>(QStringLiteral("mail-pw")));
            settings.load();
            QCOMPARE(settings.mailPassword(), QStringLiteral("mail-pw"));
        }
        // What is on disk (this process's settings objects may still hold the change they could not write).
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        file.close();
        QVERIFY2(onDisk.contains(QByteArray("lgpasswd=\"").append(legacy.toLatin1()).append('"')), onDisk.constData());
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QStringLiteral("可读")) &&
                     notices.first().contains(QLatin1String(SettingsFile::kFileName)),
                 qPrintable(notices.first()));

        // The next start, in a program folder that holds that file and can write it.
        m_platform.protectionAvailable = true;
        QTemporaryDir nextHome;
        QVERIFY(QFile::copy(path(), nextHome.filePath(QLatin1String(SettingsFile::kFileName))));
        Settings next(nextHome.path(), m_platform);
        QSignalSpy nextNotices(&next.passwords(), &SavedPasswords::notice);
        next.setDesktopSize(QSize(1440, 900));
        next.load();
        QCOMPARE(next.loginPassword(), QStringLiteral("pw"));
        QCOMPARE(nextNotices.size(), 0);
        QFile nextFile(next.filePath());
        QVERIFY(nextFile.open(QIODevice::ReadOnly));
        QVERIFY(!nextFile.readAll().contains(legacy.toLatin1()));
        const QString stored =
            QSettings(next.filePath(), QSettings::IniFormat).value(QStringLiteral("main/lgpasswd")).toString();
        QCOMPARE(m_platform.unprotectSecret(QByteArray::fromBase64(stored.toLatin1())),
                 std::optional(QByteArray("pw")));
    }

    // The settings dialog takes a limit's range from the list, by the limit's field.
    void rangeFoundByField_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ranged");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("page limit") << Field::randomPageLimit << QStringLiteral("zhi/pagelimit") << true << 1 << 600;
        QTest::newRow("logins per hour") << Field::randomLoginsPerHour << QStringLiteral("zhi/loginsperhour") << true
                                         << 0 << 60;
        QTest::newRow("not ranged") << Field::showRandomTab << QStringLiteral("show/showzhi") << false << 0 << 0;
    }
    void rangeFoundByField()
    {
        QFETCH(Field, field);
        QFETCH(QString, key);
        QFETCH(bool, ranged);
        QFETCH(int, low);
        QFETCH(int, high);
        QCOMPARE(Settings::key(field), key);
        const std::optional<SettingsRange> range = Settings::range(field);
        QCOMPARE(range.has_value(), ranged);
        if (range) {
            QCOMPARE(range->low, low);
            QCOMPARE(range->high, high);
        }
    }

    void catalogueAddressFollowsTrialCentre()
    {
        const auto settings = readWith({{QStringLiteral("main/shouurl"),
                                         QStringLiteral("http://127.0.0.1:8123/list.htm#!/search/?tab=2&page=1")}});
        QCOMPARE(settings->catalogueAddress(),
                 QStringLiteral("http://127.0.0.1:8123/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100"
                                "#!/search/?o_cat_id=100&page=1&tab=0&anchor=true"));
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"

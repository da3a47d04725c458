#include "ConfigSnapshot.h"

#include "core/CConfig.h"
#include "platform/fake/FakePlatform.h"
#include "web/PageRecognition.h"

#include <QSettings>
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
using FieldValue = std::function<QVariant()>;
Q_DECLARE_METATYPE(FieldValue)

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

// The settings file: key table defaults, position groups, indexed lists and protected passwords.
class TestConfig : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakePlatform m_platform;
    // Each test reads settings into the process-wide fields; they go back when it ends.
    std::optional<ConfigSnapshot> m_settings;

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
    std::unique_ptr<CConfig> readWith(const QMap<QString, QVariant> &values, QSize desk = QSize(1440, 900))
    {
        writeFile(values);
        auto config = std::make_unique<CConfig>(m_dir.path(), m_platform);
        config->setDesktopSize(desk);
        CConfig::ms_title.clear();
        config->readAll();
        return config;
    }

    // The field after reading a file that holds stored under key, or nothing when stored is invalid.
    int readStored(const QString &key, const QVariant &stored, const int &field)
    {
        Values values;
        if (stored.isValid())
            values.insert(key, stored);
        readWith(values);
        return field;
    }

private slots:
    void init() { m_settings.emplace(); }
    void cleanup() { m_settings.reset(); }

    void emptyFileGivesDefaults()
    {
        auto config = readWith({});
        QVERIFY(config->fileExists());
        QCOMPARE(CConfig::ms_showzhi, 0);
        QCOMPARE(CConfig::ms_showdaili, 0);
        QCOMPARE(CConfig::ms_title, QStringLiteral("QuillfinchV5.4.2"));
        QCOMPARE(CConfig::ms_qq, CConfig::kServiceContact);
        QCOMPARE(CConfig::ms_waitwin, 6);
        QCOMPARE(CConfig::ms_showcursor, 0);
        QCOMPARE(CConfig::ms_shendiff, 1000);
        QCOMPARE(CConfig::ms_autologin, 0);
        QCOMPARE(CConfig::ms_lguser, QString());
        QCOMPARE(CConfig::ms_lgpasswd, QString());
        QCOMPARE(CConfig::ms_renew, 0);
        QCOMPARE(CConfig::ms_mailSave, 1);
        QCOMPARE(CConfig::ms_mailClickNum, 0);
        QVERIFY(!CConfig::ms_mailClickDate.isValid());
        QCOMPARE(CConfig::ms_tmallPrefix, QStringLiteral("http://detail.tmall.com/item.htm"));
        QCOMPARE(CConfig::ms_taobaoPrefix, QStringLiteral("http://item.taobao.com/item.htm"));
        QCOMPARE(CConfig::ms_mailSmtp163, QStringLiteral("smtp.163.com:465"));
        QVERIFY(CConfig::ms_lurl.endsWith(QLatin1String("/member/login.jhtml")));
        QVERIFY(CConfig::ms_lurl.startsWith(QLatin1String("https://")));
        QVERIFY(CConfig::ms_shouurl.contains(QLatin1String("/list.htm")));
        QVERIFY(CConfig::ms_shouurl.endsWith(QLatin1String("#!/search/?tab=2&page=1")));
        QVERIFY(CConfig::ms_mourl.contains(QLatin1String("spm=a1z0i.1000799.0.0.B5l0GI&catid=100")));
        QVERIFY(
            CConfig::ms_mourl.endsWith(QLatin1String("#!/search/?o_cat_id=%speid%&page=%pageid%&tab=0&anchor=true")));
        QVERIFY(CConfig::ms_speciesList.isEmpty());
        QVERIFY(CConfig::ms_deidList.isEmpty());
    }

    // A file as stored by earlier versions: each key into its own field, on a 1440 × 900 desktop.
    void everyKeyReadsIntoItsField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<FieldValue>("field");
        QTest::addColumn<QVariant>("expected");
        const auto row = [](const char *key, const QVariant &stored, const QVariant &expected,
                            const FieldValue &field) {
            QTest::newRow(key) << QString::fromLatin1(key) << stored << field << expected;
        };
        const auto base64 = [](const char *text) { return QString::fromLatin1(QByteArray(text).toBase64()); };
        const auto text = [](const char *value) { return QVariant(QString::fromUtf8(value)); };
        row("show/showzhi", "1", 1, [] { return QVariant(CConfig::ms_showzhi); });
        row("show/qq", base64("12345"), text("12345"), [] { return QVariant(CConfig::ms_qq); });
        row("show/url", "http://a.test/", text("http://a.test/"), [] { return QVariant(CConfig::ms_url); });
        row("show/title", "T", text("T"), [] { return QVariant(CConfig::ms_title); });
        row("show/showdaili", "1", 1, [] { return QVariant(CConfig::ms_showdaili); });
        row("main/waitwin", "9", 9, [] { return QVariant(CConfig::ms_waitwin); });
        row("main/showcursor", "1", 1, [] { return QVariant(CConfig::ms_showcursor); });
        row("postion1440900/main_x", "11", 11, [] { return QVariant(CConfig::ms_main_x); });
        row("postion1440900/main_y", "12", 12, [] { return QVariant(CConfig::ms_main_y); });
        row("postion1440900/tibtn_x", "13", 13, [] { return QVariant(CConfig::ms_tibtn_x); });
        row("postion1440900/tibtn_y", "14", 14, [] { return QVariant(CConfig::ms_tibtn_y); });
        row("postion1440900/ticlose_x", "15", 15, [] { return QVariant(CConfig::ms_ticlose_x); });
        row("postion1440900/ticlose_y", "16", 16, [] { return QVariant(CConfig::ms_ticlose_y); });
        row("postion1440900/zhi_x", "17", 17, [] { return QVariant(CConfig::ms_zhi_x); });
        row("postion1440900/zhi_y", "18", 18, [] { return QVariant(CConfig::ms_zhi_y); });
        row("postion1440900/zhi_w", "19", 19, [] { return QVariant(CConfig::ms_zhi_w); });
        row("postion1440900/zhi_h", "20", 20, [] { return QVariant(CConfig::ms_zhi_h); });
        row("postion1440900/zhi_scrolly", "21", 21, [] { return QVariant(CConfig::ms_zhiScrollY); });
        row("mail/address", base64("me@163.com"), text("me@163.com"), [] { return QVariant(CConfig::ms_mailAddress); });
        row("mail/save", "0", 0, [] { return QVariant(CConfig::ms_mailSave); });
        row("mail/clicknum", "3", 3, [] { return QVariant(CConfig::ms_mailClickNum); });
        row("mail/clickdate", QDate(2026, 1, 2), QDate(2026, 1, 2), [] { return QVariant(CConfig::ms_mailClickDate); });
        row("mail/domain163", "a.test", text("a.test"), [] { return QVariant(CConfig::ms_mailDomain163); });
        row("mail/domainqq", "b.test", text("b.test"), [] { return QVariant(CConfig::ms_mailDomainQq); });
        row("mail/domain126", "c.test", text("c.test"), [] { return QVariant(CConfig::ms_mailDomain126); });
        row("mail/smtp163", "smtp.a.test:25", text("smtp.a.test:25"), [] { return QVariant(CConfig::ms_mailSmtp163); });
        row("mail/smtpqq", "smtp.b.test:25", text("smtp.b.test:25"), [] { return QVariant(CConfig::ms_mailSmtpQq); });
        row("mail/smtp126", "smtp.c.test:25", text("smtp.c.test:25"), [] { return QVariant(CConfig::ms_mailSmtp126); });
        row("mail/collect", "<x@a.test>", text("<x@a.test>"), [] { return QVariant(CConfig::ms_mailCollect); });
        row("mail/helpurl", "http://a.test/help", text("http://a.test/help"),
            [] { return QVariant(CConfig::ms_mailHelpUrl); });
        row("mail/homeurl", "http://a.test/home", text("http://a.test/home"),
            [] { return QVariant(CConfig::ms_mailHomeUrl); });
        row("main/shendiff", "500", 500, [] { return QVariant(CConfig::ms_shendiff); });
        row("main/autologin", "1", 1, [] { return QVariant(CConfig::ms_autologin); });
        row("main/lguser", base64("buyer"), text("buyer"), [] { return QVariant(CConfig::ms_lguser); });
        row("main/shouurl", "http://a.test/list.htm", text("http://a.test/list.htm"),
            [] { return QVariant(CConfig::ms_shouurl); });
        row("main/lurl", "http://a.test/login", text("http://a.test/login"), [] { return QVariant(CConfig::ms_lurl); });
        row("main/mourl", "http://a.test/%speid%/%pageid%", text("http://a.test/%speid%/%pageid%"),
            [] { return QVariant(CConfig::ms_mourl); });
        row("main/renew", "0", 0, [] { return QVariant(CConfig::ms_renew); });
        row("main/tmallprefix", "http://a.test/t", text("http://a.test/t"),
            [] { return QVariant(CConfig::ms_tmallPrefix); });
        row("main/taobaoprefix", "http://a.test/i", text("http://a.test/i"),
            [] { return QVariant(CConfig::ms_taobaoPrefix); });
        row("main/timelimit", "45", 45, [] { return QVariant(CConfig::ms_timeLimit); });
        row("main/challengemarks", "访问受限", text("访问受限"), [] { return QVariant(CConfig::ms_challengeMarks); });
        row("zhi/daylimit", "2", 2, [] { return QVariant(CConfig::ms_zhiDayLimit); });
        row("zhi/pagelimit", "61", 61, [] { return QVariant(CConfig::ms_zhiPageLimit); });
        row("zhi/retryfirst", "11", 11, [] { return QVariant(CConfig::ms_zhiRetryFirst); });
        row("zhi/retrymax", "301", 301, [] { return QVariant(CConfig::ms_zhiRetryMax); });
        row("zhi/clicklimit", "16", 16, [] { return QVariant(CConfig::ms_zhiClickLimit); });
        row("zhi/loginsperhour", "4", 4, [] { return QVariant(CConfig::ms_zhiLoginsPerHour); });
        row("zhi/gridpausems", "2500", 2500, [] { return QVariant(CConfig::ms_zhiGridPauseMs); });
        row("zhi/backpausems", "1500", 1500, [] { return QVariant(CConfig::ms_zhiBackPauseMs); });
        row("species/typename0", "女装&16", QStringList{QStringLiteral("女装&16")},
            [] { return QVariant(CConfig::ms_speciesList); });
        row("deid/id0", "16", QStringList{QStringLiteral("16")}, [] { return QVariant(CConfig::ms_deidList); });
    }
    void everyKeyReadsIntoItsField()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(FieldValue, field);
        QFETCH(QVariant, expected);
        readWith({{key, stored}});
        QCOMPARE(field(), expected);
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
        readWith({}, desk);
        const QList<int> actual{CConfig::ms_main_x,  CConfig::ms_main_y,    CConfig::ms_tibtn_x,
                                CConfig::ms_tibtn_y, CConfig::ms_ticlose_x, CConfig::ms_ticlose_y,
                                CConfig::ms_zhi_x,   CConfig::ms_zhi_y,     CConfig::ms_zhi_w,
                                CConfig::ms_zhi_h,   CConfig::ms_zhiScrollY};
        QCOMPARE(actual, expected);
        QCOMPARE(CConfig::ms_deskWidth, desk.width());
        QCOMPARE(CConfig::ms_deskHeight, desk.height());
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
        auto config = readWith(file, first);
        config->setDesktopSize(second);
        config->readPositions();

        const QList<int> actual{CConfig::ms_main_x,         CConfig::ms_main_y,        CConfig::ms_tibtn_x,
                                CConfig::ms_tibtn_y,        CConfig::ms_ticlose_x,     CConfig::ms_ticlose_y,
                                CConfig::ms_zhi_x,          CConfig::ms_zhi_y,         CConfig::ms_zhi_w,
                                CConfig::ms_zhi_h,          CConfig::ms_mainDefault_x, CConfig::ms_mainDefault_y,
                                CConfig::ms_tibtnDefault_x, CConfig::ms_tibtnDefault_y};
        QCOMPARE(actual, expected);
        QCOMPARE(QSize(CConfig::ms_deskWidth, CConfig::ms_deskHeight), second);
        // What the settings dialog stores is held on the new desktop too.
        QCOMPARE(CConfig::clampToDesktop(QPoint(5000, -5)), QPoint(second.width() - 1, 0));
    }

    void positionsFromOwnGroupOnly()
    {
        readWith({{QStringLiteral("postion1366768/main_x"), 11},
                  {QStringLiteral("postion1366768/ticlose_y"), 22},
                  {QStringLiteral("postion1440900/main_x"), 99}},
                 QSize(1366, 768));
        QCOMPARE(CConfig::ms_main_x, 11);
        QCOMPARE(CConfig::ms_ticlose_y, 22);
        QCOMPARE(CConfig::ms_ticlose_x, 884);
    }

    void valuesThatAreNotNumbersReadAsZero()
    {
        readWith({{QStringLiteral("main/shendiff"), QStringLiteral("")},
                  {QStringLiteral("postion1440900/main_x"), QStringLiteral("12px")}});
        QCOMPARE(CConfig::ms_shendiff, 0);
        QCOMPARE(CConfig::ms_main_x, 0);
    }

    // Counts, sizes and positions are held to a sane range when read, on a 1440 × 900 desktop.
    void valuesAreHeldInRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("value");
        const auto row = [](const char *name, const char *key, const QVariant &stored, int value) {
            QTest::newRow(name) << QString::fromLatin1(key) << stored << value;
        };
        row("threshold in range", "main/shendiff", QStringLiteral("500"), 500);
        row("negative threshold", "main/shendiff", QStringLiteral("-1"), 0);
        row("threshold too large for an int", "main/shendiff", QStringLiteral("99999999999"),
            std::numeric_limits<int>::max());
        row("wait in range", "main/waitwin", QStringLiteral("30"), 30);
        row("no wait", "main/waitwin", QStringLiteral("0"), 1);
        row("negative wait", "main/waitwin", QStringLiteral("-3"), 1);
        row("wait of a minute and one second", "main/waitwin", QStringLiteral("61"), 60);
        row("endless wait", "main/waitwin", QStringLiteral("99999999999"), 60);
        row("wait that is no number", "main/waitwin", QStringLiteral("abc"), 1);
        row("negative count", "mail/clicknum", QStringLiteral("-4"), 0);
        row("apply x left of the desktop", "postion1440900/main_x", QStringLiteral("-10"), 0);
        row("apply x right of the desktop", "postion1440900/main_x", QStringLiteral("5000"), 1439);
        row("apply y below the desktop", "postion1440900/main_y", QStringLiteral("900"), 899);
        row("apply y on the desktop", "postion1440900/main_y", QStringLiteral("899"), 899);
        row("submit y above the desktop", "postion1440900/tibtn_y", QStringLiteral("-1"), 0);
        row("close x far off", "postion1440900/ticlose_x", QStringLiteral("100000"), 1439);
        row("start x left of the desktop", "postion1440900/zhi_x", QStringLiteral("-5"), 0);
        row("area wider than the desktop", "postion1440900/zhi_w", QStringLiteral("5000"), 1440);
        row("area of negative width", "postion1440900/zhi_w", QStringLiteral("-5"), 0);
        row("area taller than the desktop", "postion1440900/zhi_h", QStringLiteral("99999"), 900);
        row("negative scroll", "postion1440900/zhi_scrolly", QStringLiteral("-1"), 0);
        row("scroll far down", "postion1440900/zhi_scrolly", QStringLiteral("1000000000"), 100000);
    }
    void valuesAreHeldInRange()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(int, value);
        const QHash<QString, const int *> fields{
            {QStringLiteral("main/shendiff"), &CConfig::ms_shendiff},
            {QStringLiteral("main/waitwin"), &CConfig::ms_waitwin},
            {QStringLiteral("mail/clicknum"), &CConfig::ms_mailClickNum},
            {QStringLiteral("postion1440900/main_x"), &CConfig::ms_main_x},
            {QStringLiteral("postion1440900/main_y"), &CConfig::ms_main_y},
            {QStringLiteral("postion1440900/tibtn_y"), &CConfig::ms_tibtn_y},
            {QStringLiteral("postion1440900/ticlose_x"), &CConfig::ms_ticlose_x},
            {QStringLiteral("postion1440900/zhi_x"), &CConfig::ms_zhi_x},
            {QStringLiteral("postion1440900/zhi_w"), &CConfig::ms_zhi_w},
            {QStringLiteral("postion1440900/zhi_h"), &CConfig::ms_zhi_h},
            {QStringLiteral("postion1440900/zhi_scrolly"), &CConfig::ms_zhiScrollY}};
        QVERIFY(fields.contains(key));
        QCOMPARE(readStored(key, stored, *fields.value(key)), value);
    }

    void timeLimitIsClamped_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("seconds");
        QTest::newRow("absent") << QVariant() << 30;
        QTest::newRow("in range") << QVariant(QStringLiteral("45")) << 45;
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << 1;
        QTest::newRow("negative") << QVariant(QStringLiteral("-5")) << 1;
        QTest::newRow("above the range") << QVariant(QStringLiteral("601")) << 600;
        QTest::newRow("overflows an int") << QVariant(QStringLiteral("99999999999")) << 600;
        QTest::newRow("overflows when made milliseconds") << QVariant(QStringLiteral("2147484")) << 600;
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 1;
    }
    void timeLimitIsClamped()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, seconds);
        QCOMPARE(readStored(QStringLiteral("main/timelimit"), stored, CConfig::ms_timeLimit), seconds);
    }

    void dayLimitIsNeverNegative_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("limit");
        QTest::newRow("absent: no cap") << QVariant() << 0;
        QTest::newRow("a cap") << QVariant(QStringLiteral("2")) << 2;
        QTest::newRow("negative") << QVariant(QStringLiteral("-3")) << 0;
        QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << 0;
    }
    void dayLimitIsNeverNegative()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, limit);
        QCOMPARE(readStored(QStringLiteral("zhi/daylimit"), stored, CConfig::ms_zhiDayLimit), limit);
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
        readWith(values);
        QCOMPARE(CConfig::ms_autologin, value);
        QCOMPARE(CConfig::ms_lguser, QStringLiteral("alice"));
    }

    void challengeMarks()
    {
        // The default knows the usual slider panel and nothing of the pages a run expects.
        readWith({});
        const QStringList marks = CConfig::ms_challengeMarks.split(u'|');
        QVERIFY(marks.size() >= 4 && marks.size() <= 6);
        QVERIFY(PageRecognition::isChallengePage(QStringLiteral("<span>请按住滑块，拖动到最右边</span>")));
        for (const QString &page : {QStringLiteral("我的收货地址"), QStringLiteral("正在进行 近期预告 试用报告"),
                                    QStringLiteral("\"second\">免费提供 所有会员都可以免费申请 请输入短信验证码")})
            QVERIFY2(!PageRecognition::isChallengePage(page), qPrintable(page));

        // An empty value turns the check off.
        readWith({{QStringLiteral("main/challengemarks"), QString()}});
        QVERIFY(CConfig::ms_challengeMarks.isEmpty());
        QVERIFY(!PageRecognition::isChallengePage(QStringLiteral("请按住滑块")));
        readWith({{QStringLiteral("main/challengemarks"), QStringLiteral("访问受限|请稍后")}});
        QVERIFY(PageRecognition::isChallengePage(QStringLiteral("<h1>访问受限</h1>")));
    }

    void base64Texts()
    {
        readWith(
            {{QStringLiteral("main/lguser"), QString::fromLatin1(QStringLiteral("试用\"达人&").toUtf8().toBase64())},
             {QStringLiteral("mail/address"), QString::fromLatin1(QByteArray("me@163.com").toBase64())},
             {QStringLiteral("show/qq"), QStringLiteral("!!not base64!!")}});
        QCOMPARE(CConfig::ms_lguser, QStringLiteral("试用\"达人&"));
        QCOMPARE(CConfig::ms_mailAddress, QStringLiteral("me@163.com"));
        // Invalid Base64 decodes to whatever the decoder makes of it; it never fails.
        QVERIFY(!CConfig::ms_qq.isEmpty());
    }

    void titleIsReadOncePerRun()
    {
        auto config = readWith({{QStringLiteral("show/title"), QStringLiteral("First")}});
        QCOMPARE(CConfig::ms_title, QStringLiteral("First"));
        config->writeValue(QStringLiteral("show/title"), QStringLiteral("Second"));
        config->readAll();
        QCOMPARE(CConfig::ms_title, QStringLiteral("First"));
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
        readWith(keys);
        QCOMPARE(CConfig::ms_deidList, expected);
    }

    void writeAndRemoveGroup()
    {
        auto config = readWith({{QStringLiteral("species/typename0"), QStringLiteral("女装&16")}});
        QCOMPARE(CConfig::ms_speciesList, QStringList{QStringLiteral("女装&16")});
        config->writeValue(QStringLiteral("deid/id0"), QStringLiteral("16"));
        config->writeValue(QStringLiteral("deid/id1"), QStringLiteral("30"));
        config->readAll();
        QCOMPARE(CConfig::ms_deidList, (QStringList{QStringLiteral("16"), QStringLiteral("30")}));
        config->removeGroup(QStringLiteral("deid"));
        config->readAll();
        QVERIFY(CConfig::ms_deidList.isEmpty());
        QCOMPARE(CConfig::ms_speciesList.size(), 1);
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
        auto config = readWith({{QStringLiteral("main/lgpasswd"), QString::fromLatin1(password.toUtf8().toBase64())}});
        QCOMPARE(CConfig::ms_lgpasswd, password);

        // Saved again, it is stored protected, never as the plain Base64.
        QVERIFY(config->writeProtectedValue(QStringLiteral("main/lgpasswd"), password));
        QSettings settings(path(), QSettings::IniFormat);
        const QString stored = settings.value(QStringLiteral("main/lgpasswd")).toString();
        QVERIFY(stored != QString::fromLatin1(password.toUtf8().toBase64()));
        QVERIFY(!QByteArray::fromBase64(stored.toLatin1()).contains(password.toUtf8()));
        config->readAll();
        QCOMPARE(CConfig::ms_lgpasswd, password);
    }

    void passwordNotStoredWithoutProtection()
    {
        auto config = readWith({});
        m_platform.protectionAvailable = false;
        QVERIFY(!config->writeProtectedValue(QStringLiteral("mail/passwd"), QStringLiteral("pw")));
        m_platform.protectionAvailable = true;
        QSettings settings(path(), QSettings::IniFormat);
        QVERIFY(!settings.contains(QStringLiteral("mail/passwd")));
    }

    void legacyPasswordThatCannotBeProtectedLeavesTheFile()
    {
        QStringList notices;
        CConfig::setPasswordNoticeHandler([&notices](const QString &text) { notices << text; });
        m_platform.protectionAvailable = false;
        auto config = readWith({{QStringLiteral("mail/passwd"), QString::fromLatin1(QByteArray("pw").toBase64())}});
        config->readAll();
        m_platform.protectionAvailable = true;
        CConfig::setPasswordNoticeHandler({});

        // Still usable in this run, but no longer readable in the file; the user hears it once.
        QCOMPARE(CConfig::ms_mailPasswd, QStringLiteral("pw"));
        QCOMPARE(QSettings(path(), QSettings::IniFormat).value(QStringLiteral("mail/passwd")).toString(), QString());
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().contains(QStringLiteral("有奖参与")));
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
        CConfig::setPasswordNoticeHandler([&notices](const QString &text) { notices << text; });
        const auto restore = qScopeGuard([this] {
            CConfig::setPasswordNoticeHandler({});
            m_platform.protectionAvailable = true;
        });
        m_platform.protectionAvailable = protection;
        {
            const UnwritableSettings readOnly(path(), unwritable == u"folder");
            CConfig config(m_dir.path(), m_platform);
            config.setDesktopSize(QSize(1440, 900));
            config.readAll();
            QCOMPARE(CConfig::ms_lgpasswd, QStringLiteral("pw"));
            // Every write of a secret is checked: a new password serves this run from memory.
            QVERIFY(!config.writeProtectedValue(QStringLiteral("mail/passwd"), QStringLiteral("mail-pw")));
            config.readAll();
            QCOMPARE(CConfig::ms_mailPasswd, QStringLiteral("mail-pw"));
        }
        // What is on disk (this process's settings objects may still hold the change they could not write).
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        file.close();
        QVERIFY2(onDisk.contains(QByteArray("lgpasswd=\"").append(legacy.toLatin1()).append('"')), onDisk.constData());
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QStringLiteral("可读")) &&
                     notices.first().contains(QLatin1String(CConfig::kFileName)),
                 qPrintable(notices.first()));

        // The next start, in a program folder that holds that file and can write it.
        notices.clear();
        m_platform.protectionAvailable = true;
        QTemporaryDir nextHome;
        QVERIFY(QFile::copy(path(), nextHome.filePath(QLatin1String(CConfig::kFileName))));
        CConfig next(nextHome.path(), m_platform);
        next.setDesktopSize(QSize(1440, 900));
        next.readAll();
        QCOMPARE(CConfig::ms_lgpasswd, QStringLiteral("pw"));
        QCOMPARE(notices, QStringList());
        QFile nextFile(next.filePath());
        QVERIFY(nextFile.open(QIODevice::ReadOnly));
        QVERIFY(!nextFile.readAll().contains(legacy.toLatin1()));
        const QString stored =
            QSettings(next.filePath(), QSettings::IniFormat).value(QStringLiteral("main/lgpasswd")).toString();
        QCOMPARE(m_platform.unprotectSecret(QByteArray::fromBase64(stored.toLatin1())),
                 std::optional(QByteArray("pw")));
    }

    // The settings dialog takes a limit's key and range from the list, by the limit's field.
    void rangedSettingFoundByField_data()
    {
        QTest::addColumn<int *>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("page limit") << &CConfig::ms_zhiPageLimit << QStringLiteral("zhi/pagelimit") << 1 << 600;
        QTest::newRow("logins per hour") << &CConfig::ms_zhiLoginsPerHour << QStringLiteral("zhi/loginsperhour") << 0
                                         << 60;
        QTest::newRow("not ranged") << &CConfig::ms_showzhi << QString() << 0 << 0;
        QTest::newRow("not a setting") << static_cast<int *>(nullptr) << QString() << 0 << 0;
    }
    void rangedSettingFoundByField()
    {
        QFETCH(int *, field);
        QFETCH(QString, key);
        QFETCH(int, low);
        QFETCH(int, high);
        const std::optional<CConfig::RangedSetting> setting = CConfig::rangedSetting(field);
        QCOMPARE(setting.has_value(), !key.isEmpty());
        if (setting) {
            QCOMPARE(setting->key, key);
            QCOMPARE(setting->range.low, low);
            QCOMPARE(setting->range.high, high);
        }
    }

    void catalogueAddressFollowsTrialCentre()
    {
        CConfig::ms_shouurl = QStringLiteral("http://127.0.0.1:8123/list.htm#!/search/?tab=2&page=1");
        QCOMPARE(CConfig::catalogueAddress(),
                 QStringLiteral("http://127.0.0.1:8123/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100"
                                "#!/search/?o_cat_id=100&page=1&tab=0&anchor=true"));
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"

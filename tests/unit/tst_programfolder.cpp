#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

int modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Where the files live: portable in one folder, or installed in the user's config and data folders with the
// shipped files beside the executable's folder.
class TestProgramFolder : public QObject
{
    Q_OBJECT

private:
    // A root like an unpacked package: root/bin (the executable's folder) and root/share/quillfinch.
    QTemporaryDir m_root;
    QTemporaryDir m_user; // stands in for the user's home
    QString bin() const { return m_root.filePath(QStringLiteral("bin")); }
    QString shared() const { return m_root.filePath(QStringLiteral("share/quillfinch")); }
    QString userConfig() const { return m_user.filePath(QStringLiteral("config/QuillfinchS")); }
    QString userData() const { return m_user.filePath(QStringLiteral("data/QuillfinchS")); }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_user.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_user.filePath(QStringLiteral("data"))));
        writeFile(shared() + QStringLiteral("/cxauto.xdv"), "[main]\nwaitwin=6\n");
        writeFile(shared() + QStringLiteral("/geans.xde"), "shipped page");
    }

    void init()
    {
        QDir(bin()).removeRecursively();
        QVERIFY(QDir().mkpath(bin()));
        QDir(m_user.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_user.path()));
    }

    void cleanup() { QFile::setPermissions(bin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    void choose_data()
    {
        QTest::addColumn<bool>("homeGiven");
        QTest::addColumn<bool>("settingsBesideExecutable");
        QTest::addColumn<bool>("executableFolderWritable");
        QTest::addColumn<bool>("portable");
        QTest::newRow("--home") << true << false << true << true;
        QTest::newRow("--home beats a portable executable folder") << true << true << true << true;
        QTest::newRow("executable folder with settings (build tree)") << false << true << true << true;
        QTest::newRow("executable folder without settings (package)") << false << false << true << false;
        QTest::newRow("read-only executable folder with settings") << false << true << false << false;
    }
    void choose()
    {
        QFETCH(bool, homeGiven);
        QFETCH(bool, settingsBesideExecutable);
        QFETCH(bool, executableFolderWritable);
        QFETCH(bool, portable);
        if (!executableFolderWritable && ::geteuid() == 0)
            QSKIP("root may write into any folder");
        QTemporaryDir home;
        if (settingsBesideExecutable)
            writeFile(bin() + QStringLiteral("/cxauto.xdv"), "[main]\n");
        if (!executableFolderWritable)
            QVERIFY(QFile::setPermissions(bin(), QFile::ReadOwner | QFile::ExeOwner));

        ProgramFolder::choose(homeGiven ? home.path() : QString(), bin());

        const QString folder = homeGiven ? home.path() : bin();
        QCOMPARE(ProgramFolder::mode(), portable ? ProgramFolder::Mode::Portable : ProgramFolder::Mode::Installed);
        QCOMPARE(ProgramFolder::settingsFolder(), portable ? folder : userConfig());
        QCOMPARE(ProgramFolder::dataFolder(), portable ? folder : userData());
        QCOMPARE(ProgramFolder::settingsFile(QStringLiteral("cxauto.xdv")),
                 (portable ? folder : userConfig()) + QStringLiteral("/cxauto.xdv"));
        QCOMPARE(ProgramFolder::dataFile(QStringLiteral("image")),
                 (portable ? folder : userData()) + QStringLiteral("/image"));
        // No portable copy of the decoding page here: the shipped one is found from the executable's folder.
        QCOMPARE(ProgramFolder::shippedFile(QStringLiteral("geans.xde")), shared() + QStringLiteral("/geans.xde"));
    }

    // A portable folder's own copy of a shipped file wins; an installed program reads only the shipped one.
    void portableCopyOfShippedFileWins()
    {
        writeFile(bin() + QStringLiteral("/cxauto.xdv"), "[main]\n");
        writeFile(bin() + QStringLiteral("/geans.xde"), "own page");
        ProgramFolder::choose(QString(), bin());
        QCOMPARE(ProgramFolder::shippedFile(QStringLiteral("geans.xde")), bin() + QStringLiteral("/geans.xde"));
    }

    void firstStartCopiesDefaultsPrivately()
    {
        const mode_t oldMask = ::umask(002);
        ProgramFolder::choose(QString(), bin());
        const bool prepared = ProgramFolder::prepare();
        ::umask(oldMask);
        QVERIFY(prepared);

        QFile settings(userConfig() + QStringLiteral("/cxauto.xdv"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), QByteArray("[main]\nwaitwin=6\n"));
        QCOMPARE(modeOf(settings.fileName()), 0600);
        QCOMPARE(modeOf(userConfig()), 0700);
        QCOMPARE(modeOf(userData()), 0700);
        // The decoding page is read where it was shipped, never copied.
        QVERIFY(!QFile::exists(userConfig() + QStringLiteral("/geans.xde")));
        QVERIFY(!QFile::exists(userData() + QStringLiteral("/geans.xde")));
    }

    void existingSettingsAreNeverReplaced()
    {
        writeFile(userConfig() + QStringLiteral("/cxauto.xdv"), "[show]\ntitle=mine\n");
        ProgramFolder::choose(QString(), bin());
        QVERIFY(ProgramFolder::prepare());
        QFile settings(userConfig() + QStringLiteral("/cxauto.xdv"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), QByteArray("[show]\ntitle=mine\n"));
    }

    // Portable: the folder is the user's choice and must already hold the settings; nothing is made or copied.
    void portableFolderIsLeftAlone()
    {
        QTemporaryDir home;
        ProgramFolder::choose(home.path(), bin());
        QVERIFY(ProgramFolder::prepare());
        QVERIFY(QDir(home.path()).isEmpty());
        QVERIFY(!QFile::exists(userConfig()));
    }

    // A user config folder that cannot be made (a file stands in its way) is reported, not ignored.
    void unmakeableFolderIsReported()
    {
        writeFile(m_user.filePath(QStringLiteral("config")), "not a folder");
        ProgramFolder::choose(QString(), bin());
        QString why;
        QVERIFY(!ProgramFolder::prepare(&why));
        QVERIFY2(why.contains(userConfig()), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"

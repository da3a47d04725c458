#include "core/SavedPasswords.h"
#include "core/Settings.h"
#include "platform/PrivateFiles.h"
#include "platform/x11/SecretBox.h"
#include "platform/x11/UnixFolder.h"
#include "platform/x11/X11Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
secretbox::Bytes bytes(const QByteArray &data)
{
    return secretbox::Bytes(data.begin(), data.end());
}

int fileMode(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}
} // namespace

// Secret protection and program-folder access on Unix.
class TestUnixPlatform : public QObject
{
    Q_OBJECT

private slots:
    void secretRoundTripAndKeyFile()
    {
        QTemporaryDir dir;
        const std::string key = dir.filePath(QStringLiteral("cfg/QuillfinchS/secret.key")).toStdString();
        secretbox::Bytes blob;
        QVERIFY(secretbox::protect(key, bytes("密码 secret"), blob));
        QCOMPARE(blob.front(), std::uint8_t(1));
        QVERIFY(QByteArray(reinterpret_cast<const char *>(blob.data()), blob.size()).indexOf("secret") < 0);
        secretbox::Bytes plain;
        QVERIFY(secretbox::unprotect(key, blob, plain));
        QCOMPARE(plain, bytes("密码 secret"));

        struct stat info
        {
        };
        QCOMPARE(::stat(key.c_str(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);

        // Two protections of one text differ (fresh nonce) and both open.
        secretbox::Bytes again;
        QVERIFY(secretbox::protect(key, bytes("密码 secret"), again));
        QVERIFY(again != blob);
        QVERIFY(secretbox::unprotect(key, again, plain));
        // Written through a temporary file that does not stay behind.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("cfg/QuillfinchS"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("secret.key")});
    }

    // A key file in every state it can be found in: whether the password sealed under the key before still opens,
    // whether saving works, whether the user is told (once), and what became of the file.
    void keyFileStates_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("opens");   // the password stored before is read back
        QTest::addColumn<bool>("canSave"); // a new password is stored protected
        QTest::addColumn<bool>("told");
        QTest::addColumn<QString>("fileAfter"); // "new", "kept" (same bytes, modes as they were) or "kept 0600"
        QTest::newRow("missing: made on first save") << "missing" << false << true << false << "new";
        QTest::newRow("loose modes: tightened and kept") << "0644" << true << true << false << "kept 0600";
        QTest::newRow("group may read: tightened and kept") << "0640" << true << true << false << "kept 0600";
        QTest::newRow("short") << "short" << false << false << true << "kept";
        QTest::newRow("empty") << "empty" << false << false << true << "kept";
        QTest::newRow("too long") << "long" << false << false << true << "kept";
        QTest::newRow("another user's") << "foreign" << false << false << true << "kept";
        QTest::newRow("a link to a good key") << "link" << false << false << true << "kept";
    }
    void keyFileStates()
    {
        QFETCH(QString, state);
        QFETCH(bool, opens);
        QFETCH(bool, canSave);
        QFETCH(bool, told);
        QFETCH(QString, fileAfter);
        const QString pw = QStringLiteral("s3cret-密码");
        if (state == u"foreign" && ::geteuid() != 0)
            QSKIP("only root can hand a file to another user");

        QTemporaryDir home;
        QTemporaryDir config;
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const auto restoreConfigHome = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });
        X11Platform platform;
        const QString keyPath = X11Platform::secretKeyPath();
        const QByteArray keyFile = QFile::encodeName(keyPath);
        const QString settingsPath = home.filePath(QStringLiteral("cxauto.xdv"));
        const QByteArray blob = platform.protectSecret(pw.toUtf8()).value_or(QByteArray());
        QVERIFY(!blob.isEmpty());
        QSettings(settingsPath, QSettings::IniFormat)
            .setValue(QStringLiteral("main/lgpasswd"),
                      state == u"missing" ? QString() : QString::fromLatin1(blob.toBase64()));

        QFile key(keyPath);
        if (state == u"missing") {
            QVERIFY(key.remove());
        } else if (state.startsWith(u'0')) {
            QCOMPARE(::chmod(keyFile.constData(), state.toUInt(nullptr, 8)), 0);
        } else if (state == u"short" || state == u"empty") {
            QVERIFY(key.resize(state == u"short" ? 10 : 0));
        } else if (state == u"long") {
            QVERIFY(key.open(QIODevice::Append));
            QCOMPARE(key.write("k"), 1);
            key.close();
        } else if (state == u"foreign") {
            QCOMPARE(::chown(keyFile.constData(), 4242, 4242), 0);
        } else if (state == u"link") {
            const QString real = config.filePath(QStringLiteral("elsewhere.key"));
            QVERIFY(QFile::rename(keyPath, real));
            QVERIFY(QFile::link(real, keyPath));
        }
        QFile before(keyPath);
        const QByteArray keyBefore = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
        before.close();
        const int modeBefore = fileMode(keyPath);

        QStringList notices;
        Settings cfg(home.path(), platform);
        connect(&cfg.passwords(), &SavedPasswords::notice, this, [&notices](const QString &text) { notices << text; });
        cfg.setDesktopSize(QSize(1440, 900));
        cfg.load();
        QCOMPARE(cfg.loginPassword(), opens ? pw : QString());
        QCOMPARE(cfg.set<Settings::Field::mailPassword>(QStringLiteral("new")), canSave);
        cfg.load();
        cfg.passwords().disconnect(this);
        // Told once, with the file to restore or remove.
        QCOMPARE(notices.size(), told ? 1 : 0);
        if (told)
            QVERIFY2(notices.first().contains(keyPath) && notices.first().contains(QStringLiteral("删除")),
                     qPrintable(notices.first()));

        Settings nextStart(home.path(), platform);
        nextStart.setDesktopSize(QSize(1440, 900));
        nextStart.load();
        QCOMPARE(nextStart.mailPassword(), canSave ? QStringLiteral("new") : QString());

        QFile after(keyPath);
        QVERIFY(after.open(QIODevice::ReadOnly));
        if (fileAfter == u"new") {
            QCOMPARE(after.size(), 32);
            QCOMPARE(fileMode(keyPath), 0600);
        } else {
            QCOMPARE(after.readAll(), keyBefore);
            QCOMPARE(fileMode(keyPath), fileAfter == u"kept" ? modeBefore : 0600);
        }
        QCOMPARE(QFileInfo(keyPath).isSymLink(), state == u"link");
    }

    // Two processes starting at once: the key installed first wins and the other reads it back, never replacing it.
    void keyMadeMeanwhileWins_data()
    {
        QTest::addColumn<bool>("madeMeanwhile");
        QTest::newRow("no key yet") << false;
        QTest::newRow("another process made one a moment earlier") << true;
    }
    void keyMadeMeanwhileWins()
    {
        QFETCH(bool, madeMeanwhile);
        QTemporaryDir dir;
        const std::string keyPath = dir.filePath(QStringLiteral("QuillfinchS/secret.key")).toStdString();
        secretbox::Bytes earlier;
        if (madeMeanwhile)
            QVERIFY(secretbox::protect(keyPath, bytes("pw"), earlier));
        QFile file(QString::fromStdString(keyPath));
        const QByteArray winner = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();

        secretbox::Bytes key;
        QCOMPARE(secretbox::installKey(keyPath, key), secretbox::KeyState::Usable);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray inForce = file.readAll();
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(key.data()), qsizetype(key.size())), inForce);
        QCOMPARE(inForce.size(), 32);
        if (madeMeanwhile) {
            QCOMPARE(inForce, winner);
            secretbox::Bytes plain;
            QVERIFY(secretbox::unprotect(keyPath, earlier, plain));
        }
        QCOMPARE(fileMode(QString::fromStdString(keyPath)), 0600);
        // No temporary file stays behind.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("QuillfinchS"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("secret.key")});
    }

    void keyThatIsALinkIsRefused()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("elsewhere"));
        secretbox::Bytes blob;
        QVERIFY(secretbox::protect(target.toStdString(), bytes("pw"), blob));
        const QString keyPath = dir.filePath(QStringLiteral("secret.key"));
        QVERIFY(QFile::link(target, keyPath));
        secretbox::Bytes plain;
        QVERIFY(!secretbox::unprotect(keyPath.toStdString(), blob, plain));
        QVERIFY(!secretbox::protect(keyPath.toStdString(), bytes("pw"), blob));
        QVERIFY(QFileInfo(keyPath).isSymLink());
    }

    // What a stored password turns into with the real protection: the password used and what the file holds after.
    void storedPasswords_data()
    {
        QTest::addColumn<QString>("stored"); // how the value in the file was made
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("fileAfter"); // "protected", "unchanged" or "empty"
        QTest::addColumn<bool>("told");
        const QString pw = QStringLiteral("s3cret-密码");
        QTest::newRow("none") << QStringLiteral("none") << QString() << QStringLiteral("empty") << false;
        QTest::newRow("legacy plain Base64") << QStringLiteral("legacy") << pw << QStringLiteral("protected") << false;
        QTest::newRow("protected") << QStringLiteral("protected") << pw << QStringLiteral("unchanged") << false;
        QTest::newRow("damaged") << QStringLiteral("damaged") << QString() << QStringLiteral("unchanged") << true;
        QTest::newRow("cut short") << QStringLiteral("cut") << QString() << QStringLiteral("unchanged") << true;
        QTest::newRow("not Base64") << QStringLiteral("garbage") << QString() << QStringLiteral("unchanged") << true;
        QTest::newRow("under a lost key")
            << QStringLiteral("lostkey") << QString() << QStringLiteral("unchanged") << true;
        QTest::newRow("under an emptied key")
            << QStringLiteral("emptykey") << QString() << QStringLiteral("unchanged") << true;
    }
    void storedPasswords()
    {
        QFETCH(QString, stored);
        QFETCH(QString, used);
        QFETCH(QString, fileAfter);
        QFETCH(bool, told);
        const QString pw = QStringLiteral("s3cret-密码");

        QTemporaryDir home;
        QTemporaryDir config;
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        X11Platform platform;
        const QString settingsPath = home.filePath(QStringLiteral("cxauto.xdv"));
        QString value;
        if (stored == QLatin1String("legacy"))
            value = QString::fromLatin1(pw.toUtf8().toBase64());
        else if (stored == QLatin1String("garbage"))
            value = QStringLiteral("%%not*base64%%");
        else if (stored != QLatin1String("none")) {
            QByteArray blob = platform.protectSecret(pw.toUtf8()).value_or(QByteArray());
            QVERIFY(!blob.isEmpty());
            if (stored == QLatin1String("damaged"))
                blob[blob.size() - 1] = char(blob.at(blob.size() - 1) ^ 1);
            else if (stored == QLatin1String("cut"))
                blob.chop(8);
            else if (stored == QLatin1String("lostkey"))
                QVERIFY(QFile::remove(X11Platform::secretKeyPath()));
            else if (stored == QLatin1String("emptykey"))
                QVERIFY(QFile(X11Platform::secretKeyPath()).resize(0));
            value = QString::fromLatin1(blob.toBase64());
        }
        {
            QSettings settings(settingsPath, QSettings::IniFormat);
            if (!value.isEmpty())
                settings.setValue(QStringLiteral("main/lgpasswd"), value);
            settings.setValue(QStringLiteral("main/autologin"), 1);
        }

        QStringList notices;
        Settings cfg(home.path(), platform);
        connect(&cfg.passwords(), &SavedPasswords::notice, this, [&notices](const QString &text) { notices << text; });
        cfg.setDesktopSize(QSize(1440, 900));
        cfg.load();
        QCOMPARE(cfg.loginPassword(), used);
        cfg.load(); // told once, not on every read
        cfg.passwords().disconnect(this);
        QCOMPARE(notices.size(), told ? 1 : 0);
        if (told)
            QVERIFY(notices.first().contains(QStringLiteral("功能设置")));

        const QString after =
            QSettings(settingsPath, QSettings::IniFormat).value(QStringLiteral("main/lgpasswd")).toString();
        QFile file(settingsPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains(pw.toUtf8().toBase64()));
        if (fileAfter == QLatin1String("empty"))
            QCOMPARE(after, QString());
        else if (fileAfter == QLatin1String("unchanged"))
            QCOMPARE(after, value);
        else
            QCOMPARE(platform.unprotectSecret(QByteArray::fromBase64(after.toLatin1())).value_or(QByteArray()),
                     pw.toUtf8());
        qputenv("XDG_CONFIG_HOME", configHome);
    }

    void blobsThatDoNotOpen_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("tampered") << QStringLiteral("tampered");
        QTest::newRow("other user's key") << QStringLiteral("otherkey");
        QTest::newRow("legacy plain text") << QStringLiteral("plain");
        QTest::newRow("empty") << QStringLiteral("empty");
        QTest::newRow("key of the wrong size") << QStringLiteral("shortkey");
    }
    void blobsThatDoNotOpen()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        const std::string key = dir.filePath(QStringLiteral("secret.key")).toStdString();
        secretbox::Bytes blob;
        QVERIFY(secretbox::protect(key, bytes("pw"), blob));
        std::string openKey = key;
        if (what == QLatin1String("tampered"))
            blob.back() ^= 1;
        else if (what == QLatin1String("otherkey")) {
            openKey = dir.filePath(QStringLiteral("other.key")).toStdString();
            secretbox::Bytes other;
            QVERIFY(secretbox::protect(openKey, bytes("x"), other));
        } else if (what == QLatin1String("plain"))
            blob = bytes("\x01 an old password stored as plain base64 text");
        else if (what == QLatin1String("empty"))
            blob.clear();
        else if (what == QLatin1String("shortkey"))
            QVERIFY(QFile(QString::fromStdString(key)).resize(16));
        secretbox::Bytes plain;
        QVERIFY(!secretbox::unprotect(openKey, blob, plain));
        QVERIFY(plain.empty());
    }

    // Under a umask that lets the group write, what the program creates is still its user's alone.
    void privateFilesWhateverTheUmask_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("existedLoose");
        QTest::newRow("new folder") << true << false;
        QTest::newRow("folder made by an older version") << true << true;
        QTest::newRow("new file") << false << false;
        QTest::newRow("file made by an older version") << false << true;
    }
    void privateFilesWhateverTheUmask()
    {
        QFETCH(bool, folder);
        QFETCH(bool, existedLoose);
        const mode_t oldMask = ::umask(002);
        QTemporaryDir dir;
        const QString path = dir.filePath(folder ? QStringLiteral("a/image") : QStringLiteral("MailLog.txt"));
        if (existedLoose) {
            if (folder)
                QVERIFY(QDir().mkpath(path));
            else
                QVERIFY(QFile(path).open(QIODevice::WriteOnly));
            QCOMPARE(::chmod(path.toLocal8Bit().constData(), folder ? 0775 : 0664), 0);
        }
        if (folder) {
            QVERIFY(PrivateFiles::makeFolder(path));
        } else {
            QFile file(path);
            QVERIFY(PrivateFiles::open(file, QIODevice::WriteOnly | QIODevice::Append));
            QCOMPARE(file.write("x"), 1);
        }
        ::umask(oldMask);
        QCOMPARE(fileMode(path), folder ? 0700 : 0600);
    }

    void folderAccessForOwnerOnly()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(folder.toLocal8Bit().constData(), 0555) == 0);
        QVERIFY(unixfolder::ensureWritableForCurrentUser(folder.toStdString()));
        struct stat info
        {
        };
        QCOMPARE(::stat(folder.toLocal8Bit().constData(), &info), 0);
        // Never writable for the group or others.
        QCOMPARE(int(info.st_mode & 022), 0);
        QVERIFY(!unixfolder::ensureWritableForCurrentUser(dir.filePath(QStringLiteral("missing")).toStdString()));
    }
};

QTEST_GUILESS_MAIN(TestUnixPlatform)
#include "tst_unixplatform.moc"

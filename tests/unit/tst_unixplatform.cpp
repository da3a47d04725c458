#include "core/CConfig.h"
#include "platform/PrivateFiles.h"
#include "platform/x11/SecretBox.h"
#include "platform/x11/UnixFolder.h"
#include "platform/x11/X11Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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

    void unusableKeyFileIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::newRow("empty") << QByteArray() << 0600;
        QTest::newRow("short") << QByteArray(10, 'k') << 0600;
        QTest::newRow("readable by others") << QByteArray(32, 'k') << 0644;
    }
    void unusableKeyFileIsReplaced()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString keyPath = dir.filePath(QStringLiteral("secret.key"));
        QFile keyFile(keyPath);
        QVERIFY(keyFile.open(QIODevice::WriteOnly));
        keyFile.write(content);
        keyFile.close();
        QCOMPARE(::chmod(keyPath.toLocal8Bit().constData(), mode_t(mode)), 0);

        // Nothing opens under it, but saving works again at once, under a fresh private key.
        secretbox::Bytes plain;
        QVERIFY(!secretbox::unprotect(keyPath.toStdString(), bytes(QByteArray(60, '\x01')), plain));
        secretbox::Bytes blob;
        QVERIFY(secretbox::protect(keyPath.toStdString(), bytes("pw"), blob));
        QVERIFY(secretbox::unprotect(keyPath.toStdString(), blob, plain));
        QCOMPARE(plain, bytes("pw"));
        QCOMPARE(QFileInfo(keyPath).size(), 32);
        QCOMPARE(fileMode(keyPath), 0600);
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
        CConfig::setPasswordNoticeHandler([&notices](const QString &text) { notices << text; });
        CConfig cfg(home.path(), platform);
        cfg.setDesktopSize(QSize(1440, 900));
        cfg.readAll();
        QCOMPARE(CConfig::ms_lgpasswd, used);
        cfg.readAll(); // told once, not on every read
        CConfig::setPasswordNoticeHandler({});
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
        QTest::newRow("key readable by others") << QStringLiteral("loosekey");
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
        else if (what == QLatin1String("loosekey"))
            ::chmod(key.c_str(), 0644);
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

#include "platform/x11/SecretBox.h"
#include "platform/x11/UnixFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
secretbox::Bytes bytes(const QByteArray &data)
{
    return secretbox::Bytes(data.begin(), data.end());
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

#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The single-instance lock on Unix: one holder at a time, and without a runtime folder a folder of the user's own.
class TestInstanceLock : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    int modeOf(const QString &path)
    {
        struct stat info
        {
        };
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    }

private slots:
    void init()
    {
        // Each case picks its own folders.
        for (const char *name : {"QUILLFINCH_LOCK_DIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
            qunsetenv(name);
    }

    void oneHolderAtATime()
    {
        qputenv("QUILLFINCH_LOCK_DIR", QFile::encodeName(m_dir.path()));
        {
            InstanceLock first("quillfinch-test");
            InstanceLock second("quillfinch-test");
            QVERIFY(first.tryAcquire());
            QVERIFY(!second.tryAcquire());
            QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("quillfinch-test.lock"))));
        }
        InstanceLock afterwards("quillfinch-test");
        QVERIFY(afterwards.tryAcquire());
    }

    void folderOfItsOwn_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("lockFolder");
        QTest::addColumn<bool>("acquired");
        QTest::newRow("runtime folder") << QStringLiteral("run") << QString() << QStringLiteral("run") << true;
        QTest::newRow("no runtime folder: made private")
            << QString() << QString() << QStringLiteral("cache/QuillfinchS") << true;
        QTest::newRow("no runtime folder: an open folder of ours is tightened")
            << QString() << QStringLiteral("open") << QStringLiteral("cache/QuillfinchS") << true;
        QTest::newRow("no runtime folder: a link in its place is refused")
            << QString() << QStringLiteral("link") << QString() << false;
        QTest::newRow("no runtime folder: another user's folder is refused")
            << QString() << QStringLiteral("foreign") << QString() << false;
    }
    void folderOfItsOwn()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, before);
        QFETCH(QString, lockFolder);
        QFETCH(bool, acquired);
        QTemporaryDir dir;
        const QString cache = dir.filePath(QStringLiteral("cache"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        if (!runtime.isEmpty()) {
            QVERIFY(QDir().mkpath(dir.filePath(runtime)));
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(runtime)));
        }
        const QString own = cache + QStringLiteral("/QuillfinchS");
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        if (before == u"open") {
            QVERIFY(QDir().mkpath(own));
            QVERIFY(::chmod(QFile::encodeName(own).constData(), 0777) == 0);
        } else if (before == u"link") {
            QVERIFY(QDir().mkpath(cache) && QDir().mkpath(elsewhere));
            QVERIFY(QFile::link(elsewhere, own));
        } else if (before == u"foreign") {
            if (::geteuid() != 0)
                QSKIP("only root can hand a folder to another user");
            QVERIFY(QDir().mkpath(own));
            QVERIFY(::chown(QFile::encodeName(own).constData(), 4242, 4242) == 0);
        }

        InstanceLock lock("quillfinch");
        QCOMPARE(lock.tryAcquire(), acquired);
        if (acquired) {
            QVERIFY(QFile::exists(dir.filePath(lockFolder) + QStringLiteral("/quillfinch.lock")));
            if (runtime.isEmpty())
                QCOMPARE(modeOf(own), 0700);
        }
        // Nothing lands in a folder that is not ours.
        QVERIFY(!QFile::exists(elsewhere + QStringLiteral("/quillfinch.lock")));
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"

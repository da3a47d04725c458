#include "platform/LibraryFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kNullLibrary = QStringLiteral(QF_BIN_DIR "/libgsourc_null.so");
}

// The page-source library is opened once, checked on the open file and loaded from it.
class TestLibraryFile : public QObject
{
    Q_OBJECT

private slots:
    void refused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("missing");
        QTest::newRow("a link to a good library") << QStringLiteral("link") << QStringLiteral("not a regular file");
        QTest::newRow("a pipe (no wait for a writer)")
            << QStringLiteral("pipe") << QStringLiteral("not a regular file");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("not a regular file");
        QTest::newRow("writable by the group")
            << QStringLiteral("0660") << QStringLiteral("writable by group or others");
        QTest::newRow("writable by others") << QStringLiteral("0602") << QStringLiteral("writable by group or others");
        QTest::newRow("in a folder others may write")
            << QStringLiteral("0777 folder") << QStringLiteral("folder writable by group or others");
        QTest::newRow("in a folder the group may write")
            << QStringLiteral("0770 folder") << QStringLiteral("folder writable by group or others");
        QTest::newRow("another user's file") << QStringLiteral("foreign") << QStringLiteral("owned by another user");
    }
    void refused()
    {
        QFETCH(QString, what);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("libgsourc.so"));
        const QByteArray native = QFile::encodeName(path);
        if (what == u"link") {
            const QString real = dir.filePath(QStringLiteral("real.so"));
            QVERIFY(QFile::copy(kNullLibrary, real));
            QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
            QVERIFY(QFile::link(real, path));
        } else if (what == u"pipe") {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (what == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (what != u"missing") {
            QVERIFY(QFile::copy(kNullLibrary, path));
            QCOMPARE(::chmod(native.constData(), 0600), 0);
            if (what == u"0660" || what == u"0602")
                QCOMPARE(::chmod(native.constData(), what.toUInt(nullptr, 8)), 0);
            else if (what.endsWith(u" folder"))
                QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), what.left(4).toUInt(nullptr, 8)), 0);
            else if (what == u"foreign") {
                if (::geteuid() != 0)
                    QSKIP("only root can hand a file to another user");
                QCOMPARE(::chown(native.constData(), 4242, 4242), 0);
            }
        }
        std::string reason;
        QVERIFY(!libraryfile::check(native.toStdString(), reason));
        QCOMPARE(QString::fromStdString(reason), why);
        reason.clear();
        QVERIFY(!libraryfile::load(native.toStdString(), reason));
        QCOMPARE(QString::fromStdString(reason), why);
    }

    void loadsTheCheckedFile()
    {
        QTemporaryDir dir;
        const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("libgsourc.so"))).toStdString();
        QFile garbage(QString::fromStdString(path));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a library");
        garbage.close();
        std::string why;
        QVERIFY(libraryfile::check(path, why));
        QVERIFY(!libraryfile::load(path, why));
        QCOMPARE(why, std::string("not a library"));

        QVERIFY(QFile::remove(garbage.fileName()));
        QVERIFY(QFile::copy(kNullLibrary, garbage.fileName()));
        QVERIFY(QFile::setPermissions(garbage.fileName(), QFile::ReadOwner | QFile::WriteOwner));
        why.clear();
        void *library = libraryfile::load(path, why);
        QVERIFY2(library, why.c_str());
        using GetSource = const char *(*)(const char *);
        const auto getSource = reinterpret_cast<GetSource>(libraryfile::symbol(library, "get_source"));
        QVERIFY(getSource);
        QCOMPARE(getSource("http://127.0.0.2/item.htm"), nullptr);
        QVERIFY(!libraryfile::symbol(library, "no_such_function"));
        // Once loaded, the path gives that library for the run.
        QCOMPARE(libraryfile::load(path, why), library);
    }

    void fileNameOfThisSystem() { QCOMPARE(libraryfile::fileName("gsourc"), std::string("libgsourc.so")); }
};

QTEST_GUILESS_MAIN(TestLibraryFile)
#include "tst_libraryfile.moc"

#include "app/SceneGraphChoice.h"

#include <QTest>

// When the web views are composed in software: only when the GPU is off anyway, and never against the user's own
// choice of scene graph.
class TestSceneGraphChoice : public QObject
{
    Q_OBJECT

private slots:
    void softwareWanted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("chromiumFlags");
        QTest::addColumn<bool>("glForcedSoftware");
        QTest::addColumn<bool>("backendNamed");
        QTest::addColumn<bool>("software");
        const QStringList plain{QStringLiteral("quillfinch")};
        const QStringList withSwitch{QStringLiteral("quillfinch"), QStringLiteral("--disable-gpu")};
        QTest::newRow("nothing said") << plain << QByteArray() << false << false << false;
        QTest::newRow("engine switch") << plain << QByteArray("--disable-gpu --no-sandbox") << false << false << true;
        QTest::newRow("switch among others, extra blanks")
            << plain << QByteArray("  --no-sandbox   --disable-gpu ") << false << false << true;
        QTest::newRow("a longer switch is another one")
            << plain << QByteArray("--disable-gpu-compositing") << false << false << false;
        QTest::newRow("program argument") << withSwitch << QByteArray() << false << false << true;
        QTest::newRow("OpenGL forced into software") << plain << QByteArray() << true << false << true;
        QTest::newRow("user named a scene graph")
            << withSwitch << QByteArray("--disable-gpu") << true << true << false;
    }

    void softwareWanted()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, chromiumFlags);
        QFETCH(bool, glForcedSoftware);
        QFETCH(bool, backendNamed);
        QFETCH(bool, software);
        QCOMPARE(SceneGraphChoice::softwareWanted(arguments, chromiumFlags, glForcedSoftware, backendNamed), software);
    }
};

QTEST_GUILESS_MAIN(TestSceneGraphChoice)
#include "tst_scenegraphchoice.moc"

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
        QTest::addColumn<QByteArray>("chromiumFlags");
        QTest::addColumn<bool>("glForcedSoftware");
        QTest::addColumn<bool>("backendNamed");
        QTest::addColumn<bool>("software");
        QTest::newRow("nothing said") << QByteArray() << false << false << false;
        QTest::newRow("engine switch") << QByteArray("--disable-gpu --no-sandbox") << false << false << true;
        QTest::newRow("switch among others, extra blanks")
            << QByteArray("  --no-sandbox   --disable-gpu ") << false << false << true;
        QTest::newRow("a longer switch is another one")
            << QByteArray("--disable-gpu-compositing") << false << false << false;
        QTest::newRow("OpenGL forced into software") << QByteArray() << true << false << true;
        QTest::newRow("user named a scene graph") << QByteArray("--disable-gpu") << true << true << false;
    }

    void softwareWanted()
    {
        QFETCH(QByteArray, chromiumFlags);
        QFETCH(bool, glForcedSoftware);
        QFETCH(bool, backendNamed);
        QFETCH(bool, software);
        QCOMPARE(SceneGraphChoice::softwareWanted(chromiumFlags, glForcedSoftware, backendNamed), software);
    }
};

QTEST_GUILESS_MAIN(TestSceneGraphChoice)
#include "tst_scenegraphchoice.moc"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "EndsWithTest.h"
#include "XdoTool.h"

namespace {

// The window's rectangle on the screen, as the window manager placed it.
QRect geometryOf(const QString &window)
{
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QMap<QString, int> values;
    for (const QString &line : shell.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1).toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

void clickAt(const QPoint &point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

// The program as a user sees it: the window fills the screen, the tool bar opens dialogs that do not block
// it, and the title bar's close button ends the program cleanly whatever is open.
class TestUiWindow : public QObject
{
    Q_OBJECT

private slots:
    void closeButtonEndsTheProgram_data()
    {
        QTest::addColumn<QStringList>("open"); // tool bar captions clicked before closing
        QTest::newRow("nothing open") << QStringList{};
        QTest::newRow("settings and about open") << QStringList{QStringLiteral("set"), QStringLiteral("about")};
        QTest::newRow("two settings dialogs") << QStringList{QStringLiteral("set"), QStringLiteral("set")};
    }
    void closeButtonEndsTheProgram()
    {
        QFETCH(QStringList, open);
        QTemporaryDir home;
        QTemporaryDir appData;
        QTemporaryDir lockDir;
        QVERIFY(QFile::copy(QStringLiteral(QF_SOURCE_DIR "/resources/cxauto.xdv"),
                            home.filePath(QStringLiteral("cxauto.xdv"))));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("APPDATA"), appData.path());
        env.insert(QStringLiteral("QUILLFINCH_LOCK_DIR"), lockDir.path());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        endWithTest(program);
        program.start(QStringLiteral(QF_BIN_DIR "/quillfinch"), {QStringLiteral("--home"), home.path()});

        const QString title = QStringLiteral("QuillfinchV5.4.2");
        QStringList windows;
        QTRY_VERIFY_WITH_TIMEOUT(!(windows = windowsTitled(title)).isEmpty(), 60000);
        QRect window;
        QTRY_VERIFY_WITH_TIMEOUT((window = geometryOf(windows.first())).width() > 1000, 10000);

        // Tool bar buttons are 70 pixels high below the 20-pixel title bar; "set" is the second of five, "about" the
        // last, after the statistics.
        for (const QString &which : open) {
            const int index = which == QLatin1String("set") ? 1 : 4;
            const QStringList before =
                windowsTitled(which == QLatin1String("set") ? QStringLiteral("功能设置") : QStringLiteral("关于软件"));
            // Each button is about 70 pixels wide, the first one centred near x = 32.
            clickAt(window.topLeft() + QPoint(32 + 70 * index, 45));
            QTRY_VERIFY_WITH_TIMEOUT(
                windowsTitled(which == QLatin1String("set") ? QStringLiteral("功能设置") : QStringLiteral("关于软件"))
                        .size() == before.size() + 1,
                10000);
        }

        // The close button: the last 47 pixels before the 5-pixel right margin, on the title bar.
        clickAt(window.topLeft() + QPoint(window.width() - 5 - 23, 10));
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(TestUiWindow)
#include "tst_ui_window.moc"

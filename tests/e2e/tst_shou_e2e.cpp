#include "TrialSimProcess.h"

#include "persistence/CResultDatabase.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "XdoTool.h"

#include <memory>

namespace {

const QString kTitle = QStringLiteral("QuillfinchV5.4.2");
const QString kAccount = QStringLiteral("qfdemo");
const QRgb kTabButtonGreen = qRgb(110, 190, 10);
const QRgb kTabButtonHover = qRgb(140, 220, 35);
const QRgb kApplyOrange = qRgb(255, 80, 0);

void clickAt(const QPoint &point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

void keys(const QStringList &names)
{
    for (const QString &name : names) {
        xdotool({QStringLiteral("key"), name});
        QTest::qWait(300);
    }
}

QImage screenImage()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the pixels of any of the colours inside the area.
QRect boxOf(const QImage &image, const QList<QRgb> &colours, const QRect &area)
{
    QRect box;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (colours.contains(image.pixel(x, y) | 0xff000000u))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The view offset the demo calibrates with, as scripts/run states it.
QPoint demoViewOffset()
{
    QFile script(QStringLiteral(QF_SOURCE_DIR "/scripts/run"));
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(script.readAll());
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("\\bview_x=(\\d+)")).match(text);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("\\bview_y=(\\d+)")).match(text);
    if (!x.hasMatch() || !y.hasMatch())
        return {};
    return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
}

struct Row
{
    QString title;
    QString address;
    QString account;
    QString state;
};

} // namespace

// The program as a user starts it (--home with a folder the simulator wrote, automatic login on): it logs in,
// the user opens trial pages through the search dialog and presses F2, the worker clicks the simulator's real
// buttons, and the results reach the simulator, the log's counter lines and the database.
class TestShouE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void applyWithF2_data();
    void applyWithF2();
    void miscalibratedPositionFails();
    void syncListGoesOnPastAnAppliedPage();

private:
    // One run of the program against a fresh simulator and folder.
    struct Run
    {
        ~Run()
        {
            if (QTest::currentTestFailed()) {
                QDirIterator files(home.path(), {QStringLiteral("*.log")}, QDir::Files);
                while (files.hasNext()) {
                    QFile file(files.next());
                    if (file.open(QIODevice::ReadOnly))
                        qWarning().noquote() << "program log:\n" << QString::fromUtf8(file.readAll()).right(6000);
                }
            }
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(10000);
            }
        }
        QTemporaryDir home;
        QTemporaryDir appData;
        QTemporaryDir lockDir;
        std::unique_ptr<TrialSimProcess> sim;
        QProcess program;
        QJsonArray trials;
    };

    bool prepare(Run &run, int clickMode, const QPoint &applyAt = {});
    bool startProgram(Run &run);
    QString log(const Run &run) const;
    int logCount(const Run &run, const QString &text) const { return log(run).count(text); }
    QJsonObject trialIn(const Run &run, const QString &state, int skip = 0) const;
    bool openAddress(Run &run, const QString &address);
    void pressF2();
    bool closeProgram(Run &run);
    QList<Row> rows(const Run &run);

    QJsonObject m_layout;
    QPoint m_viewOffset;
};

void TestShouE2e::initTestCase()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen.width() < 1300 || screen.height() < 845)
        QFAIL("the display must be at least 1300 x 845");
    m_viewOffset = demoViewOffset();
    QVERIFY2(!m_viewOffset.isNull(), "scripts/run names no view offset");
}

bool TestShouE2e::prepare(Run &run, int clickMode, const QPoint &applyAt)
{
    const QString config = run.home.filePath(QStringLiteral("cxauto.xdv"));
    run.sim = std::make_unique<TrialSimProcess>(
        QStringList{QStringLiteral("--write-config"), config, QStringLiteral("--login-account"), kAccount});
    QString error;
    if (!run.sim->start(&error)) {
        qWarning() << error;
        return false;
    }
    m_layout = run.sim->json(QStringLiteral("/__sim/layout")).object();
    run.trials = run.sim->json(QStringLiteral("/__sim/trials")).array();

    // Calibrated as the demo does it: the view's offset plus the page coordinates.
    QSettings settings(config, QSettings::IniFormat);
    settings.setValue(QStringLiteral("main/showcursor"), clickMode);
    const QSize screen = QGuiApplication::primaryScreen()->virtualGeometry().size();
    settings.beginGroup(QStringLiteral("postion%1%2").arg(screen.width()).arg(screen.height()));
    const auto point = [this](const char *name) {
        const QJsonObject p = m_layout.value(QLatin1String(name)).toObject();
        return m_viewOffset + QPoint(p[u"x"].toInt(), p[u"y"].toInt());
    };
    const QPoint apply = applyAt.isNull() ? point("apply") : applyAt;
    settings.setValue(QStringLiteral("main_x"), apply.x());
    settings.setValue(QStringLiteral("main_y"), apply.y());
    settings.setValue(QStringLiteral("tibtn_x"), point("submit").x());
    settings.setValue(QStringLiteral("tibtn_y"), point("submit").y());
    settings.setValue(QStringLiteral("ticlose_x"), point("close").x());
    settings.setValue(QStringLiteral("ticlose_y"), point("close").y());
    settings.endGroup();
    settings.sync();

    QFile marker(run.home.filePath(QStringLiteral("debug")));
    marker.open(QIODevice::WriteOnly);
    return QFile::copy(QStringLiteral(QF_BIN_DIR "/geans.xde"), run.home.filePath(QStringLiteral("geans.xde")));
}

bool TestShouE2e::startProgram(Run &run)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), run.appData.path());
    env.insert(QStringLiteral("QUILLFINCH_LOCK_DIR"), run.lockDir.path());
    run.program.setProcessEnvironment(env);
    run.program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.program.setStandardOutputFile(QProcess::nullDevice());
    run.program.start(QStringLiteral(QF_BIN_DIR "/quillfinch"), {QStringLiteral("--home"), run.home.path()});
    if (!run.program.waitForStarted(10000))
        return false;
    // Logged in by itself, and the trial list loaded.
    return QTest::qWaitFor([&] { return log(run).contains(QStringLiteral("已经成功登录到淘宝")); }, 60000) &&
           QTest::qWaitFor([&] { return !windowsTitled(kTitle).isEmpty(); }, 10000);
}

QString TestShouE2e::log(const Run &run) const
{
    QString text;
    QDirIterator files(run.home.path(), {QStringLiteral("*.log")}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

QJsonObject TestShouE2e::trialIn(const Run &run, const QString &state, int skip) const
{
    for (const QJsonValue &t : run.trials) {
        const QJsonObject trial = t.toObject();
        // Plain item pages: found by the first fetch, whatever the seed.
        if (trial[u"state"].toString() != state ||
            (state == u"open" && trial[u"shape"].toString() != u"plain" && trial[u"shape"].toString() != u"nbsp"))
            continue;
        if (skip-- == 0)
            return trial;
    }
    return {};
}

// The user's way to an address: the search button, the address typed into its dialog, Return.
bool TestShouE2e::openAddress(Run &run, const QString &address)
{
    Q_UNUSED(run)
    // The tab's find button is the leftmost of its green buttons right above the view.
    const QRect buttons =
        boxOf(screenImage(), {kTabButtonGreen, kTabButtonHover}, QRect(0, m_viewOffset.y() - 60, 600, 60));
    if (buttons.isEmpty()) {
        qWarning() << "no tab buttons above the view";
        return false;
    }
    const QStringList before = windowsTitled(QStringLiteral("查找"));
    clickAt(QPoint(buttons.left() + 60, buttons.center().y()));
    QStringList dialogs;
    if (!QTest::qWaitFor([&] { return (dialogs = windowsTitled(QStringLiteral("查找"))).size() > before.size(); },
                         10000))
        return false;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialogs.last()});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), address});
    keys({QStringLiteral("Return")});
    return QTest::qWaitFor([&] { return windowsTitled(QStringLiteral("查找")).size() == before.size(); }, 10000);
}

void TestShouE2e::pressF2()
{
    const QStringList windows = windowsTitled(kTitle);
    if (!windows.isEmpty())
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windows.first()});
    keys({QStringLiteral("F2")});
}

// The title bar's close button, as the user ends the program.
bool TestShouE2e::closeProgram(Run &run)
{
    const QStringList windows = windowsTitled(kTitle);
    if (windows.isEmpty())
        return false;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windows.first()});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    clickAt(QPoint(screen.right() - 5 - 23, 10));
    return run.program.waitForFinished(30000) && run.program.exitStatus() == QProcess::NormalExit &&
           run.program.exitCode() == 0;
}

QList<Row> TestShouE2e::rows(const Run &run)
{
    QList<Row> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(run.appData.filePath(QStringLiteral("QuillfinchS/mlauicens.dll")));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("select mname,murl,muser,mstate from tbUser order by mid"), db);
            while (query.next())
                result.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                               query.value(3).toString()});
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return result;
}

void TestShouE2e::applyWithF2_data()
{
    QTest::addColumn<int>("clickMode");
    QTest::newRow("window messages") << 0;
    QTest::newRow("real pointer") << 1;
}

void TestShouE2e::applyWithF2()
{
    QFETCH(int, clickMode);
    Run run;
    QVERIFY(prepare(run, clickMode));
    QVERIFY(startProgram(run));
    const QJsonObject trial = trialIn(run, QStringLiteral("open"), clickMode);
    QVERIFY(!trial.isEmpty());

    // On the trial list the answer button is off: F2 does nothing.
    QTest::qWait(1500);
    pressF2();
    QTest::qWait(1500);
    QCOMPARE(logCount(run, QStringLiteral("准备开始写答案")), 0);

    QVERIFY(openAddress(run, trial[u"url"].toString()));
    QTRY_VERIFY_WITH_TIMEOUT(log(run).contains(QStringLiteral("答案是: \"") + trial[u"answer"].toString()), 30000);

    // The view sits where the demo's positions assume: the page's apply button is found on the screen there.
    const QJsonObject apply = m_layout[u"apply"].toObject();
    QTest::qWait(500);
    const QRect button = boxOf(screenImage(), {kApplyOrange}, QRect(0, m_viewOffset.y() + 300, 1440, 600));
    QVERIFY2(!button.isEmpty(), "the apply button is not on the screen");
    const QPoint measured = QPoint(button.left() + button.width() / 2, button.top() + button.height() / 2) -
                            QPoint(apply[u"x"].toInt(), apply[u"y"].toInt());
    QVERIFY2((measured - m_viewOffset).manhattanLength() <= 1,
             qPrintable(QStringLiteral("the view's offset is (%1, %2); scripts/run calibrates the demo with (%3, %4)")
                            .arg(measured.x())
                            .arg(measured.y())
                            .arg(m_viewOffset.x())
                            .arg(m_viewOffset.y())));

    pressF2();
    QTRY_VERIFY_WITH_TIMEOUT(log(run).contains(QStringLiteral("计数:")), 40000);
    QVERIFY(log(run).contains(QStringLiteral("成功次数:1 失败次数:0")));
    QCOMPARE(logCount(run, QStringLiteral("申请成功 \"")), 1);

    const QJsonArray applications = run.sim->json(QStringLiteral("/__sim/applications")).array();
    QCOMPARE(applications.size(), 1);
    QCOMPARE(applications[0][u"trial"].toInt(), trial[u"id"].toInt());
    QCOMPARE(applications[0][u"account"].toString(), kAccount);
    QCOMPARE(applications[0][u"answer"].toString(), trial[u"answer"].toString());
    QVERIFY(applications[0][u"accepted"].toBool());
    // No calibration warning after a success.
    QVERIFY(windowsTitled(QStringLiteral("功能设置")).isEmpty());

    QVERIFY(closeProgram(run));
    const QList<Row> written = rows(run);
    QCOMPARE(written.size(), 1);
    QCOMPARE(written[0].title, trial[u"title"].toString());
    QCOMPARE(written[0].address, trial[u"url"].toString());
    QCOMPARE(written[0].account, kAccount);
    QCOMPARE(written[0].state, QStringLiteral("申请成功"));
}

void TestShouE2e::miscalibratedPositionFails()
{
    Run run;
    // The apply position lies on the progress bar below the page: the click changes nothing.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QVERIFY(prepare(run, 0, QPoint(screen.width() / 2, screen.height() - 12)));
    QVERIFY(startProgram(run));
    const QJsonObject trial = trialIn(run, QStringLiteral("open"));
    QVERIFY(openAddress(run, trial[u"url"].toString()));
    QTRY_VERIFY_WITH_TIMEOUT(log(run).contains(QStringLiteral("答案是:")), 30000);

    pressF2();
    QTRY_VERIFY_WITH_TIMEOUT(log(run).contains(QStringLiteral("计数:")), 40000);
    const QString text = log(run);
    QVERIFY(text.contains(QStringLiteral("成功次数:0 失败次数:1")));
    QVERIFY(text.contains(QStringLiteral("您电脑分辨率不在软件支持范围内")));
    QVERIFY(text.contains(QStringLiteral("shenqsize pos is error")));
    QTRY_COMPARE_WITH_TIMEOUT(windowsTitled(QStringLiteral("功能设置")).size(), 1, 10000);
    QCOMPARE(run.sim->json(QStringLiteral("/__sim/applications")).array().size(), 0);

    // A second failure opens a second settings dialog.
    pressF2();
    QTRY_VERIFY_WITH_TIMEOUT(log(run).contains(QStringLiteral("成功次数:0 失败次数:2")), 40000);
    QTRY_COMPARE_WITH_TIMEOUT(windowsTitled(QStringLiteral("功能设置")).size(), 2, 10000);

    QVERIFY(closeProgram(run));
    const QList<Row> written = rows(run);
    QCOMPARE(written.size(), 2);
    QCOMPARE(written[0].state, QStringLiteral("申请失败"));
    QCOMPARE(written[0].address, trial[u"url"].toString());
}

void TestShouE2e::syncListGoesOnPastAnAppliedPage()
{
    Run run;
    QVERIFY(prepare(run, 0));
    const QJsonObject first = trialIn(run, QStringLiteral("open"), 0);
    const QJsonObject applied = trialIn(run, QStringLiteral("applied"));
    const QJsonObject third = trialIn(run, QStringLiteral("open"), 1);
    QVERIFY(!first.isEmpty() && !applied.isEmpty() && !third.isEmpty());
    // Yesterday's account applied for the three today; the program lists its records at start.
    QVERIFY(CResultDatabase::openDatabase(run.appData.path(), run.home.path()));
    for (const QJsonObject &t : {first, applied, third})
        QVERIFY(CResultDatabase::recordApplication(t[u"title"].toString(), t[u"url"].toString(),
                                                   QStringLiteral("elder"), QDate::currentDate(), 1));
    CResultDatabase::close();

    QVERIFY(startProgram(run));
    QTest::qWait(1500);
    // The sync tab: right of the selected (white) manual tab in the tab bar under the tool bar. Its account and
    // date boxes are at the top of the page, the sync button at the bottom left.
    const QImage screen = screenImage();
    const QRect tabColumn = boxOf(screen, {qRgb(255, 255, 255)}, QRect(5, 88, 1, m_viewOffset.y() - 100));
    QVERIFY(!tabColumn.isEmpty());
    const QRect tabRow = boxOf(screen, {qRgb(255, 255, 255)}, QRect(0, tabColumn.top() + 10, 700, 1));
    const QRect selectedTab(tabRow.left(), tabColumn.top(), tabRow.width(), tabColumn.height());
    clickAt(QPoint(selectedTab.right() + 60, selectedTab.center().y()));
    QTest::qWait(800);
    const int boxesY = selectedTab.bottom() + 22;
    for (const int x : {selectedTab.left() + 180, selectedTab.left() + 530}) {
        clickAt(QPoint(x, boxesY));
        QTest::qWait(700);
        keys({QStringLiteral("Down"), QStringLiteral("Return")});
        QTest::qWait(500);
    }
    clickAt(QPoint(selectedTab.left() + 240, screen.height() - 23));

    QTRY_VERIFY_WITH_TIMEOUT(logCount(run, QStringLiteral("计数:")) == 3, 120000);
    const QString text = log(run);
    QCOMPARE(logCount(run, QStringLiteral("同步的网址:")), 3);
    QVERIFY(text.contains(QStringLiteral("成功次数:1 失败次数:1")));
    QVERIFY(text.contains(QStringLiteral("成功次数:2 失败次数:1")));

    const QJsonArray applications = run.sim->json(QStringLiteral("/__sim/applications")).array();
    QCOMPARE(applications.size(), 2);
    QCOMPARE(applications[0][u"trial"].toInt(), first[u"id"].toInt());
    QCOMPARE(applications[1][u"trial"].toInt(), third[u"id"].toInt());
    QVERIFY(applications[0][u"accepted"].toBool());
    QVERIFY(applications[1][u"accepted"].toBool());
    QCOMPARE(applications[1][u"answer"].toString(), third[u"answer"].toString());

    QVERIFY(closeProgram(run));
    const QList<Row> written = rows(run);
    QCOMPARE(written.size(), 6);
    // The applied page's failure names that page, not the trial applied for before it.
    QCOMPARE(written[3].account, kAccount);
    QCOMPARE(written[3].address, first[u"url"].toString());
    QCOMPARE(written[3].state, QStringLiteral("申请成功"));
    QCOMPARE(written[4].address, applied[u"url"].toString());
    QCOMPARE(written[4].title, applied[u"title"].toString());
    QCOMPARE(written[4].state, QStringLiteral("申请失败"));
    QCOMPARE(written[5].address, third[u"url"].toString());
    QCOMPARE(written[5].state, QStringLiteral("申请成功"));
}

QTEST_MAIN(TestShouE2e)
#include "tst_shou_e2e.moc"

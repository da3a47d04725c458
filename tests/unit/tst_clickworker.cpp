#include "LogCapture.h"
#include "WorkerFixture.h"

#include "automation/ClickWorker.h"
#include "core/ProgramFolder.h"
#include "platform/fake/FakePlatform.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace {

const QPoint kApply(100, 100);
const QPoint kSubmit(200, 200);
const QPoint kClose(300, 300);
const QString kOwnExe = QStringLiteral("tst_clickworker");
const QString kTitle = QStringLiteral("QuillfinchTest");

// A small picture; with a noisy block its PNG is several kilobytes larger than the plain one.
QImage screenImage(int noisyBlocks)
{
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(Qt::white);
    QRandomGenerator random(7);
    for (int block = 0; block < noisyBlocks; ++block)
        for (int y = 32 * block; y < 32 * block + 32; ++y)
            for (int x = 0; x < 96; ++x)
                image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// The size of the picture as a PNG, as any PNG writer at its default level makes it: what the worker is to measure.
int pngSize(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return int(png.size());
}

// The PNG sizes of the plain picture and of the one with a noisy block.
std::pair<int, int> plainAndNoisySizes()
{
    return {pngSize(screenImage(0)), pngSize(screenImage(1))};
}

// A screen that answers clicks like the trial page: the apply button opens the form, the form's submit
// button shows the success notice, the close position hides it again.
class ReactiveScreen : public FakePlatform
{
public:
    enum Stage
    {
        Page,
        Form,
        Notice
    };

    QImage grabScreenRegion(const QRect &region) override
    {
        FakePlatform::grabScreenRegion(region); // recorded only
        if (stage == Form && m_formHidden > 0) {
            --m_formHidden;
            return screenImage(Page);
        }
        return screenImage(stage);
    }
    QString foregroundProcessName() override
    {
        ++frontChecks;
        return inFront ? kOwnExe : QStringLiteral("other-program");
    }
    QString foregroundWindowTitle() override { return inFront ? kTitle : QStringLiteral("其他程序"); }
    bool movePointer(const QPoint &pos) override
    {
        m_pointer = pos;
        // Another program takes the focus just as the pointer arrives there.
        if (pos == loseFrontAt)
            inFront = false;
        return FakePlatform::movePointer(pos);
    }
    bool pressLeftButton() override
    {
        hit(m_pointer);
        return FakePlatform::pressLeftButton();
    }

    void hit(const QPoint &pos)
    {
        {
            QMutexLocker lock(&m_clickMutex);
            m_clicks.append(pos);
        }
        if (pos == kApply && stage == Page && formOpens && appliesAnswered-- > 0) {
            m_formHidden = formOpensLate ? 1 : 0;
            stage = Form;
        } else if (pos == kSubmit && stage == Form && noticeShows)
            stage = Notice;
        else if (pos == kClose && stage == Notice)
            stage = Page;
    }
    QList<QPoint> clicks() const
    {
        QMutexLocker lock(&m_clickMutex);
        return m_clicks;
    }
    QStringList pointerCalls() const
    {
        QStringList result = calls();
        result.removeIf([](const QString &call) { return call.startsWith(QLatin1String("grab")); });
        return result;
    }
    int grabs() const { return int(calls().size() - pointerCalls().size()); }

    std::atomic<int> stage{Page};
    std::atomic<bool> inFront{true};
    std::atomic<bool> formOpens{true};
    std::atomic<bool> noticeShows{true};
    std::atomic<int> appliesAnswered{1000};
    // The form shows only at the second photograph after the apply click.
    std::atomic<bool> formOpensLate{false};
    std::atomic<int> frontChecks{0};
    QPoint loseFrontAt{-1, -1};

private:
    QPoint m_pointer;
    std::atomic<int> m_formHidden{0};
    mutable QMutex m_clickMutex;
    QList<QPoint> m_clicks;
};

// The program's own window for click mode 0: a pad child that takes the clicks, so that delivery to the
// widget under the point (in its own coordinates) is what is tested.
class ClickPad : public QWidget
{
public:
    ClickPad(ReactiveScreen &screen, QWidget *parent) : QWidget(parent), m_screen(screen) {}
    QList<QPoint> localPresses;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        localPresses.append(event->position().toPoint());
        m_pressed = true;
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_pressed)
            m_screen.hit(mapToParent(event->position().toPoint()));
        m_pressed = false;
    }

private:
    ReactiveScreen &m_screen;
    bool m_pressed = false;
};

// Meets the first call posted to the application object, which is the worker's click on its way to the GUI thread,
// and there does what the main window does when the program quits: stops the worker and waits for its thread.
class GuiThreadQuits : public QObject
{
public:
    explicit GuiThreadQuits(WorkerFixture &fixture) : m_fixture(fixture) {}
    bool met = false;
    bool ended = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!met && watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall) {
            met = true;
            m_fixture.worker()->stop();
            m_fixture.thread()->quit();
            ended = m_fixture.thread()->wait(2000);
        }
        return false;
    }

private:
    WorkerFixture &m_fixture;
};

} // namespace

// The mouse-action worker: change detection rules, the apply sequence in every click mode, request
// order, and leaving cleanly.
class TestClickWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void waitForChange_data();
    void waitForChange();
    void tryIsPreparedBeforeItsSecondEnds_data();
    void tryIsPreparedBeforeItsSecondEnds();
    void captureSizeWritesNamedCaptures();
    void captureSizeWithoutImageFolder();

    void applySequence_data();
    void applySequence();
    void sequenceWaitsForProgramInFront();
    void frontCheck_data();
    void frontCheck();
    void frontWaitFailsAtItsDeadline_data();
    void frontWaitFailsAtItsDeadline();
    void realPointerClicksOnlyInFront_data();
    void realPointerClicksOnlyInFront();
    void requestsRunInOrder();
    void requestKeepsItsSettings_data();
    void requestKeepsItsSettings();
    void gridClick_data();
    void gridClick();

    void stopEndsWorkerPromptly_data();
    void stopEndsWorkerPromptly();
    void stopWhileClickWaitsForGuiThread();
    void dropQueuedDropsOnlyEarlierRequests_data();
    void dropQueuedDropsOnlyEarlierRequests();

private:
    void startWorker();
    // A click request at (300, 400), waited for through a marker request queued behind it.
    void requestClickAndWait();

    QTemporaryDir m_home;
    // The click settings each test's requests are sent with.
    MouseSettings m_click;
    ReactiveScreen *m_screen = nullptr;
    QWidget *m_window = nullptr;
    ClickPad *m_pad = nullptr;
    std::unique_ptr<WorkerFixture> m_fixture;
    ClickWorker *m_worker = nullptr;
};

void TestClickWorker::initTestCase()
{
    QVERIFY(m_home.isValid());
    ProgramFolder::setPath(m_home.path());
    LogCapture::install();
}

void TestClickWorker::init()
{
    QDir(m_home.path()).mkpath(QStringLiteral("image"));
    m_click = WorkerFixture::positions(kTitle, 0, kApply, kSubmit, kClose);
    m_click.executable = kOwnExe;
    m_click.longestWait = 2;

    m_screen = new ReactiveScreen;
    m_window = new QWidget;
    m_window->setWindowTitle(kTitle);
    m_window->resize(640, 480);
    m_pad = new ClickPad(*m_screen, m_window);
    m_pad->setGeometry(50, 50, 500, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    LogCapture::take();
}

void TestClickWorker::cleanup()
{
    if (m_fixture)
        QVERIFY(m_fixture->stop(5000));
    m_fixture.reset();
    m_worker = nullptr;
    delete m_window;
    m_window = nullptr;
    delete m_screen;
    m_screen = nullptr;
    QDir(m_home.path() + QStringLiteral("/image")).removeRecursively();
}

// As the main window sets it up: a worker without parent in a thread of its own, results queued back.
void TestClickWorker::startWorker()
{
    m_fixture = std::make_unique<WorkerFixture>();
    m_fixture->start(*m_screen, 20);
    m_worker = m_fixture->worker();
}

void TestClickWorker::waitForChange_data()
{
    QTest::addColumn<int>("waitwin");
    QTest::addColumn<int>("thresholdOffset"); // added to the size difference of the plain and noisy picture
    QTest::addColumn<QString>("screens");     // one letter per try: p plain, n noisy, x display refuses
    QTest::addColumn<bool>("inFront");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("tries");

    QTest::newRow("difference equal to threshold") << 0 << 0 << "n" << true << false << 1;
    QTest::newRow("one byte over threshold") << 0 << -1 << "n" << true << true << 1;
    QTest::newRow("waitwin 0 makes one try") << 0 << -1 << "pn" << true << false << 1;
    QTest::newRow("negative waitwin makes one try") << -4 << -1 << "pn" << true << false << 1;
    QTest::newRow("default waitwin makes seven tries") << 6 << -1 << "p" << true << false << 7;
    QTest::newRow("change at the last try") << 2 << -1 << "ppn" << true << true << 3;
    QTest::newRow("change after the last try") << 2 << -1 << "pppn" << true << false << 3;
    QTest::newRow("change while another program is in front") << 2 << -1 << "n" << false << false << 3;
    QTest::newRow("refused photograph is no change") << 1 << -1 << "x" << true << false << 2;
    QTest::newRow("refused then changed") << 3 << -1 << "xxn" << true << true << 3;
}

void TestClickWorker::waitForChange()
{
    QFETCH(int, waitwin);
    QFETCH(int, thresholdOffset);
    QFETCH(QString, screens);
    QFETCH(bool, inFront);
    QFETCH(bool, changed);
    QFETCH(int, tries);

    const auto [plainSize, noisySize] = plainAndNoisySizes();
    QVERIFY(noisySize - plainSize > 1000);

    FakePlatform platform;
    for (const QChar c : screens)
        platform.screenImages.append(c == u'p' ? screenImage(0) : c == u'n' ? screenImage(1) : QImage());
    platform.foregroundProcess = inFront ? kOwnExe.toUpper() : QStringLiteral("other-program");
    platform.foregroundTitle = kTitle;
    MouseSettings settings;
    settings.windowTitle = kTitle;
    settings.executable = kOwnExe;
    settings.longestWait = waitwin;
    settings.threshold = noisySize - plainSize + thresholdOffset;
    ClickWorker worker(platform);
    worker.setSecondMs(1);

    int lastSize = 12345;
    QCOMPARE(worker.waitForChange(QStringLiteral("shenqsize"), plainSize, lastSize, settings), changed);

    QCOMPARE(platform.calls().size(), tries);
    QVERIFY(platform.calls().constFirst().startsWith(QLatin1String("grab 0,0 1300x845")));
    const QChar last = screens.at(std::min(tries, int(screens.size())) - 1);
    QCOMPARE(lastSize, last == u'p' ? plainSize : last == u'n' ? noisySize : -1);

    // No line per try: only a wait without a change says so.
    QCOMPARE(LogCapture::take(), changed ? QStringList() : QStringList{QStringLiteral("shenqsize pos is error")});
}

void TestClickWorker::tryIsPreparedBeforeItsSecondEnds_data()
{
    QTest::addColumn<QString>("screens"); // the early photograph, then the try's: p plain, n noisy
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("encodings");

    QTest::newRow("settled before the try: measured without encoding again") << "nn" << true << 1;
    QTest::newRow("changed after the early photograph: the try's counts") << "pn" << true << 2;
    QTest::newRow("changed back after it: the try's counts") << "np" << false << 2;
}

// A second long enough is used to encode the screen shortly before the try; the try still photographs the
// screen when its second is over, and only its own photograph decides.
void TestClickWorker::tryIsPreparedBeforeItsSecondEnds()
{
    QFETCH(QString, screens);
    QFETCH(bool, changed);
    QFETCH(int, encodings);

    const auto [plainSize, noisySize] = plainAndNoisySizes();

    FakePlatform platform;
    for (const QChar c : screens)
        platform.screenImages.append(screenImage(c == u'n' ? 1 : 0));
    platform.foregroundProcess = kOwnExe;
    platform.foregroundTitle = kTitle;
    MouseSettings settings;
    settings.windowTitle = kTitle;
    settings.executable = kOwnExe;
    settings.longestWait = 0;
    settings.threshold = 1000;
    ClickWorker worker(platform);
    worker.setSecondMs(600);

    int lastSize = -1;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(worker.waitForChange(QStringLiteral("shenqsize"), plainSize, lastSize, settings), changed);
    QVERIFY(clock.elapsed() >= 600);
    QCOMPARE(platform.calls().size(), 2);
    QCOMPARE(worker.encodings(), encodings);
    QCOMPARE(lastSize, screens.back() == u'n' ? noisySize : plainSize);
}

void TestClickWorker::captureSizeWritesNamedCaptures()
{
    FakePlatform platform;
    platform.screenImages = {screenImage(0), screenImage(2), screenImage(1)};
    ClickWorker worker(platform);
    const QString file = m_home.path() + QStringLiteral("/image/mainsize.png");

    const int first = worker.captureSize(0, 0, 1300, 845, QStringLiteral("mainsize"));
    QCOMPARE(first, pngSize(screenImage(0)));
    QCOMPARE(QFileInfo(file).size(), qint64(first));
    QCOMPARE(QImage(file), screenImage(0));

    const int second = worker.captureSize(0, 0, 1300, 845, QStringLiteral("mainsize"));
    QCOMPARE(second, pngSize(screenImage(2)));
    QVERIFY(second != first);
    QCOMPARE(QFileInfo(file).size(), qint64(second)); // overwritten at every try
    QCOMPARE(QImage(file), screenImage(2));

    QCOMPARE(worker.captureSize(0, 0, 1300, 845, {}), pngSize(screenImage(1)));
    QCOMPARE(QDir(m_home.path() + QStringLiteral("/image")).entryList(QDir::Files),
             QStringList{QStringLiteral("mainsize.png")});
}

void TestClickWorker::captureSizeWithoutImageFolder()
{
    QVERIFY(QDir(m_home.path() + QStringLiteral("/image")).removeRecursively());
    FakePlatform platform;
    platform.screenImages = {screenImage(1)};
    ClickWorker worker(platform);
    const int named = worker.captureSize(0, 0, 1300, 845, QStringLiteral("shenqsize"));
    QCOMPARE(named, pngSize(screenImage(1)));
    QCOMPARE(worker.captureSize(0, 0, 1300, 845, {}), named);
    QVERIFY(!QFileInfo::exists(m_home.path() + QStringLiteral("/image")));
}

void TestClickWorker::applySequence_data()
{
    QTest::addColumn<int>("clickMode");
    QTest::addColumn<bool>("formOpens");
    QTest::addColumn<bool>("noticeShows");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::addColumn<int>("grabs");
    QTest::addColumn<QString>("log"); // the sequence's one line

    // Grabs: the photograph before each click that opens something, then one per try of each wait (waitwin 2: up
    // to 3).
    const QList<QPoint> all{kApply, kSubmit, kClose};
    const QString success = QStringLiteral(
        "apply sequence: shenqsize changed at try 1, sucessSize changed at try 1, notice closed: success");
    const QString noForm =
        QStringLiteral("apply sequence: no change in 3 tries after the apply click: shenqsize pos is error");
    const QString noNotice = QStringLiteral("apply sequence: shenqsize changed at try 1, no change in 3 tries after "
                                            "the submit click: sucessSize pos is error");
    for (int mode : {0, 1}) {
        QTest::addRow("mode %d, form and notice", mode) << mode << true << true << true << all << 4 << success;
        QTest::addRow("mode %d, screen never changes", mode)
            << mode << false << false << false << QList<QPoint>{kApply} << 4 << noForm;
        QTest::addRow("mode %d, no notice", mode)
            << mode << true << false << false << QList<QPoint>{kApply, kSubmit} << 6 << noNotice;
    }
    QTest::newRow("mode 2 clicks nothing") << 2 << true << true << false << QList<QPoint>{} << 4 << noForm;
    QTest::newRow("mode -1 clicks nothing") << -1 << true << true << false << QList<QPoint>{} << 4 << noForm;
}

void TestClickWorker::applySequence()
{
    QFETCH(int, clickMode);
    QFETCH(bool, formOpens);
    QFETCH(bool, noticeShows);
    QFETCH(bool, result);
    QFETCH(QList<QPoint>, clicks);
    QFETCH(int, grabs);
    QFETCH(QString, log);

    m_click.clickMode = clickMode;
    m_screen->formOpens = formOpens;
    m_screen->noticeShows = noticeShows;
    startWorker();
    m_fixture->requestManualApply(m_click);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->results().size(), 1, 20000);

    QCOMPARE(m_fixture->results(), QStringList{QStringLiteral("shou %1").arg(result)});
    QCOMPARE(m_screen->clicks(), clicks);
    QCOMPARE(m_screen->grabs(), grabs);
    QStringList pointer;
    for (const QPoint &p : clicks) {
        if (clickMode == 1)
            pointer << QStringLiteral("move %1,%2").arg(p.x()).arg(p.y()) << QStringLiteral("press")
                    << QStringLiteral("release");
    }
    QCOMPARE(m_screen->pointerCalls(), pointer);
    if (clickMode == 0) {
        // Delivered to the child under the point, in its own coordinates.
        QList<QPoint> local;
        for (const QPoint &p : clicks)
            local.append(p - m_pad->pos());
        QCOMPARE(m_pad->localPresses, local);
    } else {
        QVERIFY(m_pad->localPresses.isEmpty());
    }
    // One line for the whole sequence, none for each try.
    QCOMPARE(LogCapture::take(), QStringList{log});
}

void TestClickWorker::sequenceWaitsForProgramInFront()
{
    m_screen->inFront = false;
    startWorker();
    m_fixture->requestRandomApply(m_click);
    // The worker has looked for the program in front several times and found another program there.
    QTRY_VERIFY_WITH_TIMEOUT(m_screen->frontChecks >= 5, 5000);
    QVERIFY(m_fixture->results().isEmpty());
    QVERIFY(m_screen->clicks().isEmpty());
    QCOMPARE(m_screen->grabs(), 0);

    m_screen->inFront = true;
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->results(), QStringList{QStringLiteral("zhi 1")}, 20000);
    QCOMPARE(m_screen->clicks(), (QList<QPoint>{kApply, kSubmit, kClose}));
}

void TestClickWorker::frontCheck_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("process");
    QTest::addColumn<bool>("inFront");

    QTest::newRow("own window") << kTitle << kOwnExe << true;
    QTest::newRow("executable name in another case") << kTitle << kOwnExe.toUpper() << true;
    QTest::newRow("a dialog of the program") << QStringLiteral("功能设置") << kOwnExe << false;
    QTest::newRow("another program with the same title") << kTitle << QStringLiteral("editor") << false;
    QTest::newRow("process unknown") << kTitle << QString() << false;
    QTest::newRow("no foreground window") << QString() << QString() << false;
}

// The worker's front check is the tabs': the title and the executable of the foreground window.
void TestClickWorker::frontCheck()
{
    QFETCH(QString, title);
    QFETCH(QString, process);
    QFETCH(bool, inFront);
    FakePlatform platform;
    platform.foregroundTitle = title;
    platform.foregroundProcess = process;
    ClickWorker worker(platform);
    MouseSettings settings;
    settings.windowTitle = kTitle;
    settings.executable = kOwnExe;
    QCOMPARE(worker.programInFront(settings), inFront);
    QCOMPARE(platform.programInFront(kTitle, kOwnExe), inFront);
}

void TestClickWorker::frontWaitFailsAtItsDeadline_data()
{
    QTest::addColumn<bool>("random"); // the random tab's request, else the manual tab's
    QTest::newRow("manual tab") << false;
    QTest::newRow("random tab") << true;
}

// A program that never comes to the front fails the request at the deadline instead of holding every later one;
// the next request runs as usual.
void TestClickWorker::frontWaitFailsAtItsDeadline()
{
    QFETCH(bool, random);
    const QString tab = random ? QStringLiteral("zhi") : QStringLiteral("shou");
    m_screen->inFront = false;
    startWorker();
    m_worker->setFrontWaitMs(200);
    random ? m_fixture->requestRandomApply(m_click) : m_fixture->requestManualApply(m_click);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->results(), QStringList{tab + QStringLiteral(" 0")}, 10000);
    QVERIFY(m_screen->clicks().isEmpty());
    QCOMPARE(m_screen->grabs(), 0);
    QVERIFY(LogCapture::take().contains(QStringLiteral("等待程序窗口到前台超时, 申请失败")));

    m_screen->inFront = true;
    random ? m_fixture->requestRandomApply(m_click) : m_fixture->requestManualApply(m_click);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->results().size(), 2, 20000);
    QCOMPARE(m_fixture->results().constLast(), tab + QStringLiteral(" 1"));
    QCOMPARE(m_screen->clicks(), (QList<QPoint>{kApply, kSubmit, kClose}));
}

void TestClickWorker::realPointerClicksOnlyInFront_data()
{
    QTest::addColumn<bool>("sequence"); // an apply sequence, else a single click request at (300, 400)
    QTest::addColumn<QPoint>("loseFrontAt");
    QTest::addColumn<QStringList>("pointerCalls");
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::addColumn<QString>("log");

    const QString press = QStringLiteral("press");
    const QString release = QStringLiteral("release");
    QTest::newRow("apply click") << true << kApply << QStringList{QStringLiteral("move 100,100")} << QList<QPoint>{}
                                 << QStringLiteral("apply sequence: apply click not made: 程序窗口不在前台, 不点击");
    QTest::newRow("submit click") << true << kSubmit
                                  << QStringList{QStringLiteral("move 100,100"), press, release,
                                                 QStringLiteral("move 200,200")}
                                  << QList<QPoint>{kApply}
                                  << QStringLiteral("apply sequence: shenqsize changed at try 1, submit click not "
                                                    "made: 程序窗口不在前台, 不点击");
    QTest::newRow("single click") << false << QPoint(300, 400) << QStringList{QStringLiteral("move 300,400")}
                                  << QList<QPoint>{} << QStringLiteral("程序窗口不在前台, 不点击");
}

// With the real pointer, a press lands on whatever window is under it: none is made unless the program is in
// front at that moment, and the request fails.
void TestClickWorker::realPointerClicksOnlyInFront()
{
    QFETCH(bool, sequence);
    QFETCH(QPoint, loseFrontAt);
    QFETCH(QStringList, pointerCalls);
    QFETCH(QList<QPoint>, clicks);
    QFETCH(QString, log);

    m_click.clickMode = 1;
    m_screen->loseFrontAt = loseFrontAt;
    startWorker();
    if (sequence) {
        m_fixture->requestManualApply(m_click);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->results(), QStringList{QStringLiteral("shou 0")}, 20000);
    } else {
        requestClickAndWait();
    }
    QCOMPARE(LogCapture::take(), QStringList{log});
    QCOMPARE(m_screen->pointerCalls(), pointerCalls);
    QCOMPARE(m_screen->clicks(), clicks);
}

void TestClickWorker::requestClickAndWait()
{
    m_fixture->requestClick(300, 400, m_click);
    // A marker request queued behind it tells when the click has been served.
    auto served = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        m_worker, [served] { *served = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(served->load(), 5000);
}

void TestClickWorker::requestsRunInOrder()
{
    // Only the first apply click opens a form, so the second request fails: each result is its own.
    m_screen->appliesAnswered = 1;
    startWorker();
    m_fixture->requestManualApply(m_click);
    m_fixture->requestRandomApply(m_click);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->results().size(), 2, 20000);

    QCOMPARE(m_fixture->results(), (QStringList{QStringLiteral("shou 1"), QStringLiteral("zhi 0")}));
    // One sequence after the other, never interleaved.
    QCOMPARE(m_screen->clicks(), (QList<QPoint>{kApply, kSubmit, kClose, kApply}));
}

void TestClickWorker::requestKeepsItsSettings_data()
{
    QTest::addColumn<QString>("rewritten");
    for (const char *setting : {"positions", "click mode", "window title", "change threshold", "longest wait"})
        QTest::newRow(setting) << QString::fromLatin1(setting);
}

// The GUI thread may save other settings while a request waits in the worker: the request is served with the
// settings it was sent with.
void TestClickWorker::requestKeepsItsSettings()
{
    QFETCH(QString, rewritten);
    const QHash<QString, std::function<void()>> rewrite{
        {QStringLiteral("positions"),
         [this] {
             m_click = WorkerFixture::positions(kTitle, 0, QPoint(5, 5), QPoint(6, 6), QPoint(7, 7));
             m_click.executable = kOwnExe;
         }},
        {QStringLiteral("click mode"), [this] { m_click.clickMode = 2; }},
        {QStringLiteral("window title"), [this] { m_click.windowTitle = QStringLiteral("其他程序"); }},
        {QStringLiteral("change threshold"), [this] { m_click.threshold = std::numeric_limits<int>::max(); }},
        {QStringLiteral("longest wait"), [this] { m_click.longestWait = -1; }},
    };
    QVERIFY(rewrite.contains(rewritten));

    m_screen->inFront = false;
    // The form shows at the second try: a request that took the longest wait of now would miss it.
    m_screen->formOpensLate = true;
    startWorker();
    m_fixture->requestManualApply(m_click);
    rewrite.value(rewritten)();
    m_screen->inFront = true;

    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->results(), QStringList{QStringLiteral("shou 1")}, 20000);
    QCOMPARE(m_screen->clicks(), (QList<QPoint>{kApply, kSubmit, kClose}));
}

void TestClickWorker::gridClick_data()
{
    QTest::addColumn<int>("clickMode");
    QTest::addColumn<QStringList>("pointerCalls");
    QTest::addColumn<QList<QPoint>>("padPresses");

    QTest::newRow("mode 0: window client point") << 0 << QStringList{} << QList<QPoint>{QPoint(250, 350)};
    QTest::newRow("mode 1: real pointer")
        << 1 << QStringList{QStringLiteral("move 300,400"), QStringLiteral("press"), QStringLiteral("release")}
        << QList<QPoint>{};
    QTest::newRow("mode 2: nothing") << 2 << QStringList{} << QList<QPoint>{};
}

void TestClickWorker::gridClick()
{
    QFETCH(int, clickMode);
    QFETCH(QStringList, pointerCalls);
    QFETCH(QList<QPoint>, padPresses);

    m_click.clickMode = clickMode;
    startWorker();
    requestClickAndWait();

    QCOMPARE(m_screen->pointerCalls(), pointerCalls);
    QCOMPARE(m_pad->localPresses, padPresses);
    QCOMPARE(m_screen->grabs(), 0);
}

void TestClickWorker::stopEndsWorkerPromptly_data()
{
    QTest::addColumn<bool>("inFront");
    QTest::addColumn<bool>("byInterruption"); // QThread::requestInterruption instead of stop()

    QTest::newRow("waiting for the program in front, stop") << false << false;
    QTest::newRow("waiting for the program in front, interruption") << false << true;
    QTest::newRow("waiting for a change, stop") << true << false;
    QTest::newRow("waiting for a change, interruption") << true << true;
}

void TestClickWorker::stopEndsWorkerPromptly()
{
    QFETCH(bool, inFront);
    QFETCH(bool, byInterruption);

    m_screen->inFront = inFront;
    m_screen->formOpens = false;
    startWorker();
    // Waits far longer than the test may take, looking every millisecond: only the interruption can end them in
    // time.
    m_worker->setSecondMs(1);
    m_worker->setFrontWaitMs(600000);
    m_click.longestWait = 1000000;
    m_fixture->requestManualApply(m_click);
    m_fixture->requestRandomApply(m_click);
    // Inside the wait: photographing the page for a change, or looking for the program in front.
    if (inFront)
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->grabs() > 3, 5000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->frontChecks > 3, 5000);

    if (byInterruption)
        m_fixture->thread()->requestInterruption();
    else
        m_worker->stop();
    m_fixture->thread()->quit();
    QVERIFY(m_fixture->thread()->wait(2000));
    QCoreApplication::processEvents();
    // A cancelled sequence has no result, and the queued request did nothing.
    QVERIFY(m_fixture->results().isEmpty());
    QCOMPARE(m_screen->clicks().size(), inFront ? 1 : 0);
}

void TestClickWorker::stopWhileClickWaitsForGuiThread()
{
    // The worker waits for the GUI thread to deliver a click while the GUI thread, quitting, waits for the
    // worker: stopping must break that knot, and the late click must not land.
    startWorker();
    // The GUI thread quits the moment the worker's click arrives for delivery: the worker has posted it and waits.
    GuiThreadQuits quits(*m_fixture);
    QCoreApplication::instance()->installEventFilter(&quits);
    m_fixture->requestClick(300, 400, m_click);
    QTRY_VERIFY_WITH_TIMEOUT(quits.met, 5000);
    QCoreApplication::instance()->removeEventFilter(&quits);
    QVERIFY2(quits.ended, "the worker did not end while its click waited for the GUI thread");
    QCoreApplication::processEvents();
    QVERIFY(m_pad->localPresses.isEmpty());
}

void TestClickWorker::dropQueuedDropsOnlyEarlierRequests_data()
{
    QTest::addColumn<bool>("inFront");
    QTest::addColumn<QList<QPoint>>("droppedClicks"); // made before the drop

    QTest::newRow("sequence waiting for the program in front") << false << QList<QPoint>{};
    QTest::newRow("sequence waiting for the form") << true << QList<QPoint>{kApply};
}

void TestClickWorker::dropQueuedDropsOnlyEarlierRequests()
{
    QFETCH(bool, inFront);
    QFETCH(QList<QPoint>, droppedClicks);

    m_screen->inFront = inFront;
    m_screen->formOpens = false;
    startWorker();
    m_click.longestWait = 1000000;
    m_fixture->requestRandomApply(m_click);
    m_fixture->requestClick(300, 400, m_click);
    if (inFront)
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->grabs() > 3, 5000);
    m_worker->dropQueued();
    auto passed = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        m_worker, [passed] { *passed = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(passed->load(), 5000);

    // What is sent after the drop runs as usual.
    m_screen->inFront = true;
    m_screen->formOpens = true;
    m_click.longestWait = 2;
    m_fixture->requestManualApply(m_click);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->results(), QStringList{QStringLiteral("shou 1")}, 20000);
    QCOMPARE(m_screen->clicks(), droppedClicks + QList<QPoint>({kApply, kSubmit, kClose}));
    QVERIFY(!m_worker->isStopped());
}

QTEST_MAIN(TestClickWorker)
#include "tst_clickworker.moc"

#include "DisplaySize.h"
#include "WorkerFixture.h"

#include "automation/ClickWorker.h"
#include "platform/Platform.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QtTest>

namespace {

const QString kTitle = QStringLiteral("QuillfinchE2E");
const QRect kApply(120, 140, 160, 50);
const QRect kSubmit(420, 520, 120, 40);
const QRect kClose(900, 300, 80, 40);
// The worker's "second": long enough for the display to show a click's result, short enough to keep the tries quick.
constexpr int kSecondMs = 250;

QPoint centre(const QRect &r)
{
    return r.center();
}

// A large panel with enough detail that its appearance changes the screen's PNG size by far more
// than the default threshold, as the trial page's pop-ups do.
class Panel : public QWidget
{
public:
    Panel(quint32 seed, QWidget *parent) : QWidget(parent), m_seed(seed) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QRandomGenerator random(m_seed);
        for (int y = 0; y < height(); y += 10)
            for (int x = 0; x < width(); x += 10)
                painter.fillRect(x, y, 10, 10, QColor::fromRgb(random.generate() | 0xff000000u));
    }

private:
    quint32 m_seed;
};

// Plays the trial page: "免费申请" opens the form, its "提交" shows the success notice over it, "关闭"
// closes both.
class TrialWindow : public QWidget
{
public:
    TrialWindow()
    {
        setWindowTitle(kTitle);
        setWindowFlags(Qt::FramelessWindowHint);
        setAutoFillBackground(true);
        apply = new QPushButton(QStringLiteral("免费申请"), this);
        apply->setGeometry(kApply);
        form = new Panel(1, this);
        form->setGeometry(300, 250, 500, 300);
        submit = new QPushButton(QStringLiteral("提交"), this);
        submit->setGeometry(kSubmit);
        notice = new Panel(2, this);
        notice->setGeometry(700, 200, 400, 400);
        closeButton = new QPushButton(QStringLiteral("关闭"), this);
        closeButton->setGeometry(kClose);
        for (QWidget *w : {static_cast<QWidget *>(form), static_cast<QWidget *>(submit), static_cast<QWidget *>(notice),
                           static_cast<QWidget *>(closeButton)})
            w->hide();

        QObject::connect(apply, &QPushButton::clicked, this, [this] {
            ++applyClicks;
            if (applyOpensForm > 0) {
                --applyOpensForm;
                form->show();
                submit->show();
                submit->raise();
            }
        });
        QObject::connect(submit, &QPushButton::clicked, this, [this] {
            ++submitClicks;
            submit->hide();
            notice->show();
            closeButton->show();
            closeButton->raise();
            noticeShownAt = clock.elapsed();
        });
        QObject::connect(closeButton, &QPushButton::clicked, this, [this] {
            ++closeClicks;
            closedAt = clock.elapsed();
            form->hide();
            notice->hide();
            closeButton->hide();
        });
        clock.start();
    }

    QPushButton *apply;
    QPushButton *submit;
    QPushButton *closeButton;
    QWidget *form;
    QWidget *notice;
    int applyOpensForm = 1000;
    int applyClicks = 0;
    int submitClicks = 0;
    int closeClicks = 0;
    qint64 noticeShownAt = -1;
    qint64 closedAt = -1;
    QElapsedTimer clock;
};

} // namespace

// The mouse-action worker on a real X11 display with the real OS layer: both click modes press real
// buttons of the program's own window and the photographs see the result.
class TestMouseWorkerX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sequenceSucceeds_data();
    void sequenceSucceeds();
    void screenNeverChanges_data();
    void screenNeverChanges();
    void requestsRunInOrder();
    void quitMidSequence_data();
    void quitMidSequence();

private:
    WorkerFixture m_worker;
    MouseSettings m_click; // the click settings the requests are sent with
    TrialWindow *m_window = nullptr;
};

void TestMouseWorkerX11::initTestCase()
{
    QVERIFY2(displayFitsProgram(), kDisplayTooSmall);
    QVERIFY(m_worker.setUp());
}

void TestMouseWorkerX11::init()
{
    m_click = WorkerFixture::positions(kTitle, 0, centre(kApply), centre(kSubmit), centre(kClose));

    // Like the main window: frameless, covering the screen from its top left corner, in front.
    m_window = new TrialWindow;
    m_window->setGeometry(QGuiApplication::primaryScreen()->geometry());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTRY_COMPARE(m_worker.platform().foregroundProcessName(), m_click.executable);
    QCOMPARE(m_window->mapToGlobal(QPoint(0, 0)), QPoint(0, 0));
}

void TestMouseWorkerX11::cleanup()
{
    QVERIFY(m_worker.stop(2000));
    delete m_window;
    m_window = nullptr;
}

void TestMouseWorkerX11::sequenceSucceeds_data()
{
    QTest::addColumn<int>("clickMode");
    QTest::newRow("window messages") << 0;
    QTest::newRow("real pointer") << 1;
}

void TestMouseWorkerX11::sequenceSucceeds()
{
    QFETCH(int, clickMode);
    m_click.clickMode = clickMode;
    m_worker.start(kSecondMs);
    m_worker.requestManualApply(m_click);
    QTRY_COMPARE_WITH_TIMEOUT(m_worker.results().size(), 1, 30000);

    QCOMPARE(m_worker.results(), QStringList{QStringLiteral("shou 1")});
    QCOMPARE(m_window->applyClicks, 1);
    QCOMPARE(m_window->submitClicks, 1);
    QCOMPARE(m_window->closeClicks, 1);
    // The closing click comes a second after the notice was seen, which is after it appeared.
    QVERIFY(m_window->closedAt - m_window->noticeShownAt >= kSecondMs);
    for (const char *name : {"mainsize", "shenqsize", "sucessSize"})
        QVERIFY(QFileInfo::exists(
            QDir(m_worker.homePath()).filePath(QStringLiteral("image/") + QLatin1String(name) + ".png")));
}

void TestMouseWorkerX11::screenNeverChanges_data()
{
    QTest::addColumn<int>("clickMode");
    QTest::addColumn<int>("applyClicks");
    QTest::newRow("click lands, nothing opens") << 0 << 1;
    QTest::newRow("click mode 2 clicks nothing") << 2 << 0;
}

void TestMouseWorkerX11::screenNeverChanges()
{
    QFETCH(int, clickMode);
    QFETCH(int, applyClicks);
    m_click.clickMode = clickMode;
    m_window->applyOpensForm = 0;
    m_worker.start(kSecondMs);
    m_worker.requestRandomApply(m_click);
    QTRY_COMPARE_WITH_TIMEOUT(m_worker.results().size(), 1, 30000);

    QCOMPARE(m_worker.results(), QStringList{QStringLiteral("zhi 0")});
    QCOMPARE(m_window->applyClicks, applyClicks);
    QCOMPARE(m_window->submitClicks, 0);
    QCOMPARE(m_window->closeClicks, 0);
}

void TestMouseWorkerX11::requestsRunInOrder()
{
    m_window->applyOpensForm = 1;
    m_worker.start(kSecondMs);
    m_worker.requestManualApply(m_click);
    m_worker.requestRandomApply(m_click);
    QTRY_COMPARE_WITH_TIMEOUT(m_worker.results().size(), 2, 40000);

    QCOMPARE(m_worker.results(), (QStringList{QStringLiteral("shou 1"), QStringLiteral("zhi 0")}));
    QCOMPARE(m_window->applyClicks, 2);
    QCOMPARE(m_window->submitClicks, 1);
    QCOMPARE(m_window->closeClicks, 1);
}

void TestMouseWorkerX11::quitMidSequence_data()
{
    QTest::addColumn<bool>("inFront");
    QTest::newRow("waiting for a change") << true;
    QTest::newRow("waiting for the program in front") << false;
}

void TestMouseWorkerX11::quitMidSequence()
{
    QFETCH(bool, inFront);
    m_window->applyOpensForm = 0;
    // Another program in front: the front check compares executable names only.
    if (!inFront)
        m_click.executable = QStringLiteral("another-program");
    const int checks = m_worker.frontChecks();
    m_worker.start(kSecondMs);
    m_worker.requestManualApply(m_click);
    if (inFront) {
        // The apply click came; the worker now waits for the form.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->applyClicks, 1, 10000);
    } else {
        // Nothing is to happen: the worker has looked for the program in front a few times and keeps waiting.
        QTRY_VERIFY_WITH_TIMEOUT(m_worker.frontChecks() >= checks + 3, 10000);
        QCOMPARE(m_window->applyClicks, 0);
    }

    QVERIFY(m_worker.stop(2000));
    QCoreApplication::processEvents();
    QVERIFY(m_worker.results().isEmpty());
}

QTEST_MAIN(TestMouseWorkerX11)
#include "tst_mouseworker_x11.moc"

#pragma once

#include "EventLog.h"
#include "TrialSimProcess.h"
#include "XdoTool.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// Drives the real program against the simulator as a user would: a program folder the simulator writes, click
// positions taken from where the program shows its pages, the program started with --home, and its windows and
// pages found on the screen. Needs an X display with a window manager and xdotool.
class ProgramDriver
{
public:
    static inline const QString kTitle = QStringLiteral("QuillfinchV5.4.2");
    static inline const QString kChooserTitle = QStringLiteral("自动试用商品种类");
    static inline const QString kNoticeTitle = QStringLiteral("提示");
    static inline const QString kFindTitle = QStringLiteral("查找");
    // The chooser's check boxes follow its OK button in the focus chain; the catalogue's groups come in key
    // order: 其他试用 (其他试用, 母婴玩具, 家居日用), 数码家电 (数码家电, 电脑周边, …).
    static inline const QStringList kChosen{QStringLiteral("母婴玩具&10902"), QStringLiteral("电脑周边&10403")};
    // The simulator's orange: its page header at the view's top left, and the apply button.
    static constexpr QRgb kPageOrange = 0xffff5000;
    static constexpr QRgb kTabButton = 0xff6ebe0a;      // the green of the tabs' buttons
    static constexpr QRgb kTabButtonHover = 0xff8cdc23; // and under the pointer

    // One row of tbUser.
    struct Record
    {
        QString title;
        QString address;
        QString account;
        QString state;
        QString date;
    };

    ProgramDriver() = default;
    ~ProgramDriver();

    TrialSimProcess &sim() { return *m_sim; }
    QString homePath() const { return m_home.path(); }
    QString appDataPath() const { return m_appData.path(); }
    QString configPath() const;
    QString databasePath() const;
    QString error() const { return m_error; }

    // The program folder (settings template, answer file, log marker) and the simulator writing its settings
    // there, started with these arguments; by default with the accounts qfa and qfb, logging in as qfa.
    static inline const QStringList kSimArguments{QStringLiteral("--account"),       QStringLiteral("qfa:passa"),
                                                  QStringLiteral("--account"),       QStringLiteral("qfb:passb"),
                                                  QStringLiteral("--login-account"), QStringLiteral("qfa")};
    bool prepare(const QStringList &simArguments = kSimArguments);
    // Starts the program once to see where its web view lies, and stores the click positions from there.
    bool calibrate();
    // The display checked (at least 1300 x 845), the program folder prepared with the default accounts (and these
    // further simulator arguments), and the click positions calibrated: what a test of the random run needs before
    // its first start.
    bool prepareCalibrated(const QStringList &moreSimArguments = {});
    // Stores the click positions for a web view at this screen position; the apply position may be replaced.
    void writePositions(const QPoint &view, const QPoint &applyAt = {});
    // 0: window messages, 1: the real pointer.
    void setClickMode(int mode);
    // The program logs in automatically as this simulator account from its next start on.
    void setLoginAccount(const QString &name, const QString &password);
    // Writes settings into the program folder's cxauto.xdv before the program starts (its random run's pauses
    // and limits, for example).
    void setSettings(const QList<QPair<QString, QVariant>> &values);
    // Options given to the program after --home DIR from its next start on.
    void setExtraArguments(const QStringList &arguments) { m_extraArguments = arguments; }
    // An environment variable of the program from its next start on (its clock file, for example).
    void setEnvironment(const QString &name, const QString &value) { m_extraEnvironment.insert(name, value); }

    // Starts the program and waits until a page shows in its manual tab.
    bool startProgram();
    // Starts the program with the log of earlier starts removed, and returns at once; its process id, 0 when it
    // did not start.
    qint64 launch();
    // Starts the program, selects the random tab, presses its start button and confirms two categories.
    bool startRandomRun();
    // In the chooser window of this id: ticks the categories of kChosen by their keys and confirms.
    static void tickChosen(const QString &chooser);
    // The manual tab's way to an address: its find button, the address typed into the dialog, Return.
    bool openAddress(const QString &address);
    // The sync tab: its first account and day chosen, then its sync button.
    bool startSync();
    // Activates the program's window and presses the key there.
    void pressKey(const QString &key);
    // The title bar's close button, as the user ends the program; true when it ended with exit code 0.
    bool closeProgram();
    bool stopProgram();
    // The running program's process id; 0 when it is not running.
    qint64 programId() const { return m_program.processId(); }

    // The web view's top left corner on the screen, as calibrated.
    QPoint view() const { return m_view; }
    QStringList storedChoice() const;
    // The diagnostic log of the program folder (one dated file).
    QString log() const;
    // The same log read as events: tests wait for the event lines of core/EventLines.h, never for other text.
    EventLog events() const { return EventLog(log()); }
    // Waits until the condition holds for the log's events, reading the log a few times a second.
    bool waitForEvents(const std::function<bool(const EventLog &)> &condition, int timeoutMs = 60000) const;
    // Waits until the log holds count lines that begin with the event line (and what the caller put after it).
    bool waitForEvent(const QString &event, int count = 1, int timeoutMs = 60000) const;
    // Waits until the random run has changed count times into the state (by the event, when given).
    bool waitForStateChange(RandomRun::State to, std::optional<RandomRun::Event> event = {}, int count = 1,
                            int timeoutMs = 60000) const;
    QList<Record> records() const;
    // Today's (or the day's) stored success count in tbResult; -1 when the day has no row.
    int dailyCount(const QDate &day) const;

    static void clickAt(const QPoint &point);
    // Clicks, and clicks again while the expected result has not come: a busy machine may drop a click.
    static bool clickUntil(const QPoint &point, const std::function<bool()> &arrived, int timeoutMs = 30000);
    static QImage screenShot();
    // The top left corner of the first block of this colour at least width x height pixels big; null when none.
    static QPoint findBlock(const QImage &image, QRgb colour, int width, int height, int fromY = 0);
    // The bounding box of the pixels of any of the colours inside the area.
    static QRect boxOf(const QImage &image, const QList<QRgb> &colours, const QRect &area);

    template <typename Condition> static bool waitFor(Condition condition, int timeoutMs)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

private:
    static constexpr int kScrollY = 467;

    bool fail(const QString &why);
    bool startProgramProcess();
    // Started, its window shown and a page in it; the page header's top left corner into view.
    bool showProgram(QPoint *view);
    // The row of a tab page's buttons right above the view.
    QRect tabRow() const;

    QTemporaryDir m_home;
    QTemporaryDir m_appData;
    QTemporaryDir m_lockDir;
    std::unique_ptr<TrialSimProcess> m_sim;
    QProcess m_program;
    QPoint m_view;
    QString m_error;
    QStringList m_extraArguments;
    QHash<QString, QString> m_extraEnvironment;
};

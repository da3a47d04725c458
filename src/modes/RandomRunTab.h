#pragma once

#include "automation/MouseSettings.h"
#include "model/CategoryWalk.h"
#include "model/RandomRun.h"
#include "model/RunNotice.h"
#include "modes/WebTab.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <QUrl>

class NewDayTimer;
class QPushButton;
class QTimer;

// The random automatic trial tab: after the login it walks the chosen categories' list pages, opens their items
// by grid clicks of the mouse-action worker and applies for each trial without the user's help. Its decisions are
// the run's state machine (RandomRun); the tab carries out what it decides.
class RandomRunTab : public WebTab
{
    Q_OBJECT

public:
    RandomRunTab(Settings &settings, CommonServices &common, QWidget *parent = nullptr);

    QPushButton *startButton() const { return m_startButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    RandomRun::State runState() const { return m_run.state(); }
    bool waitingForLogin() const { return m_run.state() == RandomRun::State::LoggingIn; }
    // The run is past its login and walks (or recovers to walk) the list pages.
    bool walking() const { return m_run.active() && m_run.state() != RandomRun::State::LoggingIn; }
    int clickNum() const { return m_run.clickNum(); }
    // Successful applications of this tab since the program started.
    int successCount() const { return m_successCount; }
    void setSuccessCountForTests(int count) { m_successCount = count; }
    void setRandomSeed(quint32 seed) { m_random.seed(seed); }
    QString speciesItem() const { return m_speciesItem; }
    QUrl listUrl() const { return m_listUrl; }
    // When a waiting run goes on by itself (after the daily cap's midnight, a retry); invalid when it is not waiting.
    QDateTime waitingUntil() const { return m_waitingUntil; }
    // Pause lengths and limits of the run; taken from the settings at each start unless a test has set its own.
    void setTimings(const RandomRun::Timings &timings);

    // Starts a run with the stored category choice, or opens the chooser when there is none.
    void startWithStoredChoice();

    static inline const QString kNoticeText = QStringLiteral(
        "<font color='red' "
        "><B>注意:初次使用自动试用，右边滚动条请不要拖动，并且需要设置些参数，请点击软件上方功能设置按钮---"
        "随机试用设置文档按钮</B></font>");
    // Our own texts for the runs that have nothing to pick (the choice was empty, or none is left to walk).
    static inline const QString kNothingChosenText =
        QStringLiteral("<font color=red size=5>没有选择试用商品种类,请重新点击开始按钮选择</font>");
    static inline const QString kNothingLeftText =
        QStringLiteral("<font color=red size=5>没有可以试用的商品种类了,自动试用已结束</font>");
    static inline const QString kLimitText = QStringLiteral("<font color=white size=5>淘宝试用上限已到...</font>");
    // Followed by the time the run goes on by itself.
    static inline const QString kDayLimitText =
        QStringLiteral("<font color=red size=5>今天的申请成功数已到设定的上限,自动试用将于 %1 自动继续</font>");
    static inline const QString kAllEndedTodayText =
        QStringLiteral("<font color=red size=5>所选择的试用今天已经全部申请结束,自动试用将于 %1 自动继续</font>");
    static inline const QString kCountUnreadableText =
        QStringLiteral("<font color=red size=5>无法读取或写入今天的申请成功数(数据库出错),为免超出每日上限暂停申请,%1 "
                       "再次尝试...</font>");
    static inline const QString kListsEmptyText =
        QStringLiteral("<font color=white size=5>所选择的商品种类第1页都没有试用商品,%1 再次尝试...</font>");
    // Followed by the category's name.
    static inline const QString kCategoryEndedText =
        QStringLiteral("<font size=5>该商品种类的试用已经结束,今天不再试用: %1</font>");
    static inline const QString kLoginRefusedText = QStringLiteral(
        "<font color=white size=5>淘宝拒绝了保存的账户或密码,不再自动登录,请在页面中登录或在功能设置中修改密码</font>");
    static inline const QString kStoppedText = QStringLiteral("<font size=5>自动试用已停止</font>");
    // The run's own words while it recovers by itself.
    static inline const QString kNetworkWaitText =
        QStringLiteral("<font color=white size=5>网络或网站暂时无法访问,自动试用等待网络恢复,%1 再次尝试...</font>");
    static inline const QString kLogInByHandText =
        QStringLiteral("<font color=white size=5>淘宝登录已失效,请在页面中登录,登录后自动试用继续</font>");
    static inline const QString kNoPasswordText = QStringLiteral(
        "<font color=white "
        "size=5>淘宝登录已失效,保存的登录密码为空或无法使用,请在页面中登录或在功能设置中重新输入密码</font>");
    static inline const QString kBadAddressText = QStringLiteral(
        "<font color=red size=5>配置文件中的淘宝网址不是网页地址(http或https),自动试用无法进行,请检查配置</font>");
    // Followed by the time automatic login tries again.
    static inline const QString kLoginLimitText = QStringLiteral(
        "<font color=white size=5>一小时内自动登录次数已到上限,%1 自动再试,也可在页面中登录,登录后自动试用继续</font>");

    // Progress notes of the run in the log, besides its event lines (core/EventLines.h).
    static inline const QString kDeadlineLine = QStringLiteral("自动试用等待超时,返回列表页面");
    static inline const QString kEmptyListLine = QStringLiteral("列表页面没有试用商品,该种类回到第1页");
    static inline const QString kNewDayLine = QStringLiteral("新的一天开始,自动试用继续");

signals:
    // Requests to the worker, with the settings to serve them with: a grid click, the apply sequence.
    void clickRequested(int x, int y, const MouseSettings &settings);
    void applyRequested(const MouseSettings &settings);
    // The run changed its state on this event.
    void runStateChanged(RandomRun::State from, RandomRun::State to, RandomRun::Event event);
    // Only a person can help the run now, or its day has ended: what happened, and the words for the user (rich
    // text, as the tip shows them; the notifier makes them plain).
    void userNeeded(RunNotice notice, const QString &text);

public slots:
    void slotStartButton();
    // Ends the run at once: nothing more is clicked, the worker's queued requests are dropped.
    void slotStopButton();
    void takeStoredChoice();
    void finishApplication(bool succeeded);
    void resetTip();
    void showListPage();

protected slots:
    void slotFinishWeb(bool ok) override;

protected:
    void recognisePage(const LoadedPage &page) override;
    QString loginAddressText(const LoadedPage &page) override;
    void addressOpening(const QUrl &url) override;
    void askWorker() override;
    void answerLookedUp(Lookup result) override;
    void notApplied(NotApplied why) override;
    void loadStarted() override;
    void loadFailed() override;
    void verificationShown() override;
    void renderProcessGone() override;
    void loginBlocked(LoginBlock reason, bool firstTime) override;

private:
    // Runs one event through the run's state machine and carries out its actions in order.
    void dispatch(RandomRun::Event event);
    void perform(RandomRun::Action action, RandomRun::Event event);
    // Ends the run with this event (Stop, NothingLeft, CapReached), this tip and, when not empty, this notice.
    void endWith(RandomRun::Event event, const QString &tip, const QString &notice = {});

    void pickAndLoadCategoryPage(RandomRun::Event event);
    void armDeadline();
    void waitForNewDay(RandomRun::Event event);
    void newDay();
    // Reads which cells of the list page hold an item, then takes the grid step.
    void readGridCells();
    // Tells the user through the desktop, and the tray, that only a person can help now.
    void tellUser(RunNotice notice, const QString &text);
    // Loads a page of the run; an address that may not be loaded ends the run with its notice.
    void loadRunPage(const QUrl &url);
    void dropCategory();
    void clickGrid();
    void lookUpAndApply();
    void recordSuccess();
    void goBackToList();
    void waitToRetry(RandomRun::Event event);
    // The grid pause is over: the cap is checked before the next click.
    void gridPauseOver();
    // Today's successes have reached zhi/daylimit, or cannot be read or written: the run waits, for the next day or
    // to try the count again. True when it waits.
    bool capStopsRun();
    void pageTimedOut();

    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    RandomRun m_run;
    bool m_testTimings = false;
    CategoryWalk m_categories;
    int m_successCount = 0;
    // Picks the categories' pages; the main window seeds it, so that each start walks differently.
    QRandomGenerator m_random;
    NewDayTimer *m_newDay = nullptr;
    // Successes whose count for the day could not be written yet.
    int m_unwrittenSuccesses = 0;
    // A grid read whose answer came after the walk moved on is dropped.
    quint64 m_gridReads = 0;
    // The hourly login limit is over then: the run logs in again from that moment.
    QDateTime m_loginDueAt;
    // Since when the list or the login page fails in a row; the user is told once it is more than ten minutes.
    QDateTime m_networkDownSince;
    bool m_networkDownTold = false;
    // Counts dispatches: an action that decided anew at once (the cap reached on a success, nothing left to pick, a
    // stop from a listener of runStateChanged) leaves the rest of its list undone.
    quint64 m_dispatches = 0;
    QDateTime m_waitingUntil;
    QString m_endTip;
    QString m_endNotice;
    QString m_speciesItem;
    QUrl m_listUrl;
    // The list page shown when the tab is selected is scrolled to the walk's offset once it has loaded.
    bool m_scrollAfterLoad = false;

    QTimer *m_gridTimer = nullptr;
    QTimer *m_clickTimer = nullptr;
    QTimer *m_backTimer = nullptr;
    QTimer *m_retryTimer = nullptr;
    QTimer *m_applyTimer = nullptr;
    QTimer *m_pageTimer = nullptr;
    QTimer *m_stateTimer = nullptr;
};

#pragma once

#include "modes/CTabPage.h"

#include <QString>
#include <QUrl>

class QPushButton;

// The random automatic trial tab: after the login it walks the chosen categories' list pages, opens their items
// by grid clicks of the mouse-action worker and applies for each trial without the user's help.
class CZhiSWdg : public CTabPage
{
    Q_OBJECT

public:
    explicit CZhiSWdg(QWidget *parent = nullptr);

    QPushButton *startButton() const { return m_startButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    bool waitingForLogin() const { return m_waitLogin; }
    bool walking() const { return m_listWalk; }
    int clickNum() const { return m_clickNum; }
    QString speciesItem() const { return m_speciesItem; }
    QUrl listUrl() const { return m_listUrl; }

    static inline const QString kNoticeText = QStringLiteral(
        "<font color='red' "
        "><B>注意:初次使用自动试用，右边滚动条请不要拖动，并且需要设置些参数，请点击软件上方功能设置按钮---"
        "随机试用设置文档按钮</B></font>");
    static inline const QString kAllFinishedText =
        QStringLiteral("<font color=red size=10>所选择的试用已经全部申请结束</font>");
    // Our own texts for the runs that have nothing to pick (the choice was empty, or none is left to walk).
    static inline const QString kNothingChosenText =
        QStringLiteral("<font color=red size=5>没有选择试用商品种类,请重新点击开始按钮选择</font>");
    static inline const QString kNothingLeftText =
        QStringLiteral("<font color=red size=5>没有可以试用的商品种类了,自动试用已结束</font>");
    static inline const QString kLimitText = QStringLiteral("<font color=white size=5>淘宝试用上限已到...</font>");
    static inline const QString kDayLimitText =
        QStringLiteral("<font color=red size=5>今天的申请成功数已到设定的上限,自动试用已结束</font>");
    static inline const QString kStoppedText = QStringLiteral("<font size=5>自动试用已停止</font>");

signals:
    void sigClickPostion(int x, int y);
    void sigZhiMoveMess();

public slots:
    void slotStartButton();
    // Ends the run at once: nothing more is clicked, the worker's queued requests are dropped.
    void slotStopButton();
    void slotZhiComm();
    void slotZhiShenQFinish(bool succeeded);
    void slotInitZhiTipLabel();
    void slotShowZhiZhuPage();

protected slots:
    void slotFinishWeb(bool ok) override;

protected:
    void recognisePage(const LoadedPage &page) override;
    void addressOpening(const QUrl &url) override;
    void askWorker() override;
    bool resumeAfterChallenge(const LoadedPage &page) override;

private:
    // The next category page to walk, its entry into entry; empty when no category is chosen.
    QUrl pickCategoryPage(QString &entry);
    bool finishCategory();
    void gridStep();
    void applicationStep(const LoadedPage &page);
    // Picks the next category page and loads it; false (and the run ended) when there is none.
    bool loadNextCategoryPage();
    // Ends the run with this tip text: nothing more is walked, the worker's queued requests are dropped.
    void stopRun(const QString &tip);
    // stopRun, and a notice (the tip text when empty).
    void endRun(const QString &message, const QString &notice = {});
    // Ends the run when today's stored successes have reached zhi/daylimit.
    bool dayLimitEndsRun();

    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    // Set when a run ends (stopped, capped, nothing left): no page of the tab is acted on until the next start.
    bool m_runEnded = false;
    bool m_waitLogin = false;
    bool m_listWalk = false;
    int m_clickNum = 0;
    int m_clickX = 0;
    int m_clickY = 0;
    QString m_speciesItem;
    QUrl m_listUrl;
    // The list page shown when the tab is selected is scrolled to the walk's offset once it has loaded.
    bool m_scrollAfterLoad = false;
};

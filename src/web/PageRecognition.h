#pragma once

#include <QString>

class QNetworkCookieJar;
class QUrl;

// Tells marketplace pages apart by their marker texts.
class PageRecognition
{
public:
    // What a tab's load-finished handler sees. The manual tab tells the first four apart; the random walk all but
    // ClosedOrApplied, which it splits into AlreadyApplied and Ended.
    enum class PageKind
    {
        LoggedIn,
        ClosedOrApplied,
        OpenTrial,
        Other,
        Login,          // the login page's scheme, host, port and path, any query
        List,           // a trial list page
        Error,          // an HTTP error status, a failed load or the engine's own error page
        AlreadyApplied, // a trial page this account has applied for
        Ended           // a trial page whose applications are over
    };

    static inline const QString kLoggedIn = QStringLiteral("我的收货地址");
    static inline const QString kAlreadyApplied = QStringLiteral("您已提交申请");
    static inline const QString kResultsOut = QStringLiteral("人获得该试用品");
    static inline const QString kClosed = QStringLiteral("申请已结束，名单审核中");
    static inline const QString kOpenTrial = QStringLiteral("\"second\">免费提供");
    static inline const QString kTitleStart = QStringLiteral("<span class=\"current\">");
    static inline const QString kTitleEnd = QStringLiteral("</span>");
    static inline const QString kTestDrive = QStringLiteral("试驾申请");
    static inline const QString kVerificationCode = QStringLiteral("验证码");
    static inline const QString kTrialReportNeeded = QStringLiteral("试用品申请成功后需提交");
    static inline const QString kTrialReportAnswer = QStringLiteral("试用报告");
    // A trial list page shows its three sections; an open trial page invites every member.
    static inline const QString kListInProgress = QStringLiteral("正在进行");
    static inline const QString kListComingSoon = QStringLiteral("近期预告");
    static inline const QString kListReports = QStringLiteral("试用报告");
    static inline const QString kOpenForAll = QStringLiteral("所有会员都可以免费申请");

    static PageKind recognise(const QString &html);
    // The random walk's view of a finished load. While it waits for the login, the logged-in page is tested first
    // (its marker may stand on every page of the site); afterwards last. OpenTrial is a trial open to every member.
    static PageKind recogniseWalkPage(const QString &html, const QUrl &address, const QUrl &loginAddress,
                                      bool errorLoad, bool waitingForLogin);
    static bool isListPage(const QString &html);
    // A verification page (a slider to drag, a code to type) that the marketplace shows instead of the page asked
    // for: the HTML holds one of the "|"-separated texts of main/challengemarks. An empty setting turns it off.
    static bool isChallengePage(const QString &html, const QString &marks);
    // The login page answers a login with the site's own error text for a wrong account or password: one of the
    // "|"-separated texts of main/loginerrormarks.
    static bool isLoginRefused(const QString &html, const QString &marks);
    // The HTML holds one of the "|"-separated texts (blank pieces match nothing).
    static bool holdsAnyMark(const QString &html, const QString &marks);
    // The trial's title; empty when the page has none.
    static QString trialTitle(const QString &html);
    // The trial needs personal data and a verification code typed by hand.
    static bool needsPersonalData(const QString &question);

    // The logged-in account's name: the jar's "lgc" cookie for the address; empty without one.
    static QString loginName(const QNetworkCookieJar &jar, const QUrl &address);
};

#include "web/PageRecognition.h"

#include "core/WebAddress.h"
#include "text/TextCut.h"

#include <QDebug>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

#include <algorithm>

PageRecognition::PageKind PageRecognition::recognise(const QString &html)
{
    if (html.contains(kLoggedIn))
        return PageKind::LoggedIn;
    if (html.contains(kAlreadyApplied) || html.contains(kResultsOut) || html.contains(kClosed))
        return PageKind::ClosedOrApplied;
    if (html.contains(kOpenTrial))
        return PageKind::OpenTrial;
    return PageKind::Other;
}

bool PageRecognition::isListPage(const QString &html)
{
    return html.contains(kListInProgress) && html.contains(kListComingSoon) && html.contains(kListReports);
}

PageRecognition::PageKind PageRecognition::recogniseWalkPage(const QString &html, const QUrl &address,
                                                             const QUrl &loginAddress, bool errorLoad,
                                                             bool waitingForLogin)
{
    if (errorLoad)
        return PageKind::Error;
    if (WebAddress::isLoginPage(address, loginAddress))
        return PageKind::Login;
    if (waitingForLogin && html.contains(kLoggedIn))
        return PageKind::LoggedIn;
    if (isListPage(html))
        return PageKind::List;
    if (html.contains(kOpenForAll))
        return PageKind::OpenTrial;
    if (html.contains(kResultsOut) || html.contains(kClosed))
        return PageKind::Ended;
    if (html.contains(kAlreadyApplied))
        return PageKind::AlreadyApplied;
    if (html.contains(kLoggedIn))
        return PageKind::LoggedIn;
    return PageKind::Other;
}

bool PageRecognition::isLoginRefused(const QString &html, const QString &marks)
{
    return holdsAnyMark(html, marks);
}

bool PageRecognition::isChallengePage(const QString &html, const QString &marks)
{
    return holdsAnyMark(html, marks);
}

bool PageRecognition::holdsAnyMark(const QString &html, const QString &marks)
{
    // Pieces are trimmed: an empty or blank piece would match every page.
    const QStringList pieces = marks.split(u'|');
    return std::any_of(pieces.cbegin(), pieces.cend(), [&html](const QString &piece) {
        const QString text = piece.trimmed();
        return !text.isEmpty() && html.contains(text);
    });
}

QString PageRecognition::trialTitle(const QString &html)
{
    return TextCut::textBetween(html, kTitleStart, kTitleEnd);
}

bool PageRecognition::needsPersonalData(const QString &question)
{
    return question.contains(kTestDrive) && question.contains(kVerificationCode);
}

QString PageRecognition::loginName(const QNetworkCookieJar &jar, const QUrl &address)
{
    QString name;
    const QList<QNetworkCookie> cookies = jar.cookiesForUrl(address);
    for (const QNetworkCookie &cookie : cookies) {
        if (cookie.name() == "lgc")
            name = QString::fromUtf8(cookie.value());
    }
    return name;
}

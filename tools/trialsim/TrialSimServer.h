#pragma once

#include "SimCatalogue.h"
#include "SimChallenges.h"
#include "SimFaults.h"
#include "SimPages.h"
#include "SimPosting.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHostAddress>
#include <QPointer>
#include <QSet>

#include <memory>
#include <vector>

class QHttpServerResponder;
class QSslConfiguration;

// Plays the marketplace's trial centre for tests and the demo: login, list, trial and item pages on three
// loopback addresses sharing one port, and the /__sim/ interface that shows what the program sent.
class TrialSimServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    struct Account
    {
        QString name;
        QString password;
    };

    // With Lists::Endless trials never end for a long run: lists leave ended trials out and applications can be
    // repeated.
    TrialSimServer(quint32 seed, const QList<Account> &accounts, SimPages::Lists lists = SimPages::Lists::Ending,
                   QObject *parent = nullptr);
    ~TrialSimServer() override;

    // Listens on 127.0.0.1 (trial centre), 127.0.0.2 (Tmall items) and 127.0.0.3 (Taobao items).
    // Port 0 picks one port that is free on all three.
    bool start(quint16 port, bool https, QString *error);

    // A new open trial every so many seconds, into these categories in turn (every sub-category when empty);
    // false with the reason for an id that is not in the catalogue.
    bool startPosting(int seconds, const QList<int> &categories, QString *error);
    // Before start(): lists without the trials that have ended (SimPages::setInProgressOnly).
    void setInProgressOnly(bool only) { m_inProgressOnly = only; }

    quint16 port() const { return m_port; }
    const SimPages::Bases &bases() const { return m_bases; }
    const SimCatalogue &catalogue() const { return m_catalogue; }
    const SimPages &pages() const { return *m_pages; }
    const QList<Account> &accounts() const { return m_accounts; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    enum class Site
    {
        Centre,
        Tmall,
        Taobao
    };

    struct Reply
    {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    // One page request of the trial centre and what answered it ("page", "verification" or a fault's kind).
    struct PageRequest
    {
        QDateTime time;
        QString path;
        QString url;
        QString answer;
    };

    struct Application
    {
        int trial = 0;
        QString account;
        QString answer;
        bool accepted = false;
        QDateTime time;
    };

    static Reply html(const QString &page, int status = 200, bool declared = true);
    static Reply jsonReply(const QJsonDocument &doc, int status = 200);
    static Reply redirect(const QString &location, int status = 302);
    static void send(QHttpServerResponder &responder, const Reply &reply);
    static bool makeCertificate(QSslConfiguration *config, QString *error);

    Reply notFound() const;
    Reply centrePage(const QHttpServerRequest &request);
    Reply itemSitePage(Site site, const QHttpServerRequest &request) const;
    Reply login(const QHttpServerRequest &request);
    Reply apply(const QHttpServerRequest &request);
    // The verification page's posts: its button (solve, then back to the asked page) and presses elsewhere.
    Reply verify(const QHttpServerRequest &request);
    Reply armChallenge(const QHttpServerRequest &request);
    Reply postFault(const QHttpServerRequest &request);
    // A GET of one of the centre's pages: a due fault or verification answers it in place of the page.
    bool answerInstead(const QHttpServerRequest &request, QHttpServerResponder &responder, QTcpSocket *socket);
    // url: the address asked for; a session that ended names it in the login page's address.
    void answerFault(SimFaults::Kind kind, const QHttpServerRequest &request, const QString &url,
                     QHttpServerResponder &responder, QTcpSocket *socket);
    void recordRequest(const QString &path, const QString &url, const QString &answer, const QDateTime &time);
    Reply adminPage(const QString &path, const QHttpServerRequest &request);
    void answerSlowly(QHttpServerResponder &&responder, QTcpSocket *socket, int seconds);
    void answerNever(QHttpServerResponder &&responder, QTcpSocket *socket);

    // The known account named by the request's "lgc" cookie whose session has not ended; empty when there is none.
    QString accountOf(const QHttpServerRequest &request) const;

    SimCatalogue m_catalogue;
    QList<Account> m_accounts;
    quint16 m_port = 0;
    SimPages::Bases m_bases;
    std::unique_ptr<SimPages> m_pages;
    QList<Application> m_applications;
    QSet<QPair<int, QString>> m_applied;
    SimChallenges m_challenges;
    SimFaults m_faults;
    SimPages::Lists m_lists = SimPages::Lists::Ending;
    bool m_inProgressOnly = false;
    bool m_endless = false;
    std::unique_ptr<SimPosting> m_posting;
    // Accounts whose session a fault ended; their cookie counts again once they log in.
    QSet<QString> m_endedSessions;
    // The newest page requests of the centre, oldest first.
    QList<PageRequest> m_requests;
    // Responses that are kept open on purpose, until their client goes away.
    std::vector<std::pair<QPointer<QTcpSocket>, std::shared_ptr<QHttpServerResponder>>> m_unfinished;
};

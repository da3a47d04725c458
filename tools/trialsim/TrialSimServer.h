#pragma once

#include "SimCatalogue.h"
#include "SimChallenges.h"
#include "SimPages.h"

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

    TrialSimServer(quint32 seed, const QList<Account> &accounts, QObject *parent = nullptr);
    ~TrialSimServer() override;

    // Listens on 127.0.0.1 (trial centre), 127.0.0.2 (Tmall items) and 127.0.0.3 (Taobao items).
    // Port 0 picks one port that is free on all three.
    bool start(quint16 port, bool https, QString *error);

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
    Reply adminPage(const QString &path, const QHttpServerRequest &request);
    void answerSlowly(QHttpServerResponder &&responder, QTcpSocket *socket, int seconds);
    void answerNever(QHttpServerResponder &&responder, QTcpSocket *socket);

    // The known account named by the request's "lgc" cookie; empty when there is none.
    QString accountOf(const QHttpServerRequest &request) const;

    SimCatalogue m_catalogue;
    QList<Account> m_accounts;
    quint16 m_port = 0;
    SimPages::Bases m_bases;
    std::unique_ptr<SimPages> m_pages;
    QList<Application> m_applications;
    QSet<QPair<int, QString>> m_applied;
    SimChallenges m_challenges;
    // Responses that are kept open on purpose, until their client goes away.
    std::vector<std::pair<QPointer<QTcpSocket>, std::shared_ptr<QHttpServerResponder>>> m_unfinished;
};

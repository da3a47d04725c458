#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTimer>

class QSslSocket;

// Sends one HTML mail through an SMTP server with AUTH LOGIN, driven by the server's replies.
class Smtp : public QObject
{
    Q_OBJECT

public:
    // The connection opens as soon as control returns to the event loop, so the setters below
    // still apply when called right after construction.
    Smtp(const QString &host, const QString &port, const QString &user, const QString &password, const QString &from,
         const QStringList &recipients, const QString &subject, const QString &body);
    ~Smtp() override;

    // Folder that receives "MailLog.txt"; the executable's folder unless set.
    void setLogFolder(const QString &folder);
    // Trusts these certificates in addition to the system's (local servers with their own certificate).
    void addCaCertificates(const QList<QSslCertificate> &certificates);
    // Longest wait for the connection and for each reply.
    void setTimeout(int milliseconds);
    // Longest time one attempt may take as a whole, however steadily the server trickles its replies.
    void setAttemptLimit(int milliseconds);
    // Loopback servers are spoken to in plain text unless this is set.
    void setTlsForLoopback(bool tls);

    // True when the connection goes over implicit TLS.
    bool usesTls() const;
    // Loopback addresses are the only hosts reached without TLS.
    static bool isLoopbackHost(const QString &host);

signals:
    // "Message sent" once the server accepted the message; "Message not sent" just before a failed finished().
    void status(const QString &text);
    // Once per mail, from the event loop: a receiver may delete the client.
    void finished();
    void toRepost();

private slots:
    void stateChanged(QAbstractSocket::SocketState socketState);
    void errorReceived(QAbstractSocket::SocketError socketError);
    void disconnected();
    void connected();
    void readyRead();
    void repost();

private:
    // The dialogue's steps, in the order a successful mail goes through them.
    enum class State
    {
        Greeting,
        Helo,
        AuthLogin,
        UserName,
        Password,
        Recipient,
        Data,
        Body,
        Quit,
        Close
    };

    void openConnection();
    void closeConnection();
    void handleReply(QChar replyClass);
    void send(const QString &text);
    void failAttempt();
    void finish(bool sent);
    void timedOut(const QString &reason);
    void writeLogFile();

    State m_state = State::Greeting;
    QString m_message;
    QSslSocket *m_socket = nullptr;
    QString m_from;
    QString m_recipient;
    QString m_reply;
    QStringList m_recipients;
    QString m_log;
    QString m_host;
    QString m_user;
    QString m_password;
    int m_port = 0;
    int m_nextRecipient = 1;
    int m_attempts = 1;

    QString m_logFolder;
    QList<QSslCertificate> m_caCertificates;
    bool m_tlsForLoopback = false;
    QTimer m_timer;
    QTimer m_attemptTimer;
    bool m_everConnected = false; // in the current attempt
    bool m_attemptFailed = false; // a retry is already on its way
    bool m_closing = false;       // the connection is being closed on purpose
    bool m_done = false;          // finished() has been emitted
};

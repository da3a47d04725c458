#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTimer>

class QDateTime;
class QSslSocket;

// Where and how one mail goes out: the server, the mailbox that logs in, the sender and the limits.
struct SmtpSettings
{
    QString host;
    int port = 0;
    QString user; // the mailbox's login name
    QString password;
    QString sender; // as "<me@163.com>": the MAIL FROM address and the From header
    // Folder that receives "MailLog.txt"; the executable's folder when empty.
    QString logFolder;
    // Trusted in addition to the system's certificates (local servers with their own certificate).
    QList<QSslCertificate> caCertificates;
    // Longest wait for the connection and for each reply.
    int timeoutMs = 30000;
    // Longest time one attempt may take as a whole, however steadily the server trickles its replies.
    int attemptLimitMs = 120000;
    // Loopback servers are spoken to in plain text unless this is set.
    bool tlsForLoopback = false;
};

// Sends one HTML mail through an SMTP server with AUTH LOGIN, driven by the server's replies.
class Smtp : public QObject
{
    Q_OBJECT

public:
    explicit Smtp(SmtpSettings settings, QObject *parent = nullptr);
    ~Smtp() override;

    // Sends the mail; the connection opens once control returns to the event loop. One mail per client: a second
    // call is ignored.
    void send(const QStringList &recipients, const QString &subject, const QString &htmlBody);

    // True when the connection goes over implicit TLS.
    bool usesTls() const;
    // Loopback addresses are the only hosts reached without TLS.
    static bool isLoopbackHost(const QString &host);
    // The Date header's value (RFC 5322 3.3), such as "Fri, 18 Dec 2026 10:15:30 +0800": English names whatever
    // the locale, and the time's own offset from UTC.
    static QString dateHeader(const QDateTime &time);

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
    void write(const QString &text);
    void failAttempt();
    void finish(bool sent);
    void timedOut(const QString &reason);
    void writeLogFile();

    SmtpSettings m_settings;
    State m_state = State::Greeting;
    QString m_message;
    QSslSocket *m_socket = nullptr;
    QString m_from;
    QString m_recipient;
    QString m_reply;
    QStringList m_recipients;
    QString m_log;
    QString m_user;     // Base64 of the login name in GB18030
    QString m_password; // Base64 of the password in GB18030
    int m_nextRecipient = 1;
    int m_attempts = 1;

    bool m_sent = false; // send() was called
    QTimer m_timer;
    QTimer m_attemptTimer;
    bool m_everConnected = false; // in the current attempt
    bool m_attemptFailed = false; // a retry is already on its way
    bool m_closing = false;       // the connection is being closed on purpose
    bool m_done = false;          // finished() has been emitted
};

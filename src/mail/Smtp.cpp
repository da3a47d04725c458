#include "mail/Smtp.h"

#include "platform/PrivateFiles.h"
#include "text/SmtpReply.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLocale>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdlib>
#include <utility>

namespace {

const int MaxAttempts = 3;
// A reply line longer than this is not SMTP; stop buffering it.
const qint64 MaxLineBytes = 64 * 1024;

QByteArray toGb18030(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// CR or LF in an address or a header would start a new command or header line.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString separatorLine()
{
    return QString(57, QLatin1Char('-')) + QStringLiteral("\r\n");
}

QString logTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd, hh:mm:ss \r\n"));
}

} // namespace

Smtp::Smtp(SmtpSettings settings, QObject *parent) : QObject(parent), m_settings(std::move(settings))
{
    m_settings.host = m_settings.host.trimmed();
    if (m_settings.logFolder.isEmpty())
        m_settings.logFolder = QCoreApplication::applicationDirPath();
    m_user = QString::fromLatin1(toGb18030(m_settings.user).toBase64());
    m_password = QString::fromLatin1(toGb18030(m_settings.password).toBase64());
    m_from = oneLine(m_settings.sender);

    m_socket = new QSslSocket(this);
    connect(m_socket, &QSslSocket::readyRead, this, &Smtp::readyRead);
    connect(m_socket, &QSslSocket::connected, this, &Smtp::connected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &Smtp::errorReceived);
    connect(m_socket, &QSslSocket::stateChanged, this, &Smtp::stateChanged);
    connect(m_socket, &QSslSocket::disconnected, this, &Smtp::disconnected);
    // Queued: the retry closes and reopens the socket, which must not happen inside its own signal.
    connect(this, &Smtp::toRepost, this, &Smtp::repost, Qt::QueuedConnection);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { timedOut(QStringLiteral("no reply within %1 ms").arg(m_timer.interval())); });
    m_attemptTimer.setSingleShot(true);
    connect(&m_attemptTimer, &QTimer::timeout, this,
            [this] { timedOut(QStringLiteral("attempt not done within %1 ms").arg(m_attemptTimer.interval())); });
}

Smtp::~Smtp()
{
    m_closing = true;
    m_timer.stop();
    m_attemptTimer.stop();
    if (m_socket)
        m_socket->abort();
}

void Smtp::send(const QStringList &recipients, const QString &subject, const QString &htmlBody)
{
    if (m_sent) {
        qWarning("Smtp: one mail per client; the second is not sent");
        return;
    }
    m_sent = true;

    QString text = htmlBody;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));

    for (const QString &recipient : recipients)
        m_message += QStringLiteral("To: ") + oneLine(recipient) + QStringLiteral("\n");
    m_message += QStringLiteral("From: ") + m_from + QStringLiteral("\n");
    m_message += QStringLiteral("Date: ") + dateHeader(QDateTime::currentDateTime()) + QStringLiteral("\n");
    m_message += QStringLiteral("Subject: ") + oneLine(subject) + QStringLiteral("\n");
    m_message += QStringLiteral("Mime-Version: 1.0;\n");
    m_message += QStringLiteral("Content-Type: text/html; charset=\"GB18030\";\n");
    m_message += QStringLiteral("Content-Transfer-Encoding: 8bit;\n");
    m_message += QStringLiteral("\n");
    m_message += text + QStringLiteral("\n");
    m_message += QStringLiteral("\n");

    m_message.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // Every line that starts with a dot gets one more (RFC 5321 4.5.2); a lone dot would end the data.
    if (m_message.startsWith(QLatin1Char('.')))
        m_message.prepend(QLatin1Char('.'));
    m_message.replace(QStringLiteral("\r\n."), QStringLiteral("\r\n.."));

    m_recipients.clear();
    m_recipients.reserve(recipients.size());
    for (const QString &recipient : recipients)
        m_recipients.append(oneLine(recipient));
    m_recipient = m_recipients.value(0);
    m_nextRecipient = 1;
    m_attempts = 1;

    m_state = State::Greeting;
    m_log += separatorLine() + tr("record time") + logTime();

    m_timer.setInterval(m_settings.timeoutMs);
    m_attemptTimer.setInterval(m_settings.attemptLimitMs);
    QTimer::singleShot(0, this, &Smtp::openConnection);
}

bool Smtp::usesTls() const
{
    return m_settings.tlsForLoopback || !isLoopbackHost(m_settings.host);
}

bool Smtp::isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

QString Smtp::dateHeader(const QDateTime &time)
{
    // The C locale's names are the English ones RFC 5322 asks for.
    const int offset = time.offsetFromUtc() / 60;
    const int magnitude = std::abs(offset);
    return QLocale::c().toString(time, QStringLiteral("ddd, d MMM yyyy hh:mm:ss ")) +
           QLatin1Char(offset < 0 ? '-' : '+') +
           QStringLiteral("%1%2")
               .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
               .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

void Smtp::openConnection()
{
    if (m_done)
        return;
    m_everConnected = false;
    m_attemptFailed = false;
    m_timer.start();
    m_attemptTimer.start();
    if (m_recipients.isEmpty()) {
        m_log += QStringLiteral("no recipient\r\n");
        failAttempt();
        return;
    }
    if (usesTls()) {
        // The password goes out only over a verified TLS connection.
        QSslConfiguration configuration = m_socket->sslConfiguration();
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!m_settings.caCertificates.isEmpty())
            configuration.addCaCertificates(m_settings.caCertificates);
        m_socket->setSslConfiguration(configuration);
        m_socket->connectToHostEncrypted(m_settings.host, quint16(m_settings.port));
    } else {
        m_socket->connectToHost(m_settings.host, quint16(m_settings.port));
    }
}

void Smtp::closeConnection()
{
    m_closing = true;
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_closing = false;
    writeLogFile();
}

void Smtp::stateChanged(QAbstractSocket::SocketState socketState) {}

void Smtp::errorReceived(QAbstractSocket::SocketError socketError)
{
    if (m_closing || m_done || m_state == State::Close)
        return;
    if (!m_everConnected) {
        // Refused, unknown host: no disconnect follows, so record the error here.
        m_log += m_socket->errorString() + QStringLiteral("\r\n");
        writeLogFile();
    }
    failAttempt();
}

void Smtp::disconnected()
{
    if (m_socket->errorString() != QLatin1String("Unknown error"))
        m_log += m_socket->errorString();
    writeLogFile();
    if (m_closing || m_done)
        return;
    if (m_state == State::Close) {
        // QUIT went out after the server accepted the message: closing without a reply loses nothing.
        finish(true);
        return;
    }
    failAttempt();
}

void Smtp::connected()
{
    m_everConnected = true;
}

void Smtp::readyRead()
{
    if (m_done || m_attemptFailed) {
        m_socket->readAll();
        return;
    }
    m_timer.start();
    QStringDecoder decoder(QStringDecoder::Utf8);
    while (m_socket->canReadLine()) {
        const QByteArray bytes = m_socket->readLine();
        const QString line = decoder.decode(bytes);
        m_reply += line;
        m_log += line;

        const std::optional<QChar> replyClass = SmtpReply::finalLineClass(line);
        if (!replyClass)
            continue;
        handleReply(*replyClass);
        if (m_done || m_attemptFailed)
            return;
    }
    if (m_socket->bytesAvailable() > MaxLineBytes) {
        m_log += QStringLiteral("reply line too long\r\n");
        failAttempt();
    }
}

void Smtp::handleReply(QChar replyClass)
{
    // The class is all that is looked at: 2 completion, 3 intermediate.
    const auto expect = [&](char wanted) {
        if (replyClass == QLatin1Char(wanted))
            return true;
        // Nothing is sent; the state stays as it is until the retry starts over.
        failAttempt();
        return false;
    };

    switch (m_state) {
    case State::Greeting:
        if (!expect('2'))
            return;
        // AUTH is an extension of extended SMTP (RFC 4954): servers refuse it after a plain HELO.
        write(QStringLiteral("EHLO there\r\n"));
        m_log += QStringLiteral("connect to host:");
        m_state = State::Helo;
        break;
    case State::Helo:
        if (!expect('2'))
            return;
        write(QStringLiteral("AUTH LOGIN") + QStringLiteral("\r\n"));
        m_log += QStringLiteral("Login:");
        m_state = State::AuthLogin;
        break;
    case State::AuthLogin:
        if (!expect('3'))
            return;
        write(m_user + QStringLiteral("\r\n"));
        m_log += QStringLiteral("Username:");
        m_state = State::UserName;
        break;
    case State::UserName:
        if (!expect('3'))
            return;
        write(m_password + QStringLiteral("\r\n"));
        m_log += QStringLiteral("Password:");
        m_state = State::Password;
        break;
    case State::Password:
        if (!expect('2'))
            return;
        write(QStringLiteral("MAIL FROM: ") + m_from + QStringLiteral("\r\n"));
        m_log += QStringLiteral("Mail from:");
        m_state = State::Recipient;
        break;
    case State::Recipient:
        if (!expect('2'))
            return;
        write(QStringLiteral("RCPT TO: ") + m_recipient + QStringLiteral("\r\n"));
        m_log += QStringLiteral("Mail to:");
        if (m_nextRecipient >= m_recipients.size()) {
            m_state = State::Data;
        } else {
            m_recipient = m_recipients.at(m_nextRecipient);
            ++m_nextRecipient;
        }
        break;
    case State::Data:
        if (!expect('2'))
            return;
        write(QStringLiteral("DATA\r\n"));
        m_log += QStringLiteral("Mail data:");
        m_state = State::Body;
        break;
    case State::Body:
        if (!expect('3'))
            return;
        write(m_message + QStringLiteral("\r\n.\r\n"));
        m_log += QStringLiteral("Mail content:");
        m_state = State::Quit;
        break;
    case State::Quit:
        if (!expect('2'))
            return;
        write(QStringLiteral("QUIT\r\n"));
        m_log += QStringLiteral("Quit:");
        m_state = State::Close;
        emit status(tr("Message sent"));
        break;
    case State::Close:
        m_socket->disconnectFromHost();
        finish(true);
        return;
    }
    m_reply.clear();
}

void Smtp::write(const QString &text)
{
    m_socket->write(toGb18030(text));
    m_socket->flush();
    m_timer.start();
}

void Smtp::failAttempt()
{
    if (m_attemptFailed || m_done)
        return;
    m_attemptFailed = true;
    m_timer.stop();
    m_attemptTimer.stop();
    emit toRepost();
}

void Smtp::repost()
{
    if (m_done)
        return;
    if (m_attempts >= MaxAttempts) {
        closeConnection();
        finish(false);
        return;
    }
    closeConnection();
    m_state = State::Greeting;
    m_recipient = m_recipients.value(0);
    m_nextRecipient = 1;
    m_reply.clear();
    m_log += separatorLine() + tr("record:") + logTime();
    ++m_attempts;
    openConnection();
}

void Smtp::finish(bool sent)
{
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    m_attemptTimer.stop();
    // From the event loop, never from inside a socket signal, so a receiver may delete this object.
    QTimer::singleShot(0, this, [this, sent] {
        if (!sent)
            emit status(tr("Message not sent"));
        emit finished();
    });
}

void Smtp::timedOut(const QString &reason)
{
    if (m_done)
        return;
    m_log += reason + QStringLiteral("\r\n");
    if (m_state == State::Close) {
        // The server already accepted the message; only its goodbye is missing.
        closeConnection();
        finish(true);
        return;
    }
    failAttempt();
}

void Smtp::writeLogFile()
{
    QFile file(QDir(m_settings.logFolder).filePath(QStringLiteral("MailLog.txt")));
    file.remove();
    // UTF-8, so a server's Chinese greeting or error text stays readable instead of turning into "?".
    if (PrivateFiles::open(file, QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(m_log.toUtf8());
}

#include "core/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

} // namespace

InstanceChannel::InstanceChannel(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::listen(const QString &name, QString *error)
{
    if (name.isEmpty()) {
        *error = QStringLiteral("no place for the channel");
        return false;
    }
    // Whoever made it no longer runs: the caller holds the lock that every listener holds.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        *error = m_server->errorString();
        return false;
    }
    return true;
}

bool InstanceChannel::isListening() const
{
    return m_server->isListening();
}

void InstanceChannel::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_connections >= kMaxConnections) {
            qWarning() << "instance channel: too many connections at once, one dropped";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A start that connects and says nothing (or hangs) does not hold a connection for ever.
        QTimer::singleShot(m_readLimitMs, socket, [socket] {
            if (socket->state() == QLocalSocket::UnconnectedState)
                socket->deleteLater();
            else
                socket->abort();
        });
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void InstanceChannel::read(QLocalSocket *socket)
{
    const QByteArray pending = socket->peek(kMaxMessage + 1);
    const qsizetype end = pending.indexOf('\n');
    if (end < 0) {
        if (pending.size() > kMaxMessage) {
            qWarning() << "instance channel: a message longer than" << kMaxMessage << "bytes, refused";
            answer(socket, kRefused);
        }
        return;
    }
    const QByteArray line = socket->read(end + 1);
    const std::optional<QStringList> arguments = socket->bytesAvailable() == 0 ? decode(line) : std::nullopt;
    if (!arguments) {
        qWarning() << "instance channel: a malformed message, refused";
        answer(socket, kRefused);
        return;
    }
    answer(socket, kAcknowledged);
    emit commandLineReceived(*arguments);
}

void InstanceChannel::answer(QLocalSocket *socket, const QByteArray &reply)
{
    // One message per connection: whatever follows is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(reply + '\n');
    socket->flush();
    socket->disconnectFromServer();
}

QByteArray InstanceChannel::encode(const QStringList &arguments)
{
    return QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> InstanceChannel::decode(const QByteArray &line)
{
    if (line.size() > kMaxMessage)
        return std::nullopt;
    const QByteArray text = line.endsWith('\n') ? line.chopped(1) : line;
    // Compact JSON holds no line break of its own.
    if (text.contains('\n') || text.contains('\r'))
        return std::nullopt;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList arguments;
    for (const QJsonValue &value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        arguments << value.toString();
    }
    return arguments;
}

InstanceChannel::Delivery InstanceChannel::send(const QString &name, const QStringList &arguments, int timeoutMs,
                                                QString *error)
{
    const QByteArray message = encode(arguments);
    if (message.size() > kMaxMessage) {
        *error = QStringLiteral("the command line is longer than %1 bytes").arg(kMaxMessage);
        return Delivery::Refused;
    }
    if (name.isEmpty()) {
        *error = QStringLiteral("there is no place for the channel to the running copy");
        return Delivery::NoAnswer;
    }
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running copy may hold the lock and not listen yet: it is still coming up.
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(remainingMs(deadline)))
            break;
        const QString why = socket.errorString();
        socket.abort();
        if (deadline.hasExpired()) {
            *error = QStringLiteral("no copy listens (%1)").arg(why);
            return Delivery::NoAnswer;
        }
        QThread::msleep(qMin(100, remainingMs(deadline)));
    }
    socket.write(message);
    socket.flush();
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
        socket.waitForReadyRead(remainingMs(deadline));
    if (!socket.canReadLine()) {
        *error = deadline.hasExpired()
                     ? QStringLiteral("no acknowledgement within %1 s").arg(double(timeoutMs) / 1000.0)
                     : QStringLiteral("the connection closed without an acknowledgement");
        return Delivery::NoAnswer;
    }
    const QByteArray reply = socket.readLine(64).trimmed();
    if (reply == kAcknowledged)
        return Delivery::Acknowledged;
    *error = QStringLiteral("the running copy refused it");
    return Delivery::Refused;
}

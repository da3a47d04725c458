#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

// The line from a second start to the running copy: the running copy listens, a later start hands over its command
// line and waits for a one-line acknowledgement. A message is one line: the arguments as a compact JSON array of
// strings, at most kMaxMessage bytes with its newline; anything else is refused.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxMessage = 64 * 1024;
    static constexpr int kMaxConnections = 8;
    static inline const QByteArray kAcknowledged = QByteArrayLiteral("ok");
    static inline const QByteArray kRefused = QByteArrayLiteral("refused");

    enum class Delivery
    {
        Acknowledged,
        Refused,
        NoAnswer
    };

    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Listens under this name for the same user only. A socket a killed copy left behind is removed first, so only
    // the holder of the single-instance lock may call it. False, with the reason, when it cannot listen.
    bool listen(const QString &name, QString *error);
    bool isListening() const;
    // How long a connection may take to send its line before it is dropped (5 s).
    void setReadLimit(int milliseconds) { m_readLimitMs = milliseconds; }

    // A later start: connects (again and again while the running copy may still be coming up), sends the arguments
    // and waits for the acknowledgement, all within timeoutMs. Blocks; needs no event loop.
    static Delivery send(const QString &name, const QStringList &arguments, int timeoutMs, QString *error);

    static QByteArray encode(const QStringList &arguments);
    // The arguments of one message line (with or without its newline); nothing for anything else.
    static std::optional<QStringList> decode(const QByteArray &line);

signals:
    // A later start's arguments (without the program's name), already acknowledged.
    void commandLineReceived(const QStringList &arguments);

private:
    void accept();
    void read(QLocalSocket *socket);
    void answer(QLocalSocket *socket, const QByteArray &reply);

    QLocalServer *m_server;
    int m_readLimitMs = 5000;
    int m_connections = 0;
};

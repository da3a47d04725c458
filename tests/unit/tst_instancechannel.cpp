#include "core/InstanceChannel.h"
#include "core/SingleInstance.h"
#include "platform/InstanceLock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket file nobody listens on, as a killed copy leaves it.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (fd < 0 || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

// The hand-over of a later start's command line to the running copy: what arrives, what is refused, and that a
// sender never waits without a limit.
class TestInstanceChannel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Sends from a thread of its own while this one serves the channel.
    InstanceChannel::Delivery sendFromThread(const std::function<InstanceChannel::Delivery(QString *)> &send,
                                             QString *error)
    {
        InstanceChannel::Delivery delivery = InstanceChannel::Delivery::NoAnswer;
        std::unique_ptr<QThread> thread(QThread::create([&] { delivery = send(error); }));
        thread->start();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 30000); }();
        thread->wait();
        return delivery;
    }

    // Writes raw bytes to the channel as a foreign program would; the reply line, empty when the channel closed
    // without one.
    QByteArray exchange(const QString &name, const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(10000))
            return "not connected";
        socket.write(bytes);
        socket.flush();
        if (!QTest::qWaitFor([&] { return socket.canReadLine() || socket.state() == QLocalSocket::UnconnectedState; },
                             30000))
            return "no end";
        return socket.canReadLine() ? socket.readLine().trimmed() : QByteArray();
    }

private slots:
    void init() { qputenv("QUILLFINCH_LOCK_DIR", QFile::encodeName(m_dir.path())); }

    // The running copy gets the arguments as sent, whatever they hold; a start that is not the running copy leaves
    // its socket alone.
    void handOverReachesTheRunningCopy()
    {
        SingleInstance running;
        QVERIFY(running.acquire());
        QVERIFY(running.channel().isListening());
        QSignalSpy received(&running.channel(), &InstanceChannel::commandLineReceived);

        SingleInstance later;
        QVERIFY(!later.acquire());
        const QStringList arguments{QStringLiteral("--start-random"), QStringLiteral("--home"),
                                    QStringLiteral("/a folder/with \"quotes\"\nand a line/试用"), QString()};
        QString error;
        const auto delivery =
            sendFromThread([&](QString *why) { return later.handOver(arguments, why, 10000); }, &error);
        QCOMPARE(delivery, InstanceChannel::Delivery::Acknowledged);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), arguments);
        QVERIFY(running.channel().isListening());
    }

    // A socket a killed copy left behind is removed by the next holder of the lock, which then listens there.
    void staleSocketGivesWayToTheLockHolder()
    {
        const QString name = QString::fromStdString(InstanceLock("quillfinch").channelName());
        QVERIFY(name.startsWith(m_dir.path()));
        QVERIFY(leaveStaleSocket(name));
        SingleInstance running;
        QVERIFY(running.acquire());
        QVERIFY(running.channel().isListening());
        QCOMPARE(exchange(name, InstanceChannel::encode({QStringLiteral("--start-random")})),
                 InstanceChannel::kAcknowledged);
    }

    void malformedMessagesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("reply");
        const QByteArray atLimit = "[\"" + QByteArray(InstanceChannel::kMaxMessage - 5, 'a') + "\"]\n";
        QTest::newRow("a JSON array of strings") << QByteArray("[\"--start-random\"]\n") << QByteArray("ok");
        QTest::newRow("an empty array") << QByteArray("[]\n") << QByteArray("ok");
        QTest::newRow("just at the size limit") << atLimit << QByteArray("ok");
        QTest::newRow("a byte over the size limit") << QByteArray(atLimit).insert(2, 'a') << QByteArray("refused");
        // What is left unread resets the connection: the refusal may not reach the sender.
        QTest::newRow("endless, without a line break")
            << QByteArray(InstanceChannel::kMaxMessage * 4, '[') << QByteArray("refused or closed");
        QTest::newRow("not JSON") << QByteArray("--start-random\n") << QByteArray("refused");
        QTest::newRow("an object") << QByteArray("{\"a\":\"b\"}\n") << QByteArray("refused");
        QTest::newRow("a number among the strings") << QByteArray("[\"--home\",7]\n") << QByteArray("refused");
        QTest::newRow("an array in the array") << QByteArray("[[\"--home\"]]\n") << QByteArray("refused");
        QTest::newRow("not UTF-8") << QByteArray("[\"\xff\xfe\"]\n") << QByteArray("refused");
        QTest::newRow("an empty line") << QByteArray("\n") << QByteArray("refused");
        QTest::newRow("a second line") << QByteArray("[]\n[]\n") << QByteArray("refused");
        QTest::newRow("a carriage return inside") << QByteArray("[\r]\n") << QByteArray("refused");
        QTest::newRow("NUL bytes") << QByteArray(16, '\0') + '\n' << QByteArray("refused");
        // A sender that connects and never finishes its line is dropped after the read limit.
        QTest::newRow("silent") << QByteArray("[\"--start") << QByteArray();
    }
    void malformedMessagesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, reply);
        const QString name = m_dir.filePath(QStringLiteral("channel"));
        InstanceChannel channel;
        channel.setReadLimit(300);
        QString error;
        QVERIFY2(channel.listen(name, &error), qPrintable(error));
        QSignalSpy received(&channel, &InstanceChannel::commandLineReceived);

        const QByteArray got = exchange(name, bytes);
        if (reply == "refused or closed")
            QVERIFY2(got == InstanceChannel::kRefused || got.isEmpty(), got.constData());
        else
            QCOMPARE(got, reply);
        QCOMPARE(received.size(), reply == InstanceChannel::kAcknowledged ? 1 : 0);
        // The channel serves the next start as before.
        QCOMPARE(exchange(name, InstanceChannel::encode({QStringLiteral("--start-random")})),
                 InstanceChannel::kAcknowledged);
        QCOMPARE(received.last().first().toStringList(), QStringList{QStringLiteral("--start-random")});
    }

    // Nobody listening, or a listener that never answers (a copy that hangs): the sender gives up within its
    // limit and says why.
    void noAnswerEndsTheWait_data()
    {
        QTest::addColumn<bool>("listener");
        QTest::newRow("nobody listens") << false;
        QTest::newRow("the listener never answers") << true;
    }
    void noAnswerEndsTheWait()
    {
        QFETCH(bool, listener);
        const QString name = m_dir.filePath(QStringLiteral("silent"));
        QLocalServer silent;
        if (listener)
            QVERIFY(silent.listen(name));
        QString error;
        // This thread serves no event: the listener takes the connection but never reads it.
        QCOMPARE(InstanceChannel::send(name, {QStringLiteral("--start-random")}, 500, &error),
                 InstanceChannel::Delivery::NoAnswer);
        QVERIFY(!error.isEmpty());
    }

    void tooLongACommandLineIsNotSent()
    {
        QString error;
        const QStringList arguments{QString(InstanceChannel::kMaxMessage, u'a')};
        QCOMPARE(InstanceChannel::send(m_dir.filePath(QStringLiteral("none")), arguments, 500, &error),
                 InstanceChannel::Delivery::Refused);
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"

#include "mail/Smtp.h"
#include "text/SmtpReply.h"

#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Plays an SMTP server on 127.0.0.1 from a script, for the replies a real server will not give on demand.
class ScriptedPeer : public QObject
{
    Q_OBJECT

public:
    // What a client sent over one connection.
    struct Session
    {
        QList<QByteArray> commands; // command lines without CRLF
        QByteArray data;            // raw bytes between DATA and the final dot line
        bool pipelined = false;     // a command came before the reply to the previous one
        bool earlyCommand = false;  // a command came before the greeting was complete
    };

    // Reply that replaces the usual one for this command, or empty; "<close>" closes the connection.
    using Override = std::function<QByteArray(int connection, const QByteArray &command)>;

    QList<QByteArray> greeting{"220 peer ready\r\n"};
    QByteArray quitReply = "221 bye\r\n";
    bool closeAfterQuit = true;
    bool silent = false;
    Override override;

    ScriptedPeer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &ScriptedPeer::accept);
        m_server.listen(QHostAddress::LocalHost);
    }

    QString port() const { return QString::number(m_server.serverPort()); }
    int connections() const { return int(m_sessions.size()); }
    // Connections closed since, by either side.
    int closed() const { return m_closed; }
    const Session &session(int i) const { return m_sessions.at(i); }
    QList<QByteArray> allCommands() const
    {
        QList<QByteArray> all;
        for (const Session &s : m_sessions)
            all += s.commands;
        return all;
    }

private:
    enum Mode
    {
        Command,
        User,
        Pass,
        Data
    };

    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            const int index = int(m_sessions.size());
            m_sessions.append(Session());
            m_modes.append(Command);
            m_greeted.append(false);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] { read(socket, index); });
            connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_closed; });
            if (silent)
                continue;
            // Each part of the greeting goes out on its own, a little apart, so it arrives as its own segment.
            for (int i = 0; i < greeting.size(); ++i) {
                const QByteArray part = greeting.at(i);
                const bool last = i == greeting.size() - 1;
                QTimer::singleShot(i * 40, socket, [this, socket, part, last, index] {
                    socket->write(part);
                    socket->flush();
                    if (last)
                        m_greeted[index] = true;
                });
            }
        }
    }

    void read(QTcpSocket *socket, int index)
    {
        Session &s = m_sessions[index];
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine();
            if (m_modes[index] == Data) {
                if (line == ".\r\n") {
                    m_modes[index] = Command;
                    reply(socket, index, "250 queued\r\n");
                    s.pipelined = s.pipelined || socket->canReadLine();
                } else {
                    s.data += line;
                }
                continue;
            }
            const QByteArray command = line.chopped(2);
            s.commands.append(command);
            s.earlyCommand = s.earlyCommand || !m_greeted[index];
            const QByteArray keyword = command.left(4).toUpper();
            QByteArray answer;
            Mode next = Command;
            if (m_modes[index] == User) {
                answer = "334 UGFzc3dvcmQ6\r\n";
                next = Pass;
            } else if (m_modes[index] == Pass) {
                answer = "235 2.7.0 Authentication successful\r\n";
            } else if (keyword == "EHLO" || keyword == "HELO") {
                answer = "250-peer greets you\r\n250-8BITMIME\r\n250 AUTH LOGIN PLAIN\r\n";
            } else if (command == "AUTH LOGIN") {
                answer = "334 VXNlcm5hbWU6\r\n";
                next = User;
            } else if (keyword == "MAIL" || keyword == "RCPT") {
                answer = "250 ok\r\n";
            } else if (keyword == "DATA") {
                answer = "354 go ahead\r\n";
                next = Data;
            } else if (keyword == "QUIT") {
                answer = quitReply;
            } else {
                answer = "500 what\r\n";
            }
            const QByteArray replaced = override ? override(index, command) : QByteArray();
            if (!replaced.isEmpty()) {
                answer = replaced;
                if (!answer.startsWith('3'))
                    next = Command;
            }
            m_modes[index] = next;
            if (answer == "<close>") {
                socket->disconnectFromHost();
                return;
            }
            reply(socket, index, answer);
            if (keyword == "QUIT" && closeAfterQuit) {
                socket->disconnectFromHost();
                return;
            }
            s.pipelined = s.pipelined || socket->canReadLine();
        }
    }

    void reply(QTcpSocket *socket, int, const QByteArray &answer)
    {
        if (!answer.isEmpty())
            socket->write(answer);
        socket->flush();
    }

    QTcpServer m_server;
    int m_closed = 0;
    QList<Session> m_sessions;
    QList<Mode> m_modes;
    QList<bool> m_greeted;
};

// The SMTP dialogue against a scripted peer: commands, message bytes, retries, the time limit and the log.
class TestSmtp : public QObject
{
    Q_OBJECT

private slots:
    void dialogue_data();
    void dialogue();
    void messageOnTheWire();
    void greetingInSegments();
    void failedAttemptsEndAfterThree_data();
    void failedAttemptsEndAfterThree();
    void refusedConnection();
    void retryStartsFromFirstRecipient();
    void closedAfterQuitKeepsLog_data();
    void closedAfterQuitKeepsLog();
    void deletedByFinishedReceiver_data();
    void deletedByFinishedReceiver();
    void tlsToPlainPeerSendsNothing();
    void tricklingPeerEndsAtTheAttemptLimit();
    void loopbackHosts_data();
    void loopbackHosts();
    void replyLines_data();
    void replyLines();
    void dateHeader_data();
    void dateHeader();

private:
    // A client of the peer on 127.0.0.1 that logs into m_dir.
    SmtpSettings peerSettings(const QString &port, const QString &user = QStringLiteral("u"),
                              const QString &password = QStringLiteral("p")) const;
    // Runs one Smtp against the peer until finished().
    struct Run
    {
        QStringList statuses;
        int finishedCount = 0;
        QByteArray log;
    };
    Run send(ScriptedPeer &peer, const QStringList &recipients, const QString &body = QStringLiteral("hello"),
             int timeoutMs = 5000, int attemptLimitMs = 0);

    QTemporaryDir m_dir;
};

SmtpSettings TestSmtp::peerSettings(const QString &port, const QString &user, const QString &password) const
{
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port.toInt();
    settings.user = user;
    settings.password = password;
    settings.sender = QStringLiteral("<me@163.com>");
    settings.logFolder = m_dir.path();
    return settings;
}

TestSmtp::Run TestSmtp::send(ScriptedPeer &peer, const QStringList &recipients, const QString &body, int timeoutMs,
                             int attemptLimitMs)
{
    Run run;
    QFile::remove(m_dir.filePath(QStringLiteral("MailLog.txt")));
    SmtpSettings settings = peerSettings(peer.port(), QStringLiteral("中文"), QStringLiteral("密码"));
    settings.timeoutMs = timeoutMs;
    if (attemptLimitMs > 0)
        settings.attemptLimitMs = attemptLimitMs;
    auto *smtp = new Smtp(settings);
    connect(smtp, &Smtp::status, this, [&run](const QString &text) { run.statuses << text; });
    connect(smtp, &Smtp::finished, this, [&run] { ++run.finishedCount; });
    smtp->send(recipients, QStringLiteral("subject"), body);
    [&] { QTRY_COMPARE_WITH_TIMEOUT(run.finishedCount, 1, 20000); }();
    // Late signals or a further connection would show up here.
    QTest::qWait(200);
    delete smtp;
    QFile file(m_dir.filePath(QStringLiteral("MailLog.txt")));
    if (file.open(QIODevice::ReadOnly))
        run.log = file.readAll();
    return run;
}

void TestSmtp::dialogue_data()
{
    QTest::addColumn<QStringList>("recipients");
    QTest::newRow("one recipient") << QStringList{QStringLiteral("<a@example.org>")};
    QTest::newRow("two recipients") << QStringList{QStringLiteral("<a@example.org>"),
                                                   QStringLiteral("<b@example.org>")};
}

void TestSmtp::dialogue()
{
    QFETCH(QStringList, recipients);
    ScriptedPeer peer;
    const Run run = send(peer, recipients);

    QCOMPARE(run.finishedCount, 1);
    QCOMPARE(run.statuses, QStringList{QStringLiteral("Message sent")});
    QCOMPARE(peer.connections(), 1);
    QList<QByteArray> expected{"EHLO there", "AUTH LOGIN", "1tDOxA==", "w9zC6w==", "MAIL FROM: <me@163.com>"};
    for (const QString &recipient : recipients)
        expected << "RCPT TO: " + recipient.toLatin1();
    expected << "DATA"
             << "QUIT";
    QCOMPARE(peer.session(0).commands, expected);
    QVERIFY2(!peer.session(0).pipelined, "a command went out before the reply to the previous one");

    QByteArray toLines;
    for (const QString &recipient : recipients)
        toLines += "To: " + recipient.toLatin1() + "\r\n";
    QVERIFY(peer.session(0).data.startsWith(QByteArray(toLines + "From: <me@163.com>\r\n")));
}

void TestSmtp::messageOnTheWire()
{
    ScriptedPeer peer;
    const QString body = QStringLiteral("第一行\r\nsecond\n.\n.\n.lead\nend 中文");
    const Run run = send(peer, {QStringLiteral("<a@example.org>")}, body);
    QCOMPARE(run.finishedCount, 1);

    const QByteArray data = peer.session(0).data;
    const QList<QByteArray> lines = data.split('\n');
    QCOMPARE(lines.value(0), QByteArray("To: <a@example.org>\r"));
    QCOMPARE(lines.value(1), QByteArray("From: <me@163.com>\r"));
    // RFC 5322 3.3, such as "Fri, 18 Dec 2026 10:15:30 +0800".
    const QRegularExpressionMatch date =
        QRegularExpression(QStringLiteral("^Date: ((Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d{1,2} "
                                          "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                                          "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4})\\r$"))
            .match(QString::fromLatin1(lines.value(2)));
    QVERIFY2(date.hasMatch(), lines.value(2).constData());
    QVERIFY2(QDateTime::fromString(date.captured(1), Qt::RFC2822Date).isValid(), lines.value(2).constData());
    QCOMPARE(lines.value(3), QByteArray("Subject: subject\r"));
    QCOMPARE(lines.value(4), QByteArray("Mime-Version: 1.0;\r"));
    QCOMPARE(lines.value(5), QByteArray("Content-Type: text/html; charset=\"GB18030\";\r"));
    QCOMPARE(lines.value(6), QByteArray("Content-Transfer-Encoding: 8bit;\r"));
    QCOMPARE(lines.value(7), QByteArray("\r"));
    // Body: CRLF became <BR>, lone dots and leading dots are doubled, text in GB18030.
    const QByteArray bodyOnWire = QByteArray::fromHex("b5dad2bbd0d0") + "<BR>second\r\n..\r\n..\r\n..lead\r\nend " +
                                  QByteArray::fromHex("d6d0cec4") + "\r\n\r\n\r\n";
    QCOMPARE(data.mid(data.indexOf("\r\n\r\n") + 4), bodyOnWire);
}

void TestSmtp::greetingInSegments()
{
    ScriptedPeer peer;
    peer.greeting = {"220-first line\r\n220-sec", "ond line\r\n", "220 last line\r\n"};
    const Run run = send(peer, {QStringLiteral("<a@example.org>")});

    QCOMPARE(run.finishedCount, 1);
    QCOMPARE(peer.session(0).commands.count("EHLO there"), 1);
    QVERIFY2(!peer.session(0).earlyCommand, "EHLO went out before the greeting's final line");
    QCOMPARE(run.statuses, QStringList{QStringLiteral("Message sent")});
}

void TestSmtp::failedAttemptsEndAfterThree_data()
{
    QTest::addColumn<QList<QByteArray>>("greeting");
    QTest::addColumn<QByteArray>("failingCommand");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("silent");

    const QList<QByteArray> normal{"220 peer ready\r\n"};
    QTest::newRow("502 to AUTH LOGIN") << normal << QByteArray("AUTH LOGIN") << QByteArray("502 not here\r\n") << false;
    QTest::newRow("closes after EHLO") << normal << QByteArray("EHLO there") << QByteArray("<close>") << false;
    QTest::newRow("garbage greeting") << QList<QByteArray>{"xyz garbage\r\n"} << QByteArray() << QByteArray() << false;
    QTest::newRow("greeting without line end")
        << QList<QByteArray>{QByteArray("\x01\x02 noise", 8)} << QByteArray() << QByteArray() << false;
    QTest::newRow("never answers") << normal << QByteArray() << QByteArray() << true;
}

void TestSmtp::failedAttemptsEndAfterThree()
{
    QFETCH(QList<QByteArray>, greeting);
    QFETCH(QByteArray, failingCommand);
    QFETCH(QByteArray, answer);
    QFETCH(bool, silent);

    ScriptedPeer peer;
    peer.greeting = greeting;
    peer.silent = silent;
    peer.override = [&](int, const QByteArray &command) { return command == failingCommand ? answer : QByteArray(); };
    const Run run = send(peer, {QStringLiteral("<a@example.org>")}, QStringLiteral("hello"), 300);

    QCOMPARE(run.finishedCount, 1);
    QCOMPARE(run.statuses, QStringList{QStringLiteral("Message not sent")});
    QCOMPARE(peer.connections(), 3);
    for (int i = 0; i < peer.connections(); ++i)
        QVERIFY(!peer.session(i).commands.contains("MAIL FROM: <me@163.com>"));
    QCOMPARE(run.log.count("record:"), 2);
}

void TestSmtp::refusedConnection()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    closed.close();

    QStringList statuses;
    int finishedCount = 0;
    Smtp smtp(peerSettings(port));
    connect(&smtp, &Smtp::status, this, [&](const QString &text) { statuses << text; });
    connect(&smtp, &Smtp::finished, this, [&] { ++finishedCount; });
    smtp.send({QStringLiteral("<a@example.org>")}, QStringLiteral("s"), QStringLiteral("b"));
    QTRY_COMPARE_WITH_TIMEOUT(finishedCount, 1, 20000);
    QCOMPARE(statuses, QStringList{QStringLiteral("Message not sent")});

    QFile file(m_dir.filePath(QStringLiteral("MailLog.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count("refused"), 3);
}

void TestSmtp::retryStartsFromFirstRecipient()
{
    ScriptedPeer peer;
    peer.override = [](int connection, const QByteArray &command) {
        return connection == 0 && command == "RCPT TO: <b@example.org>" ? QByteArray("550 no such user\r\n")
                                                                        : QByteArray();
    };
    const Run run =
        send(peer, {QStringLiteral("<a@example.org>"), QStringLiteral("<b@example.org>")}, QStringLiteral("hello"));

    QCOMPARE(run.statuses, QStringList{QStringLiteral("Message sent")});
    QCOMPARE(peer.connections(), 2);
    QVERIFY(peer.session(0).data.isEmpty());
    const QList<QByteArray> retried = peer.session(1).commands;
    QCOMPARE(retried.mid(4), (QList<QByteArray>{"MAIL FROM: <me@163.com>", "RCPT TO: <a@example.org>",
                                                "RCPT TO: <b@example.org>", "DATA", "QUIT"}));
    QVERIFY(!peer.session(1).data.isEmpty());
}

void TestSmtp::closedAfterQuitKeepsLog_data()
{
    QTest::addColumn<QByteArray>("quitReply");
    QTest::addColumn<QByteArray>("logEnd");
    QTest::newRow("221 then closed") << QByteArray("221 再见\r\n") << QByteArray("Quit:221 再见\r\n");
    QTest::newRow("closed without reply") << QByteArray() << QByteArray("Quit:");
}

void TestSmtp::closedAfterQuitKeepsLog()
{
    QFETCH(QByteArray, quitReply);
    QFETCH(QByteArray, logEnd);

    ScriptedPeer peer;
    peer.greeting = {"220 你好 server\r\n"};
    peer.quitReply = quitReply;
    const Run run = send(peer, {QStringLiteral("<a@example.org>")});

    QCOMPARE(run.finishedCount, 1);
    QCOMPARE(run.statuses, QStringList{QStringLiteral("Message sent")});
    const QByteArray &log = run.log;
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^-{57}\\r\\nrecord time\\d{4}\\.\\d\\d\\.\\d\\d, \\d\\d:\\d\\d:\\d\\d \\r\\n"))
                 .match(QString::fromLatin1(log))
                 .hasMatch(),
             log.constData());
    const QByteArray dialogue = "220 你好 server\r\nconnect to host:250-peer greets you\r\n250-8BITMIME\r\n"
                                "250 AUTH LOGIN PLAIN\r\nLogin:334 VXNlcm5hbWU6\r\nUsername:334 UGFzc3dvcmQ6\r\n"
                                "Password:235 2.7.0 Authentication successful\r\nMail from:250 ok\r\nMail to:250 ok\r\n"
                                "Mail data:354 go ahead\r\nMail content:250 queued\r\n" +
                                logEnd;
    QVERIFY2(log.contains(dialogue), log.constData());
    // The server's Chinese text is kept, as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(log);
    QVERIFY(!utf8.hasError());
    QVERIFY2(text.contains(QStringLiteral("220 你好 server\r\n")), log.constData());
    QVERIFY(!log.contains("w9zC6w=="));
    QVERIFY(!log.contains(QByteArray::fromHex("c3dcc2eb")));
}

void TestSmtp::deletedByFinishedReceiver_data()
{
    QTest::addColumn<QByteArray>("quitReply");
    QTest::addColumn<QByteArray>("authReply");
    QTest::newRow("after the reply to QUIT") << QByteArray("221 bye\r\n") << QByteArray();
    QTest::newRow("after closing without reply") << QByteArray() << QByteArray();
    QTest::newRow("after the last retry") << QByteArray("221 bye\r\n") << QByteArray("502 no\r\n");
}

void TestSmtp::deletedByFinishedReceiver()
{
    QFETCH(QByteArray, quitReply);
    QFETCH(QByteArray, authReply);
    ScriptedPeer peer;
    peer.quitReply = quitReply;
    peer.override = [&](int, const QByteArray &command) { return command == "AUTH LOGIN" ? authReply : QByteArray(); };
    QPointer<Smtp> smtp = new Smtp(peerSettings(peer.port()));
    connect(smtp, &Smtp::finished, this, [&] { delete smtp.data(); });
    smtp->send({QStringLiteral("<a@example.org>")}, QStringLiteral("s"), QStringLiteral("b"));
    QTRY_VERIFY_WITH_TIMEOUT(smtp.isNull(), 20000);
    // What the deleted client left behind runs until the peer sees its last connection closed.
    QTRY_COMPARE_WITH_TIMEOUT(peer.closed(), peer.connections(), 5000);
}

void TestSmtp::tlsToPlainPeerSendsNothing()
{
    ScriptedPeer peer;
    QStringList statuses;
    int finishedCount = 0;
    SmtpSettings settings = peerSettings(peer.port(), QStringLiteral("u"), QStringLiteral("secret"));
    settings.tlsForLoopback = true;
    settings.timeoutMs = 1000;
    Smtp smtp(settings);
    QVERIFY(smtp.usesTls());
    connect(&smtp, &Smtp::status, this, [&](const QString &text) { statuses << text; });
    connect(&smtp, &Smtp::finished, this, [&] { ++finishedCount; });
    smtp.send({QStringLiteral("<a@example.org>")}, QStringLiteral("s"), QStringLiteral("b"));
    QTRY_COMPARE_WITH_TIMEOUT(finishedCount, 1, 20000);

    QCOMPARE(statuses, QStringList{QStringLiteral("Message not sent")});
    QVERIFY(peer.connections() >= 1);
    // Only TLS handshake bytes reach a peer that cannot speak TLS: no command, no password.
    const QList<QByteArray> received = peer.allCommands();
    QVERIFY(!received.contains("AUTH LOGIN"));
    QVERIFY(!received.contains("c2VjcmV0"));
}

void TestSmtp::tricklingPeerEndsAtTheAttemptLimit()
{
    ScriptedPeer peer;
    // One byte every 40 ms, never a line end: the wait for each reply never runs out.
    peer.greeting = QList<QByteArray>(100, "2");
    const Run run = send(peer, {QStringLiteral("<a@example.org>")}, QStringLiteral("hello"), 1000, 400);

    QCOMPARE(run.finishedCount, 1);
    QCOMPARE(run.statuses, QStringList{QStringLiteral("Message not sent")});
    QCOMPARE(peer.connections(), 3);
    QCOMPARE(run.log.count("attempt not done within 400 ms"), 3);
    // The mail log names the mailbox: it is its user's alone.
    QCOMPARE(QFile::permissions(m_dir.filePath(QStringLiteral("MailLog.txt"))) & 0x0077, QFile::Permissions());
}

void TestSmtp::loopbackHosts_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("loopback");
    QTest::newRow("IPv4 loopback") << QStringLiteral("127.0.0.1") << true;
    QTest::newRow("other 127 address") << QStringLiteral("127.0.0.2") << true;
    QTest::newRow("localhost in capitals") << QStringLiteral("LocalHost") << true;
    QTest::newRow("IPv6 loopback") << QStringLiteral("::1") << true;
    QTest::newRow("provider host") << QStringLiteral("smtp.163.com") << false;
    QTest::newRow("private address") << QStringLiteral("192.168.1.10") << false;
    QTest::newRow("name containing localhost") << QStringLiteral("localhost.example.org") << false;
}

void TestSmtp::loopbackHosts()
{
    QFETCH(QString, host);
    QFETCH(bool, loopback);
    QCOMPARE(Smtp::isLoopbackHost(host), loopback);
    SmtpSettings settings;
    settings.host = host;
    settings.port = 465;
    QCOMPARE(Smtp(settings).usesTls(), !loopback);
}

void TestSmtp::replyLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("replyClass"); // empty: the reply goes on
    QTest::newRow("last line") << QStringLiteral("250 OK\r\n") << QStringLiteral("2");
    QTest::newRow("bare code") << QStringLiteral("334\r\n") << QStringLiteral("3");
    QTest::newRow("continuation") << QStringLiteral("250-AUTH LOGIN\r\n") << QString();
    QTest::newRow("without line end") << QStringLiteral("220 ready") << QStringLiteral("2");
    QTest::newRow("too short") << QStringLiteral("25\r\n") << QString();
    QTest::newRow("empty line") << QStringLiteral("\r\n") << QString();
    QTest::newRow("nothing") << QString() << QString();
}

void TestSmtp::replyLines()
{
    QFETCH(QString, line);
    QFETCH(QString, replyClass);
    const std::optional<QChar> found = SmtpReply::finalLineClass(line);
    QCOMPARE(found ? QString(*found) : QString(), replyClass);
}

void TestSmtp::dateHeader_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("defaultLocale");
    QTest::addColumn<QString>("header");
    QTest::newRow("east of UTC") << QDateTime(QDate(2026, 12, 18), QTime(10, 15, 30), Qt::OffsetFromUTC, 8 * 3600)
                                 << QStringLiteral("en_US") << QStringLiteral("Fri, 18 Dec 2026 10:15:30 +0800");
    QTest::newRow("west of UTC, half hours")
        << QDateTime(QDate(2026, 3, 1), QTime(23, 5, 9), Qt::OffsetFromUTC, -(3 * 3600 + 30 * 60))
        << QStringLiteral("en_US") << QStringLiteral("Sun, 1 Mar 2026 23:05:09 -0330");
    QTest::newRow("UTC") << QDateTime(QDate(2026, 7, 4), QTime(0, 0), Qt::UTC) << QStringLiteral("en_US")
                         << QStringLiteral("Sat, 4 Jul 2026 00:00:00 +0000");
    QTest::newRow("Chinese default locale")
        << QDateTime(QDate(2026, 12, 18), QTime(10, 15, 30), Qt::OffsetFromUTC, 8 * 3600) << QStringLiteral("zh_CN")
        << QStringLiteral("Fri, 18 Dec 2026 10:15:30 +0800");
    QTest::newRow("German default locale")
        << QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9), Qt::OffsetFromUTC, -5 * 3600) << QStringLiteral("de_DE")
        << QStringLiteral("Wed, 6 May 2026 07:08:09 -0500");
}

void TestSmtp::dateHeader()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, defaultLocale);
    QFETCH(QString, header);
    const QLocale previous;
    QLocale::setDefault(QLocale(defaultLocale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });

    QCOMPARE(Smtp::dateHeader(time), header);
    // And a reader of the header finds the same moment in it.
    QCOMPARE(QDateTime::fromString(header, Qt::RFC2822Date), time);
}

QTEST_GUILESS_MAIN(TestSmtp)
#include "tst_smtp.moc"

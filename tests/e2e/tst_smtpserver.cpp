#include "LocalSmtpServer.h"
#include "mail/Smtp.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

// Mail through a real SMTP server over implicit TLS and plain loopback: the bytes it receives.
class TestSmtpServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void mailArrives_data();
    void mailArrives();
    void untrustedCertificateSendsNothing();
    void wrongPasswordEndsAfterThreeAttempts();

private:
    struct Outcome
    {
        QStringList statuses;
        bool finished = false;
    };
    // Sends one mail to the server and waits for finished().
    Outcome sendMail(const QString &port, bool tls, const QList<QSslCertificate> &trusted, const QString &password);
    QList<QSslCertificate> certificate(const QString &name) const;
    QByteArray mailLog() const;

    QTemporaryDir m_dir;
    QString m_outDir;
};

static const QByteArray LoginGb18030 = QByteArray::fromHex("d6d0cec4") + "@163.com"; // "中文@163.com"
static const QByteArray PasswordGb18030 = QByteArray::fromHex("c3dcc2eb");           // "密码"

QList<QSslCertificate> TestSmtpServer::certificate(const QString &name) const
{
    return QSslCertificate::fromPath(m_dir.filePath(name + QStringLiteral(".pem")));
}

QByteArray TestSmtpServer::mailLog() const
{
    QFile log(m_dir.filePath(QStringLiteral("MailLog.txt")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

void TestSmtpServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
    QVERIFY2(LocalSmtpServer::available(), "needs the Debian package python3-aiosmtpd");
    QVERIFY2(LocalSmtpServer::makeCertificate(m_dir.path(), QStringLiteral("server")), "needs openssl");
    QVERIFY(LocalSmtpServer::makeCertificate(m_dir.path(), QStringLiteral("stranger")));
    QCOMPARE(certificate(QStringLiteral("server")).size(), 1);
}

void TestSmtpServer::init()
{
    static int round = 0;
    m_outDir = m_dir.filePath(QStringLiteral("out%1").arg(++round));
    QVERIFY(QDir().mkpath(m_outDir));
}

TestSmtpServer::Outcome TestSmtpServer::sendMail(const QString &port, bool tls, const QList<QSslCertificate> &trusted,
                                                 const QString &password)
{
    Outcome outcome;
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port.toInt();
    settings.user = QStringLiteral("中文@163.com");
    settings.password = password;
    settings.sender = QStringLiteral("<me@163.com>");
    settings.logFolder = m_dir.path();
    settings.caCertificates = trusted;
    settings.timeoutMs = 5000;
    settings.tlsForLoopback = tls;
    Smtp smtp(settings);
    QObject context;
    QObject::connect(&smtp, &Smtp::status, &context, [&](const QString &text) { outcome.statuses << text; });
    QObject::connect(&smtp, &Smtp::finished, &context, [&] { outcome.finished = true; });
    smtp.send({QStringLiteral("<collect@example.org>")}, QStringLiteral("kefuQQ:12345点击次数:3"),
              QStringLiteral("kefuQQ:12345点击次数:3\r\nnext\n.\n..two\nend"));
    [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.finished, 60000); }();
    return outcome;
}

void TestSmtpServer::mailArrives_data()
{
    QTest::addColumn<bool>("tls");
    QTest::newRow("implicit TLS") << true;
    QTest::newRow("plain loopback") << false;
}

void TestSmtpServer::mailArrives()
{
    QFETCH(bool, tls);
    LocalSmtpServer server(m_outDir, LoginGb18030, PasswordGb18030,
                           tls ? m_dir.filePath(QStringLiteral("server.pem")) : QString(),
                           tls ? m_dir.filePath(QStringLiteral("server.key")) : QString());
    QVERIFY(!server.port().isEmpty());

    const Outcome outcome =
        sendMail(server.port(), tls, tls ? certificate(QStringLiteral("server")) : QList<QSslCertificate>(),
                 QStringLiteral("密码"));
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.statuses == QStringList{QStringLiteral("Message sent")}, mailLog().constData());

    QFile mail(m_outDir + QStringLiteral("/1.eml"));
    QVERIFY(mail.open(QIODevice::ReadOnly));
    QVERIFY(!QFile::exists(m_outDir + QStringLiteral("/2.eml")));
    QFile sidecar(m_outDir + QStringLiteral("/1.json"));
    QVERIFY(sidecar.open(QIODevice::ReadOnly));
    const QJsonObject envelope = QJsonDocument::fromJson(sidecar.readAll()).object();
    QCOMPARE(envelope.value(QStringLiteral("tls")).toBool(), tls);
    QCOMPARE(envelope.value(QStringLiteral("login_hex")).toString().toLatin1(), LoginGb18030.toHex());
    QCOMPARE(envelope.value(QStringLiteral("rcpt_tos")).toVariant().toStringList(),
             QStringList{QStringLiteral("collect@example.org")});

    const QByteArray subject = "kefuQQ:12345" + QByteArray::fromHex("b5e3bbf7b4cecafd") + ":3";
    const QList<QByteArray> lines = mail.readAll().split('\n');
    QCOMPARE(lines.value(0), QByteArray("To: <collect@example.org>\r"));
    QCOMPARE(lines.value(1), QByteArray("From: <me@163.com>\r"));
    // RFC 5322 3.3, such as "Fri, 18 Dec 2026 10:15:30 +0800".
    QVERIFY2(QRegularExpression(QStringLiteral("^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d{1,2} "
                                               "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                                               "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\\r$"))
                 .match(QString::fromLatin1(lines.value(2)))
                 .hasMatch(),
             lines.value(2).constData());
    QCOMPARE(lines.value(3), QByteArray("Subject: " + subject + "\r"));
    QCOMPARE(lines.value(4), QByteArray("Mime-Version: 1.0;\r"));
    QCOMPARE(lines.value(5), QByteArray("Content-Type: text/html; charset=\"GB18030\";\r"));
    QCOMPARE(lines.value(6), QByteArray("Content-Transfer-Encoding: 8bit;\r"));
    QCOMPARE(lines.value(7), QByteArray("\r"));
    // The server took the dots off again: the lines are back as written, the data did not end early.
    QCOMPARE(lines.mid(8, 5), (QList<QByteArray>{subject + "<BR>next\r", ".\r", "..two\r", "end\r", "\r"}));
}

void TestSmtpServer::untrustedCertificateSendsNothing()
{
    LocalSmtpServer server(m_outDir, LoginGb18030, PasswordGb18030, m_dir.filePath(QStringLiteral("server.pem")),
                           m_dir.filePath(QStringLiteral("server.key")));
    QVERIFY(!server.port().isEmpty());

    const Outcome outcome =
        sendMail(server.port(), true, certificate(QStringLiteral("stranger")), QStringLiteral("密码"));
    QCOMPARE(outcome.statuses, QStringList{QStringLiteral("Message not sent")});
    QVERIFY(QDir(m_outDir).entryList(QDir::Files).isEmpty());
}

void TestSmtpServer::wrongPasswordEndsAfterThreeAttempts()
{
    LocalSmtpServer server(m_outDir, LoginGb18030, PasswordGb18030);
    QVERIFY(!server.port().isEmpty());

    const Outcome outcome = sendMail(server.port(), false, {}, QStringLiteral("wrong"));
    QCOMPARE(outcome.statuses, QStringList{QStringLiteral("Message not sent")});
    QVERIFY(QDir(m_outDir).entryList(QDir::Files).isEmpty());
    const QByteArray text = mailLog();
    QVERIFY2(text.count("Password:535") == 3, text.constData());
    QVERIFY(!text.contains("d3Jvbmc="));
}

QTEST_GUILESS_MAIN(TestSmtpServer)
#include "tst_smtpserver.moc"

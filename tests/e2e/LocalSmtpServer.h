#pragma once

#include <QDir>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

// A local aiosmtpd server (Debian's python3-aiosmtpd), plain or with implicit TLS, started for one test.
// It requires AUTH LOGIN with the given login and password bytes and saves each accepted message as
// OUTDIR/N.eml with OUTDIR/N.json beside it.
class LocalSmtpServer
{
public:
    LocalSmtpServer(const QString &outDir, const QByteArray &login, const QByteArray &password,
                    const QString &certFile = QString(), const QString &keyFile = QString())
    {
        QStringList args{QStringLiteral(QF_FIXTURES_DIR "/smtp/smtp_server.py"),
                         QStringLiteral("--outdir"),
                         outDir,
                         QStringLiteral("--login-hex"),
                         QString::fromLatin1(login.toHex()),
                         QStringLiteral("--password-hex"),
                         QString::fromLatin1(password.toHex())};
        if (!certFile.isEmpty())
            args << QStringLiteral("--cert") << certFile << QStringLiteral("--key") << keyFile;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_process.waitForStarted(10000))
            return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("PORT "))
            m_port = QString::fromLatin1(line.mid(5));
    }
    ~LocalSmtpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Empty when the server did not start.
    QString port() const { return m_port; }

    // True when /usr/bin/python3 can import aiosmtpd.
    static bool available()
    {
        QProcess probe;
        probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    // A self-signed certificate for 127.0.0.1 and localhost: FOLDER/NAME.pem and FOLDER/NAME.key.
    static bool makeCertificate(const QString &folder, const QString &name)
    {
        const QDir dir(folder);
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                       QStringLiteral("-keyout"), dir.filePath(name + QStringLiteral(".key")), QStringLiteral("-out"),
                       dir.filePath(name + QStringLiteral(".pem"))});
        return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }

private:
    QProcess m_process;
    QString m_port;
};

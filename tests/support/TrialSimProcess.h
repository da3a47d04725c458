#pragma once

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

// Runs build/bin/trialsim for a test on a free port, talks to it synchronously, and stops it with SIGTERM.
class TrialSimProcess
{
public:
    struct Response
    {
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body;
        QByteArray contentType;
        QList<QNetworkReply::RawHeaderPair> headers;
    };

    explicit TrialSimProcess(const QStringList &arguments = {}) : m_arguments(arguments) {}
    ~TrialSimProcess() { stop(); }

    // Starts the simulator and waits for its "listening" line; the error says why it did not start.
    bool start(QString *error)
    {
        m_process.setProgram(QStringLiteral(QF_BIN_DIR "/trialsim"));
        m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + m_arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            *error = m_process.errorString();
            return false;
        }
        static const QRegularExpression line(
            QStringLiteral("^trialsim listening on (https?://127\\.0\\.0\\.1:(\\d+))$"));
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000)) {
                *error =
                    QStringLiteral("no listening line: ") % QString::fromLocal8Bit(m_process.readAllStandardError());
                return false;
            }
        }
        m_line = QString::fromUtf8(m_process.readLine()).trimmed();
        const QRegularExpressionMatch match = line.match(m_line);
        if (!match.hasMatch()) {
            *error = QStringLiteral("unexpected first line: ") % m_line;
            return false;
        }
        m_base = match.captured(1);
        m_port = match.captured(2).toUShort();
        return true;
    }

    // SIGTERM; true when the simulator ended by itself with exit code 0.
    bool stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        m_process.terminate();
        if (!m_process.waitForFinished(15000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
            return false;
        }
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    QString line() const { return m_line; }
    // Scheme, trial-centre host and port, e.g. "http://127.0.0.1:PORT".
    QString base() const { return m_base; }
    quint16 port() const { return m_port; }
    QString host(int lastOctet) const
    {
        return m_base.section(u':', 0, 0) % u"://127.0.0." % QString::number(lastOctet) % u':' %
               QString::number(m_port);
    }
    QNetworkAccessManager &network() { return m_network; }

    // A path is taken relative to the trial centre; a whole address as it is.
    QUrl url(const QString &pathOrUrl) const
    {
        return QUrl(pathOrUrl.startsWith(u'/') ? m_base + pathOrUrl : pathOrUrl);
    }

    Response get(const QString &pathOrUrl) { return wait(m_network.get(QNetworkRequest(url(pathOrUrl)))); }

    Response post(const QString &pathOrUrl, const QByteArray &form)
    {
        QNetworkRequest request(url(pathOrUrl));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return wait(m_network.post(request, form));
    }

    QJsonDocument json(const QString &path) { return QJsonDocument::fromJson(get(path).body); }

    // The trial pages as /__sim/trials lists them.
    QJsonArray trials() { return json(QStringLiteral("/__sim/trials")).array(); }

    // The first trial whose key has the value, e.g. ("shape", "plain"), in the given state (any when empty).
    QJsonObject trialWith(const QString &key, const QString &value, const QString &state = QStringLiteral("open"))
    {
        for (const QJsonValue &v : trials()) {
            const QJsonObject o = v.toObject();
            if (o.value(key).toString() == value &&
                (state.isEmpty() || o.value(QStringLiteral("state")).toString() == state))
                return o;
        }
        return {};
    }

    // The first of the trials in the state, with the item-page shape and answer pattern when given (0: any).
    static QJsonObject findTrial(const QJsonArray &trials, const QString &state, const QString &shape = {},
                                 int pattern = 0)
    {
        for (const QJsonValue &v : trials) {
            const QJsonObject t = v.toObject();
            if (t.value(u"state").toString() == state && (shape.isEmpty() || t.value(u"shape").toString() == shape) &&
                (pattern == 0 || t.value(u"pattern").toInt() == pattern))
                return t;
        }
        return {};
    }

    static Response wait(QNetworkReply *reply, int timeoutMs = 30000)
    {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        if (!reply->isFinished())
            reply->abort();
        Response r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.error = reply->error();
        r.body = reply->readAll();
        r.contentType = reply->rawHeader("Content-Type");
        r.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return r;
    }

private:
    QStringList m_arguments;
    QProcess m_process;
    QNetworkAccessManager m_network;
    QString m_line;
    QString m_base;
    quint16 m_port = 0;
};

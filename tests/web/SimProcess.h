#pragma once

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

// The trial-centre simulator as a child process of a test: started on a free port, stopped at the end.
class SimProcess
{
public:
    explicit SimProcess(const QStringList &extraArguments = {})
    {
        m_process.setProgram(QStringLiteral(QF_BIN_DIR "/trialsim"));
        m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extraArguments);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        static const QRegularExpression listening(QStringLiteral("listening on (\\S+)"));
        QByteArray output;
        for (int i = 0; i < 100 && m_base.isEmpty(); ++i) {
            if (!m_process.waitForReadyRead(200) && m_process.state() != QProcess::Running)
                break;
            output += m_process.readAll();
            const auto match = listening.match(QString::fromUtf8(output));
            if (match.hasMatch())
                m_base = match.captured(1);
        }
    }
    ~SimProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }

    bool started() const { return !m_base.isEmpty(); }
    // "http://127.0.0.1:PORT" (https with --https)
    QString base() const { return m_base; }
    int port() const { return QUrl(m_base).port(); }

    QByteArray get(const QString &path) const
    {
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(m_base + path)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }

    QJsonArray trials() const { return QJsonDocument::fromJson(get(QStringLiteral("/__sim/trials"))).array(); }

    // The first trial whose key has the value, e.g. ("shape", "plain").
    QJsonObject trialWith(const QString &key, const QString &value, const QString &state = QStringLiteral("open")) const
    {
        for (const QJsonValue &v : trials()) {
            const QJsonObject o = v.toObject();
            if (o.value(key).toString() == value &&
                (state.isEmpty() || o.value(QStringLiteral("state")).toString() == state))
                return o;
        }
        return {};
    }

private:
    QProcess m_process;
    QString m_base;
};

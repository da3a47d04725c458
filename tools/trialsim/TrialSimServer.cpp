#include "TrialSimServer.h"

#include "SimLayout.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <array>

namespace {

const std::array<QHostAddress, 3> kAddresses{QHostAddress(QStringLiteral("127.0.0.1")),
                                             QHostAddress(QStringLiteral("127.0.0.2")),
                                             QHostAddress(QStringLiteral("127.0.0.3"))};

QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// Form fields arrive in the page's charset (GBK) from a browser, UTF-8 from scripts and tests.
QString decodeFormValue(QByteArray value)
{
    value.replace('+', ' ');
    const QByteArray raw = QByteArray::fromPercentEncoding(value);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    return gbk.decode(raw);
}

QHash<QString, QString> parseForm(const QByteArray &body)
{
    QHash<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0)
            fields.insert(decodeFormValue(pair.left(eq)), decodeFormValue(pair.mid(eq + 1)));
    }
    return fields;
}

// Enough for hours of a random run; a simulator left running for days forgets the oldest.
constexpr qsizetype kKeptRequests = 20000;

} // namespace

TrialSimServer::TrialSimServer(quint32 seed, const QList<Account> &accounts, SimPages::Lists lists, QObject *parent)
    : QAbstractHttpServer(parent), m_catalogue(seed, QDateTime::currentDateTime()), m_accounts(accounts),
      m_lists(lists), m_endless(lists == SimPages::Lists::Endless)
{}

TrialSimServer::~TrialSimServer() = default;

bool TrialSimServer::startPosting(int seconds, const QList<int> &categories, QString *error)
{
    QList<int> rotation;
    if (!SimPosting::rotationOf(m_catalogue, categories, &rotation, error))
        return false;
    m_posting = std::make_unique<SimPosting>(m_catalogue, rotation);
    m_posting->start(seconds);
    return true;
}

bool TrialSimServer::makeCertificate(QSslConfiguration *config, QString *error)
{
    // A fresh self-signed certificate per run, so that no private key lives in the repository.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = QStringLiteral("cannot create a temporary folder for the certificate");
        return false;
    }
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,IP:127.0.0.2,IP:127.0.0.3"), QStringLiteral("-keyout"),
                   dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                   dir.filePath(QStringLiteral("cert.pem"))});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl could not make a self-signed certificate: ") %
                 QString::fromLocal8Bit(openssl.readAllStandardError()).trimmed() % openssl.errorString();
        return false;
    }
    QFile certFile(dir.filePath(QStringLiteral("cert.pem")));
    QFile keyFile(dir.filePath(QStringLiteral("key.pem")));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the generated certificate");
        return false;
    }
    const QSslCertificate cert(&certFile, QSsl::Pem);
    const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
    if (cert.isNull() || key.isNull()) {
        *error = QStringLiteral("the generated certificate does not load");
        return false;
    }
    *config = QSslConfiguration::defaultConfiguration();
    config->setLocalCertificate(cert);
    config->setPrivateKey(key);
    config->setPeerVerifyMode(QSslSocket::VerifyNone);
    return true;
}

bool TrialSimServer::start(quint16 port, bool https, QString *error)
{
    QSslConfiguration ssl;
    if (https && !makeCertificate(&ssl, error))
        return false;

    // Another process may take the port between two listens; with port 0 try again from the start.
    const int attempts = port == 0 ? 25 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::array<std::unique_ptr<QTcpServer>, 3> servers;
        quint16 chosen = port;
        bool ok = true;
        for (size_t i = 0; i < kAddresses.size() && ok; ++i) {
            if (https) {
                auto server = std::make_unique<QSslServer>();
                server->setSslConfiguration(ssl);
                servers[i] = std::move(server);
            } else {
                servers[i] = std::make_unique<QTcpServer>();
            }
            ok = servers[i]->listen(kAddresses[i], chosen);
            if (!ok)
                *error = kAddresses[i].toString() % u':' % QString::number(chosen) % u": " % servers[i]->errorString();
            else if (chosen == 0)
                chosen = servers[i]->serverPort();
        }
        if (!ok)
            continue;
        for (auto &server : servers)
            bind(server.release());
        m_port = chosen;
        const QString scheme = https ? QStringLiteral("https://") : QStringLiteral("http://");
        const QString suffix = u':' % QString::number(chosen);
        m_bases = {scheme % kAddresses[0].toString() % suffix, scheme % kAddresses[1].toString() % suffix,
                   scheme % kAddresses[2].toString() % suffix};
        m_pages = std::make_unique<SimPages>(m_catalogue, m_bases, m_lists);
        m_pages->setInProgressOnly(m_inProgressOnly);
        return true;
    }
    return false;
}

TrialSimServer::Reply TrialSimServer::html(const QString &page, int status, bool declared)
{
    return {status,
            declared ? QByteArrayLiteral("text/html; charset=GBK") : QByteArrayLiteral("text/html"),
            toGbk(page),
            {}};
}

TrialSimServer::Reply TrialSimServer::jsonReply(const QJsonDocument &doc, int status)
{
    return {status, QByteArrayLiteral("application/json; charset=utf-8"), doc.toJson(QJsonDocument::Indented), {}};
}

TrialSimServer::Reply TrialSimServer::redirect(const QString &location, int status)
{
    return {status, QByteArrayLiteral("text/html; charset=GBK"), QByteArray(), {{"Location", location.toUtf8()}}};
}

TrialSimServer::Reply TrialSimServer::notFound() const
{
    return html(m_pages->messagePage(QStringLiteral("404 页面不存在"), QStringLiteral("您访问的页面不存在。")), 404);
}

void TrialSimServer::send(QHttpServerResponder &responder, const Reply &reply)
{
    if (!responder.socket() || !responder.socket()->isOpen())
        return;
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    // Pages change with the account's applications; never let a browser reuse them.
    responder.writeHeader("Cache-Control", "no-store");
    for (const auto &[name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeBody(reply.body);
}

QString TrialSimServer::accountOf(const QHttpServerRequest &request) const
{
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &part : value.split(';')) {
            const QByteArray cookie = part.trimmed();
            if (!cookie.startsWith("lgc="))
                continue;
            const QString account = QString::fromUtf8(cookie.mid(4));
            if (m_endedSessions.contains(account))
                continue;
            for (const Account &known : m_accounts) {
                if (known.name == account)
                    return account;
            }
        }
    }
    return {};
}

bool TrialSimServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    const QString path = request.url().path();
    if (path == u"/__sim/slow") {
        answerSlowly(std::move(responder), socket, request.query().queryItemValue(QStringLiteral("seconds")).toInt());
        return true;
    }
    if (path == u"/__sim/never") {
        answerNever(std::move(responder), socket);
        return true;
    }

    const QHostAddress local = socket->localAddress();
    if (local == kAddresses[0] && answerInstead(request, responder, socket))
        return true;
    Reply reply;
    if (path.startsWith(u"/__sim/"))
        reply = adminPage(path, request);
    else if (local == kAddresses[1])
        reply = itemSitePage(Site::Tmall, request);
    else if (local == kAddresses[2])
        reply = itemSitePage(Site::Taobao, request);
    else
        reply = centrePage(request);
    send(responder, reply);
    return true;
}

void TrialSimServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    send(responder, notFound());
}

bool TrialSimServer::answerInstead(const QHttpServerRequest &request, QHttpServerResponder &responder,
                                   QTcpSocket *socket)
{
    const QString path = request.url().path();
    if (request.method() != QHttpServerRequest::Method::Get || !SimCountdown::isPagePath(path))
        return false;
    const QString asked = request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
    const QString url = m_bases.centre + asked;
    // Trouble on the way comes before the site: a due fault wins over a verification and counts for none.
    if (const SimFaults::Fault *fault = m_faults.pageRequested(path, url)) {
        recordRequest(path, url, SimFaults::kindName(fault->kind), fault->servedAt);
        answerFault(fault->kind, request, url, responder, socket);
        return true;
    }
    if (const SimChallenges::Challenge *challenge = m_challenges.pageRequested(path, url)) {
        recordRequest(path, url, QStringLiteral("verification"), QDateTime::currentDateTime());
        send(responder, html(m_pages->challengePage(challenge->id, asked)));
        return true;
    }
    recordRequest(path, url, QStringLiteral("page"), QDateTime::currentDateTime());
    return false;
}

void TrialSimServer::answerFault(SimFaults::Kind kind, const QHttpServerRequest &request, const QString &url,
                                 QHttpServerResponder &responder, QTcpSocket *socket)
{
    switch (kind) {
    case SimFaults::Kind::Hang:
        answerNever(std::move(responder), socket);
        return;
    case SimFaults::Kind::Error:
        send(responder, html(m_pages->messagePage(QStringLiteral("502 Bad Gateway"),
                                                  QStringLiteral("服务器暂时无法处理您的请求，请稍后再试。")),
                             502));
        return;
    case SimFaults::Kind::Reset:
        // No status line at all; the server deletes the socket once this request's handling returns.
        socket->abort();
        return;
    case SimFaults::Kind::Logout: {
        // The session expired: the cookie stays in the browser but no longer counts, as on a real site.
        const QString account = accountOf(request);
        if (!account.isEmpty())
            m_endedSessions.insert(account);
        send(responder,
             redirect(SimPages::loginPath % u"?redirectURL=" % QString::fromLatin1(QUrl::toPercentEncoding(url))));
        return;
    }
    case SimFaults::Kind::EmptyList:
        send(responder, html(m_pages->listPage(QStringLiteral("系统繁忙，试用列表暂时无法显示，请稍后再试"))));
        return;
    }
}

void TrialSimServer::recordRequest(const QString &path, const QString &url, const QString &answer,
                                   const QDateTime &time)
{
    if (m_requests.size() >= kKeptRequests)
        m_requests.remove(0, m_requests.size() - kKeptRequests + 1);
    m_requests.append({time, path, url, answer});
}

TrialSimServer::Reply TrialSimServer::centrePage(const QHttpServerRequest &request)
{
    const QString path = request.url().path();
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    const int id = request.query().queryItemValue(QStringLiteral("id")).toInt();

    if (path == SimPages::verifyPath && post)
        return verify(request);
    if (path == SimPages::loginPath)
        return post ? login(request) : html(m_pages->loginPage(QString()));
    if (path == SimPages::applyPath && post)
        return apply(request);
    if (path == u"/" || path.isEmpty())
        return redirect(QStringLiteral("/list.htm#!/search/?tab=2&page=1"));
    if (path == u"/list.htm")
        return html(m_pages->listPage());
    if (path == SimPages::accountPath) {
        const QString account = accountOf(request);
        return account.isEmpty() ? redirect(SimPages::loginPath) : html(m_pages->accountPage(account));
    }
    if (path == u"/item.htm") {
        const SimCatalogue::Trial *trial = m_catalogue.trial(id);
        if (!trial)
            return notFound();
        const QString account = accountOf(request);
        const bool applied = !account.isEmpty() && m_applied.contains({trial->id, account});
        return html(m_pages->trialPage(*trial, applied));
    }
    if (path == u"/shop.htm") {
        const SimCatalogue::Trial *trial = m_catalogue.trialByItemId(id);
        if (!trial || trial->linkHost != SimCatalogue::LinkHost::Shop)
            return notFound();
        return html(m_pages->shopPage(*trial));
    }
    return notFound();
}

TrialSimServer::Reply TrialSimServer::itemSitePage(Site site, const QHttpServerRequest &request) const
{
    if (request.url().path() != u"/item.htm")
        return notFound();
    const QUrlQuery query = request.query();
    const SimCatalogue::Trial *trial = m_catalogue.trialByItemId(query.queryItemValue(QStringLiteral("id")).toInt());
    const auto host = site == Site::Tmall ? SimCatalogue::LinkHost::Tmall : SimCatalogue::LinkHost::Taobao;
    if (!trial || trial->linkHost != host)
        return notFound();
    const bool full = query.queryItemValue(QStringLiteral("full")) == u"1";
    return html(m_pages->itemPage(*trial, full), 200, SimPages::declaresCharset(trial));
}

TrialSimServer::Reply TrialSimServer::login(const QHttpServerRequest &request)
{
    const QHash<QString, QString> form = parseForm(request.body());
    const QString name = form.value(QStringLiteral("TPL_username"));
    const QString password = form.value(QStringLiteral("TPL_password"));
    for (const Account &account : std::as_const(m_accounts)) {
        if (account.name == name && account.password == password && !name.isEmpty()) {
            m_endedSessions.remove(name);
            Reply reply = redirect(SimPages::accountPath);
            reply.headers.append({"Set-Cookie", "lgc=" % name.toUtf8() % "; Path=/"});
            return reply;
        }
    }
    return html(m_pages->loginPage(QStringLiteral("您输入的密码和账户名不匹配，请重新输入。")));
}

TrialSimServer::Reply TrialSimServer::apply(const QHttpServerRequest &request)
{
    const QHash<QString, QString> form = parseForm(request.body());
    const SimCatalogue::Trial *trial = m_catalogue.trial(form.value(QStringLiteral("id")).toInt());
    if (!trial)
        return jsonReply(QJsonDocument(QJsonObject{{QStringLiteral("ok"), false},
                                                   {QStringLiteral("message"), QStringLiteral("试用不存在")}}),
                         404);

    Application application{trial->id, accountOf(request), form.value(QStringLiteral("answer")), false,
                            QDateTime::currentDateTime()};
    const bool applicable =
        trial->state == SimCatalogue::State::Open || trial->state == SimCatalogue::State::Personal ||
        trial->state == SimCatalogue::State::Report || trial->state == SimCatalogue::State::ForeignLink;
    QString message;
    if (m_challenges.hasPending())
        message = QStringLiteral("申请失败：请先通过安全验证");
    else if (application.account.isEmpty())
        message = QStringLiteral("申请失败：请先登录");
    else if (!applicable || m_applied.contains({trial->id, application.account}))
        message = QStringLiteral("申请失败：该试用已不能申请");
    else if (trial->answer.isEmpty() || application.answer.trimmed() != trial->answer)
        message = QStringLiteral("申请失败：答案不正确，请重新填写");
    else {
        application.accepted = true;
        if (!m_endless)
            m_applied.insert({trial->id, application.account});
        message = QStringLiteral("申请成功！请耐心等待审核结果");
    }
    m_applications.append(application);
    return jsonReply(
        QJsonDocument(QJsonObject{{QStringLiteral("ok"), application.accepted}, {QStringLiteral("message"), message}}));
}

TrialSimServer::Reply TrialSimServer::verify(const QHttpServerRequest &request)
{
    const QHash<QString, QString> form = parseForm(request.body());
    const int id = form.value(QStringLiteral("id")).toInt();
    if (form.contains(QStringLiteral("click"))) {
        m_challenges.recordClick(id);
        return jsonReply(QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}}));
    }
    m_challenges.solve(id);
    // Back only to a page of this site: a path of its own, never another host (no "//", no backslash).
    const QString back = form.value(QStringLiteral("back"));
    const QUrl target(back);
    const bool local = back.startsWith(u'/') && !back.startsWith(u"//") && !back.contains(u'\\') && target.isValid() &&
                       target.isRelative() && target.host().isEmpty();
    return redirect(local ? QString::fromLatin1(target.toEncoded()) : QStringLiteral("/"), 303);
}

TrialSimServer::Reply TrialSimServer::armChallenge(const QHttpServerRequest &request)
{
    if (request.method() != QHttpServerRequest::Method::Post)
        return jsonReply(QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("use POST")}}), 405);
    SimCountdown countdown;
    QString error;
    if (!SimCountdown::fromQuery(request.query(), &countdown, &error))
        return jsonReply(QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}), 400);
    return jsonReply(
        QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), m_challenges.arm(countdown)}}));
}

TrialSimServer::Reply TrialSimServer::postFault(const QHttpServerRequest &request)
{
    if (request.method() != QHttpServerRequest::Method::Post)
        return jsonReply(QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("use POST")}}), 405);
    const std::optional<SimFaults::Kind> kind =
        SimFaults::kindNamed(request.query().queryItemValue(QStringLiteral("kind")));
    if (!kind)
        return jsonReply(
            QJsonDocument(QJsonObject{
                {QStringLiteral("error"), QStringLiteral("kind must be hang, error, reset, logout or emptylist")}}),
            400);
    SimCountdown countdown;
    QString error;
    if (!SimCountdown::fromQuery(request.query(), &countdown, &error))
        return jsonReply(QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}), 400);
    // Only a list page can come without its items.
    if (*kind == SimFaults::Kind::EmptyList) {
        if (countdown.path.isEmpty())
            countdown.path = QStringLiteral("/list.htm");
        if (countdown.path != u"/list.htm")
            return jsonReply(QJsonDocument(QJsonObject{
                                 {QStringLiteral("error"), QStringLiteral("emptylist is for /list.htm only")}}),
                             400);
    }
    return jsonReply(QJsonDocument(
        QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), m_faults.post(*kind, countdown)}}));
}

TrialSimServer::Reply TrialSimServer::adminPage(const QString &path, const QHttpServerRequest &request)
{
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    if (path == u"/__sim/layout")
        return jsonReply(QJsonDocument(SimLayout::toJson()));
    if (path == u"/__sim/trials") {
        QJsonArray list;
        for (const SimCatalogue::Trial &t : m_catalogue.trials()) {
            QJsonObject o{{QStringLiteral("id"), t.id},
                          {QStringLiteral("url"), m_pages->trialUrl(t)},
                          {QStringLiteral("state"), SimCatalogue::stateName(t.state)},
                          {QStringLiteral("category"), t.category},
                          {QStringLiteral("index"), m_catalogue.listIndex(t)},
                          {QStringLiteral("title"), t.title},
                          {QStringLiteral("posted"), t.posted.toString(Qt::ISODateWithMs)}};
            if (t.posting != 0)
                o.insert(QStringLiteral("posting"), t.posting);
            if (!t.question.isEmpty()) {
                o.insert(QStringLiteral("question"), t.question);
                o.insert(QStringLiteral("pattern"), t.pattern);
            }
            if (t.hasItemPage())
                o.insert(QStringLiteral("item"), m_pages->linkUrl(t));
            else if (t.linkHost == SimCatalogue::LinkHost::Shop)
                o.insert(QStringLiteral("link"), m_pages->linkUrl(t));
            if (!t.answer.isEmpty())
                o.insert(QStringLiteral("answer"), t.answer);
            if (t.shape != SimCatalogue::Shape::None)
                o.insert(QStringLiteral("shape"), SimCatalogue::shapeName(t.shape));
            list.append(o);
        }
        return jsonReply(QJsonDocument(list));
    }
    if (path == u"/__sim/applications") {
        QJsonArray list;
        for (const Application &a : std::as_const(m_applications)) {
            list.append(QJsonObject{{QStringLiteral("trial"), a.trial},
                                    {QStringLiteral("account"), a.account},
                                    {QStringLiteral("answer"), a.answer},
                                    {QStringLiteral("accepted"), a.accepted},
                                    {QStringLiteral("time"), a.time.toString(Qt::ISODateWithMs)}});
        }
        return jsonReply(QJsonDocument(list));
    }
    if (path == u"/__sim/reset") {
        if (!post)
            return jsonReply(QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("use POST")}}), 405);
        m_applications.clear();
        m_applied.clear();
        m_challenges.clear();
        m_faults.clear();
        m_endedSessions.clear();
        m_requests.clear();
        return jsonReply(QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}}));
    }
    if (path == u"/__sim/challenge")
        return armChallenge(request);
    if (path == u"/__sim/challenges")
        return jsonReply(QJsonDocument(m_challenges.toJson()));
    if (path == u"/__sim/fault")
        return postFault(request);
    if (path == u"/__sim/faults")
        return jsonReply(QJsonDocument(m_faults.toJson()));
    if (path == u"/__sim/requests") {
        QJsonArray list;
        for (const PageRequest &r : std::as_const(m_requests)) {
            list.append(QJsonObject{{QStringLiteral("time"), r.time.toString(Qt::ISODateWithMs)},
                                    {QStringLiteral("path"), r.path},
                                    {QStringLiteral("url"), r.url},
                                    {QStringLiteral("answer"), r.answer}});
        }
        return jsonReply(QJsonDocument(list));
    }
    return notFound();
}

void TrialSimServer::answerSlowly(QHttpServerResponder &&responder, QTcpSocket *socket, int seconds)
{
    seconds = qBound(0, seconds, 3600);
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    const QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(seconds * 1000, this, [this, held, alive, seconds] {
        if (alive && alive->state() == QAbstractSocket::ConnectedState) {
            send(*held, html(m_pages->messagePage(QStringLiteral("慢速页面"),
                                                  u"这个页面用了 " % QString::number(seconds) % u" 秒才打开。")));
        }
    });
}

void TrialSimServer::answerNever(QHttpServerResponder &&responder, QTcpSocket *socket)
{
    // Headers and the start of the page go out at once; the announced rest never follows.
    responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    responder.writeHeader("Content-Type", "text/html; charset=GBK");
    responder.writeHeader("Content-Length", "1048576");
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeBody(toGbk(m_pages->unfinishedPageStart()));
    std::erase_if(m_unfinished, [](const auto &entry) { return entry.first.isNull(); });
    m_unfinished.emplace_back(socket, std::make_shared<QHttpServerResponder>(std::move(responder)));
}

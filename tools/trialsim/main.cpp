// trialsim: a local stand-in for the marketplace's trial centre (tests, the demo and benchmarks).

#include "TermSignalWatcher.h"
#include "TrialSimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

namespace {

// Account names travel raw in the "lgc" cookie; characters that end or split a cookie are refused.
bool validAccountName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c.isSpace() || c < QChar(0x20) || c == u';' || c == u',' || c == u'=' || c == u'"' || c == u'\\')
            return false;
    }
    return true;
}

bool writeConfig(const QString &path, const TrialSimServer &server, const TrialSimServer::Account *login,
                 QString *error)
{
    QSettings settings(path, QSettings::IniFormat);
    const SimPages::Bases &bases = server.bases();
    settings.setValue(QStringLiteral("main/lurl"), QString(bases.centre % SimPages::loginPath));
    settings.setValue(QStringLiteral("main/shouurl"), server.pages().listUrl());
    settings.setValue(QStringLiteral("main/mourl"), server.pages().categoryUrlTemplate());
    settings.setValue(QStringLiteral("main/tmallprefix"), QString(bases.tmall % u"/item.htm"));
    settings.setValue(QStringLiteral("main/taobaoprefix"), QString(bases.taobao % u"/item.htm"));
    settings.setValue(QStringLiteral("main/renew"), 0);
    // The random automatic trial tab exists only with this set.
    settings.setValue(QStringLiteral("show/showzhi"), 1);
    // A catalogue left from another run may have more groups; the reader would take them all.
    settings.remove(QStringLiteral("species"));
    const QStringList groups = server.catalogue().configGroups();
    for (qsizetype i = 0; i < groups.size(); ++i)
        settings.setValue(QStringLiteral("species/typename%1").arg(i), groups.at(i));
    if (login) {
        settings.setValue(QStringLiteral("main/autologin"), 1);
        settings.setValue(QStringLiteral("main/lguser"), QString::fromLatin1(login->name.toUtf8().toBase64()));
        // The older plain-Base64 form, which the program still reads: this is a simulator account only.
        settings.setValue(QStringLiteral("main/lgpasswd"), QString::fromLatin1(login->password.toUtf8().toBase64()));
    } else {
        settings.setValue(QStringLiteral("main/autologin"), 0);
    }
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write the configuration file ") % path;
        return false;
    }
    return true;
}

int fail(const QString &message, int code)
{
    std::fprintf(stderr, "trialsim: %s\n", message.toLocal8Bit().constData());
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trialsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the marketplace's trial centre."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on all three loopback addresses; 0 picks a free one."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption accountOption(QStringLiteral("account"),
                                           QStringLiteral("Account that can log in (repeatable)."),
                                           QStringLiteral("NAME:PASSWORD"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the catalogue's trials."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption httpsOption(QStringLiteral("https"),
                                         QStringLiteral("Serve HTTPS with a self-signed certificate."));
    const QCommandLineOption configOption(QStringLiteral("write-config"),
                                          QStringLiteral("Write a cxauto.xdv pointed at this simulator."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption loginOption(QStringLiteral("login-account"),
                                         QStringLiteral("With --write-config: log in automatically as this account."),
                                         QStringLiteral("NAME"));
    const QCommandLineOption endlessOption(
        QStringLiteral("endless"),
        QStringLiteral("Trials never end: lists leave ended trials out, applications can be made again."));
    const QCommandLineOption wrapOption(QStringLiteral("wrap"),
                                        QStringLiteral("List pages past the last show the list again from its start."));
    const QCommandLineOption inProgressOption(
        QStringLiteral("in-progress"),
        QStringLiteral(
            "Lists show only the trials in progress: ended ones are left out, pages past the last stay empty."));
    const QCommandLineOption postEveryOption(QStringLiteral("post-every"),
                                             QStringLiteral("Post a new open trial every S seconds (S >= 1)."),
                                             QStringLiteral("S"));
    const QCommandLineOption postCategoriesOption(
        QStringLiteral("post-categories"),
        QStringLiteral("With --post-every: post into these category ids in turn, not into every sub-category."),
        QStringLiteral("ID,ID,..."));
    parser.addOptions({portOption, accountOption, seedOption, httpsOption, configOption, loginOption, endlessOption,
                       wrapOption, inProgressOption, postEveryOption, postCategoriesOption});
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        return fail(QStringLiteral("--port needs a number from 0 to 65535"), 2);
    const quint32 seed = parser.value(seedOption).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--seed needs a non-negative number"), 2);

    QList<TrialSimServer::Account> accounts;
    for (const QString &given : parser.values(accountOption)) {
        const qsizetype colon = given.indexOf(u':');
        const TrialSimServer::Account account{given.left(colon), colon < 0 ? QString() : given.mid(colon + 1)};
        if (colon < 0 || !validAccountName(account.name) || account.password.isEmpty())
            return fail(QStringLiteral("--account needs NAME:PASSWORD, a name without blanks, ; , = \" or \\"), 2);
        accounts.append(account);
    }
    if (accounts.isEmpty())
        accounts.append({QStringLiteral("qfdemo"), QStringLiteral("trial123")});

    const TrialSimServer::Account *login = nullptr;
    if (parser.isSet(loginOption)) {
        if (!parser.isSet(configOption))
            return fail(QStringLiteral("--login-account needs --write-config"), 2);
        for (const TrialSimServer::Account &account : std::as_const(accounts)) {
            if (account.name == parser.value(loginOption))
                login = &account;
        }
        if (!login)
            return fail(QStringLiteral("--login-account names no account of this simulator"), 2);
    }

    int postEvery = 0;
    if (parser.isSet(postEveryOption)) {
        postEvery = parser.value(postEveryOption).toInt(&ok);
        if (!ok || postEvery < 1 || postEvery > 86400)
            return fail(QStringLiteral("--post-every needs a whole number of seconds from 1 to 86400"), 2);
    }
    QList<int> postCategories;
    if (parser.isSet(postCategoriesOption)) {
        if (postEvery == 0)
            return fail(QStringLiteral("--post-categories needs --post-every"), 2);
        for (const QString &id : parser.value(postCategoriesOption).split(u',')) {
            postCategories.append(id.trimmed().toInt(&ok));
            if (!ok)
                return fail(QStringLiteral("--post-categories needs category ids separated by commas"), 2);
        }
    }

    TermSignalWatcher termWatcher;
    QObject::connect(&termWatcher, &TermSignalWatcher::terminationRequested, &app, [] { QCoreApplication::quit(); });

    const SimPages::Lists lists = parser.isSet(endlessOption) ? SimPages::Lists::Endless
                                  : parser.isSet(wrapOption)  ? SimPages::Lists::Wrapping
                                                              : SimPages::Lists::Ending;
    TrialSimServer server(seed, accounts, lists);
    server.setInProgressOnly(parser.isSet(inProgressOption));
    QString error;
    if (postEvery > 0 && !server.startPosting(postEvery, postCategories, &error))
        return fail(QStringLiteral("--post-categories: ") % error, 2);
    if (!server.start(quint16(port), parser.isSet(httpsOption), &error))
        return fail(QStringLiteral("cannot listen: ") % error, 1);
    if (parser.isSet(configOption) && !writeConfig(parser.value(configOption), server, login, &error))
        return fail(error, 1);

    std::printf("trialsim listening on %s\n", server.bases().centre.toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}

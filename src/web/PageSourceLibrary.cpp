#include "web/PageSourceLibrary.h"

#include "core/PageDecoder.h"
#include "core/ProgramFolder.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using GetSource = const char *(*)(const char *);

} // namespace

QString PageSourceLibrary::fileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("gsourc.dll");
#else
    return QStringLiteral("libgsourc.so");
#endif
}

bool PageSourceLibrary::isSafeToLoad(const QString &path, QString *why)
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
#ifdef Q_OS_UNIX
    struct stat info = {};
    // lstat: a symbolic link could point anywhere, so only the file itself counts.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return refuse(QStringLiteral("missing"));
    if (!S_ISREG(info.st_mode))
        return refuse(QStringLiteral("not a regular file"));
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return refuse(QStringLiteral("owned by another user"));
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return refuse(QStringLiteral("writable by group or others"));
    return true;
#else
    // The program folder itself is granted to the current user only; a missing file is all there is to refuse.
    if (!QFileInfo(path).isFile())
        return refuse(QStringLiteral("missing"));
    return true;
#endif
}

QString PageSourceLibrary::fetchSourceByLibrary(const QString &address)
{
    const QString path = ProgramFolder::file(fileName());
    QString why;
    if (!isSafeToLoad(path, &why)) {
        if (why != u"missing")
            qDebug() << "page-source library refused:" << why;
        return {};
    }
    // Loaded on every call and never unloaded: the returned text belongs to the library.
    QLibrary library(path);
    const auto getSource = reinterpret_cast<GetSource>(library.resolve("get_source"));
    if (!getSource) {
        qDebug() << "page-source library without get_source";
        return {};
    }
    const QByteArray utf8Address = address.toUtf8();
    const char *source = getSource(utf8Address.constData());
    if (!source)
        return {};
    // The library hands back the page in the marketplace's code page (GBK), whatever this machine's locale is.
    return PageDecoder::decode(QByteArray(source));
}

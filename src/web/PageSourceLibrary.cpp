#include "web/PageSourceLibrary.h"

#include "core/PageDecoder.h"
#include "core/ProgramFolder.h"
#include "platform/LibraryFile.h"

#include <QDebug>

namespace {

using GetSource = const char *(*)(const char *);

} // namespace

QString PageSourceLibrary::fileName()
{
    return QString::fromStdString(libraryfile::fileName("gsourc"));
}

bool PageSourceLibrary::isSafeToLoad(const QString &path, QString *why)
{
    std::string reason;
    const bool safe = libraryfile::check(path.toStdString(), reason);
    if (why)
        *why = QString::fromStdString(reason);
    return safe;
}

QString PageSourceLibrary::fetchSourceByLibrary(const QString &address)
{
    std::string why;
    // Opened, checked and loaded once for the run; the returned text belongs to the library.
    void *library = libraryfile::load(ProgramFolder::dataFile(fileName()).toStdString(), why);
    if (!library) {
        if (why != "missing")
            qDebug() << "page-source library refused:" << why.c_str();
        return {};
    }
    const auto getSource = reinterpret_cast<GetSource>(libraryfile::symbol(library, "get_source"));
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

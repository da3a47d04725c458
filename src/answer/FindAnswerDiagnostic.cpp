#include "answer/FindAnswerDiagnostic.h"

#include "answer/AnswerLookup.h"
#include "answer/WebAnswerFetchers.h"
#include "core/CatalogueRefresh.h"
#include "core/ProgramFolder.h"
#include "core/Settings.h"
#include "platform/Platform.h"
#include "web/HiddenPageLoader.h"
#include "web/PageFetch.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

void printResult(QTextStream &out, const QString &question, const QString &item, const QString &answer)
{
    // One value per line: line breaks inside a value would break the format.
    auto oneLine = [](QString text) {
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    };
    out << "question: " << oneLine(question) << '\n'
        << "item: " << oneLine(item) << '\n'
        << "answer: " << oneLine(answer) << '\n';
    out.flush();
}

} // namespace

int FindAnswerDiagnostic::run(const QString &address, QTextStream &out, QTextStream &err)
{
    const std::unique_ptr<Platform> platform = Platform::createNative();
    Settings settings(ProgramFolder::settingsFolder(), *platform);
    if (!settings.fileExists()) {
        err << "quillfinch: --find-answer: no settings file " << settings.filePath() << "\n";
        err.flush();
        printResult(out, {}, {}, {});
        return PageNotLoaded;
    }
    settings.load();
    const int limitMs = settings.timeLimitMs();
    CatalogueRefresh::renewIfAsked(settings, [limitMs](const QString &address, QObject *context, auto done) {
        PageFetch::fetch(address, context, std::move(done), limitMs);
    });

    // The diagnostic has no window: this is the application's only event loop, left once the answer is printed.
    int exitCode = PageNotLoaded;
    AnswerLookup lookup(WebAnswerFetchers::withoutRecord(limitMs));
    lookup.setItemPrefixes({settings.tmallItemPrefix(), settings.taobaoItemPrefix()});
    QObject::connect(&lookup, &AnswerLookup::finished, &lookup, [&](const AnswerLookupResult &result) {
        printResult(out, result.question, result.itemAddress, result.answer);
        exitCode = result.accepted ? AnswerAccepted : NoAnswer;
        QCoreApplication::exit(exitCode);
    });
    HiddenPageLoader::load(
        address, &lookup,
        [&](const QString &html, bool loaded) {
            if (!loaded) {
                err << "quillfinch: --find-answer: the page could not be loaded\n";
                err.flush();
                printResult(out, {}, {}, {});
                QCoreApplication::exit(PageNotLoaded);
                return;
            }
            lookup.start(html, 1);
        },
        limitMs);
    QCoreApplication::exec();
    return exitCode;
}

#include "web/PageSourceLibrary.h"

#include "core/ProgramFolder.h"
#include "core/WebAddress.h"
#include "platform/LibraryFile.h"
#include "text/PageDecoder.h"
#include "web/PageCalls.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <string>
#include <thread>

namespace {

using GetSource = const char *(*)(const char *);

// What one call brought back, gathered on the call's own thread.
struct Outcome
{
    QByteArray source;
    std::string refused; // why the library was not loaded; empty when it was
    bool withoutEntry = false;
};

// One call at a time: outside code need not be reentrant, and a call that never returns is not followed by more.
std::atomic<bool> g_calling{false};

Outcome callLibrary(const std::string &path, const QByteArray &address)
{
    Outcome outcome;
    // Opened, checked and loaded once for the run.
    void *library = libraryfile::load(path, outcome.refused);
    if (!library)
        return outcome;
    const auto getSource = reinterpret_cast<GetSource>(libraryfile::symbol(library, "get_source"));
    if (!getSource) {
        outcome.withoutEntry = true;
        return outcome;
    }
    // The returned text belongs to the library and may live only as long as this thread: copied at once.
    if (const char *source = getSource(address.constData()))
        outcome.source = QByteArray(source);
    return outcome;
}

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

void PageSourceLibrary::fetchSource(const QString &address, QObject *context, Done done, int limitMs)
{
    const auto nothing = [context, &done] { QTimer::singleShot(0, context, [done = std::move(done)] { done({}); }); };
    if (!WebAddress::isWebAddress(QUrl(address))) {
        qDebug() << "page-source library not asked: not a web address";
        nothing();
        return;
    }
    bool idle = false;
    if (!g_calling.compare_exchange_strong(idle, true)) {
        qDebug() << "page-source library skipped: an earlier call has not returned";
        nothing();
        return;
    }
    QPromise<Outcome> promise;
    const QFuture<Outcome> future = promise.future();
    promise.start();
    // Detached: a call that never returns cannot be joined, and the system ends the thread with the process.
    std::thread([promise = std::move(promise), path = ProgramFolder::dataFile(fileName()).toStdString(),
                 utf8Address = address.toUtf8()]() mutable {
        const Outcome outcome = callLibrary(path, utf8Address);
        g_calling = false;
        promise.addResult(outcome);
        promise.finish();
    }).detach();

    // The watcher and the time limit go with the context; the call itself is abandoned then.
    auto *watcher = new QFutureWatcher<Outcome>(context);
    auto *timer = new QTimer(watcher);
    timer->setSingleShot(true);
    const auto end = [watcher, done = std::move(done)](const QString &page) {
        if (!watcher->parent())
            return;
        watcher->setParent(nullptr);
        watcher->deleteLater();
        done(page);
    };
    QObject::connect(timer, &QTimer::timeout, watcher, [end] {
        qDebug() << "page-source library did not answer in time; its call is abandoned";
        end({});
    });
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, end] {
        const Outcome outcome = watcher->result();
        if (!outcome.refused.empty()) {
            if (outcome.refused != "missing")
                qDebug() << "page-source library refused:" << outcome.refused.c_str();
            end({});
            return;
        }
        if (outcome.withoutEntry) {
            qDebug() << "page-source library without get_source";
            end({});
            return;
        }
        // The library hands back the page in the marketplace's code page (GBK), whatever this machine's locale is.
        end(PageDecoder::decode(outcome.source));
    });
    timer->start(limitMs > 0 ? limitMs : PageCalls::kFallbackLimitMs);
    watcher->setFuture(future);
}

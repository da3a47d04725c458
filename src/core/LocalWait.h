#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>

// Waits in a local event loop for a signal, with a time limit and a guard that the sender still exists.
// Every wait for the network or the web engine goes through here, so nothing can freeze the program
// and a sender destroyed mid-wait cannot crash it.
class LocalWait
{
public:
    enum class Result
    {
        Signalled,
        TimedOut,
        SenderGone
    };

    static constexpr int kDefaultLimitMs = 30000;

    template <typename Sender, typename Signal>
    static Result forSignal(Sender *sender, Signal signal, int limitMs = kDefaultLimitMs)
    {
        QEventLoop loop;
        QPointer<QObject> guard(sender);
        Result result = Result::TimedOut;
        QObject::connect(sender, signal, &loop, [&] {
            result = Result::Signalled;
            loop.quit();
        });
        QObject::connect(sender, &QObject::destroyed, &loop, [&] {
            result = Result::SenderGone;
            loop.quit();
        });
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(limitMs);
        loop.exec();
        if (result == Result::Signalled && !guard)
            result = Result::SenderGone;
        return result;
    }
};

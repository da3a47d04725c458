#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a clean quit of the event loop (self-pipe: the handler only writes a byte).
class TermSignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TermSignalWatcher(QObject *parent = nullptr);
    ~TermSignalWatcher() override;

    bool isValid() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

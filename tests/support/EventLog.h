#pragma once

#include "core/EventLines.h"
#include "model/RandomRun.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Reads the text of a diagnostic log as the program's events: each line's time and message (what follows the time
// stamp and the level tag), the lines that begin with one of the event lines of core/EventLines.h, and the random
// run's changes of state. Tests and benchmarks look for nothing else in a log.
class EventLog
{
public:
    struct Line
    {
        QString stamp; // "yyyy-MM-dd hh:mm:ss.zzz"
        QString message;
        bool debug = false; // the level the event lines are logged at
        QDateTime time() const { return QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")); }
    };

    struct StateChange
    {
        RandomRun::State from;
        RandomRun::State to;
        RandomRun::Event event;
    };

    explicit EventLog(const QString &text)
    {
        static constexpr qsizetype kStampLength = 23;
        // Lines end in "\r\n"; a message may hold a bare "\n" of its own.
        for (const QString &raw : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (raw.size() <= kStampLength || raw.at(kStampLength) != u' ')
                continue;
            const QStringView rest = QStringView(raw).mid(kStampLength + 1);
            // "[debug] " and "[warn-] " end in a space, "[Fatal]" does not.
            QStringView message;
            const bool debug = rest.startsWith(u"[debug] ");
            if (debug || rest.startsWith(u"[warn-] "))
                message = rest.mid(8);
            else if (rest.startsWith(u"[Fatal]"))
                message = rest.mid(7);
            else
                continue;
            m_lines.append({raw.left(kStampLength), message.toString(), debug});
        }
    }

    const QList<Line> &lines() const { return m_lines; }

    // Whether the line is the event: a debug line whose message begins with the event line (and what the caller put
    // after it).
    static bool is(const Line &line, const QString &event) { return line.debug && line.message.startsWith(event); }

    // The messages of the lines that begin with the event line, in order.
    QStringList events(const QString &event) const
    {
        QStringList found;
        for (const Line &line : m_lines) {
            if (is(line, event))
                found << line.message;
        }
        return found;
    }
    int count(const QString &event) const { return int(events(event).size()); }

    // The start-up marks in order ("startup <ms> ms: <step>"): each step's name and milliseconds.
    QList<std::pair<QString, qint64>> startupSteps() const
    {
        static const QRegularExpression mark = [] {
            QString pattern = QRegularExpression::escape(QString::fromUtf8(EventLine::StartupStep));
            pattern.replace(QLatin1String("\\%1"), QLatin1String("(\\d+)"));
            pattern.replace(QLatin1String("\\%2"), QLatin1String("(.+)"));
            return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
        }();
        QList<std::pair<QString, qint64>> steps;
        for (const Line &line : m_lines) {
            const QRegularExpressionMatch match = mark.match(line.message);
            if (line.debug && match.hasMatch())
                steps.append({match.captured(2), match.captured(1).toLongLong()});
        }
        return steps;
    }
    // Whether the start has come as far as its first page: the manual tab's view has finished loading it.
    bool firstPageLoaded() const
    {
        for (const auto &[step, ms] : startupSteps()) {
            if (step == QLatin1String(EventLine::FirstPageLoaded))
                return true;
        }
        return false;
    }

    // The random run's changes of state, in order, read from its state-change lines.
    QList<StateChange> stateChanges() const
    {
        QList<StateChange> changes;
        const QString prefix = QString::fromUtf8(EventLine::RunState);
        for (const Line &line : m_lines) {
            if (!is(line, prefix))
                continue;
            // "<from> -> <to> (<event>)"
            const QString change = line.message.mid(prefix.size());
            const qsizetype arrow = change.indexOf(QLatin1String(" -> "));
            const qsizetype open = change.lastIndexOf(QLatin1String(" ("));
            if (arrow < 0 || open < arrow || !change.endsWith(u')'))
                continue;
            const std::optional<RandomRun::State> from = stateNamed(change.left(arrow));
            const std::optional<RandomRun::State> to = stateNamed(change.mid(arrow + 4, open - arrow - 4));
            const std::optional<RandomRun::Event> event = eventNamed(change.mid(open + 2).chopped(1));
            if (from && to && event)
                changes.append({*from, *to, *event});
        }
        return changes;
    }

    // How often the run changed into this state (any state when none is given) by this event (any when none).
    int stateChangeCount(std::optional<RandomRun::State> to, std::optional<RandomRun::Event> event = {}) const
    {
        int n = 0;
        for (const StateChange &change : stateChanges()) {
            if ((!to || change.to == *to) && (!event || change.event == *event))
                ++n;
        }
        return n;
    }

    static std::optional<RandomRun::State> stateNamed(const QString &name)
    {
        for (int s = 0; s <= int(RandomRun::State::Ended); ++s) {
            if (name == QLatin1String(RandomRun::stateName(RandomRun::State(s))))
                return RandomRun::State(s);
        }
        return std::nullopt;
    }

    static std::optional<RandomRun::Event> eventNamed(const QString &name)
    {
        for (int e = 0; e <= int(RandomRun::Event::NewDay); ++e) {
            if (name == QLatin1String(RandomRun::eventName(RandomRun::Event(e))))
                return RandomRun::Event(e);
        }
        return std::nullopt;
    }

private:
    QList<Line> m_lines;
};

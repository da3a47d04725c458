#pragma once

#include <QString>

#include <optional>

// The one cut of a text between a start and an end marker, for every page, reply and message the program reads.
class TextCut
{
public:
    // Where a cut text lies in its source: from begin up to end, where the end marker starts.
    struct Span
    {
        qsizetype begin = 0;
        qsizetype end = 0;

        bool isEmpty() const { return begin == end; }
        QString textIn(const QString &source) const { return source.mid(begin, end - begin); }
    };

    // The first start marker at or after from, then the first end marker searched from where that start marker
    // begins (not from its end): an end marker met inside the start marker's own text lies before the cut and
    // gives nothing. Nothing when either marker is missing; the span may be empty. An empty start marker starts
    // the cut at from; a negative from counts as 0.
    static std::optional<Span> find(const QString &source, const QString &start, const QString &end,
                                    qsizetype from = 0);

    // The text of find(), empty when there is none. found is true only for a non-empty text.
    static QString textBetween(const QString &source, const QString &start, const QString &end, bool *found = nullptr,
                               qsizetype from = 0);
};

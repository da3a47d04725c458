#include "text/TextCut.h"

std::optional<TextCut::Span> TextCut::find(const QString &source, const QString &start, const QString &end,
                                           qsizetype from)
{
    const qsizetype begin = source.indexOf(start, qMax(from, qsizetype(0)));
    if (begin < 0)
        return std::nullopt;
    const qsizetype stop = source.indexOf(end, begin);
    const qsizetype textBegin = begin + start.size();
    if (stop < textBegin)
        return std::nullopt;
    return Span{textBegin, stop};
}

QString TextCut::textBetween(const QString &source, const QString &start, const QString &end, bool *found,
                             qsizetype from)
{
    const std::optional<Span> span = find(source, start, end, from);
    const QString text = span ? span->textIn(source) : QString();
    if (found)
        *found = !text.isEmpty();
    return text;
}

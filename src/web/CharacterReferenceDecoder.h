#pragma once

#include <QString>

#include <functional>

class QObject;

// Decodes character references in an answer through the shipped decoding page "geans.xde": the page's
// script parses the text in an inert document, so nothing in the text runs or loads.
class CharacterReferenceDecoder
{
public:
    static constexpr const char *kFileName = "geans.xde";

    using Done = std::function<void(const QString &decoded)>;

    // Hands the text with its character references replaced to done; empty when the decoding page is missing or did
    // not answer in time. done comes from the event loop, unless the context has gone by then.
    static void decode(const QString &text, QObject *context, Done done, int limitMs);

    // The decoding page with the text as the value of its code variable; empty when the page has no
    // non-empty code value (then it is used unchanged).
    static QString pageWithCode(const QString &page, const QString &text, QString *foundValue = nullptr);
};

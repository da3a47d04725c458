#pragma once

#include <QString>

// Decodes character references in an answer through the shipped decoding page "geans.xde": the page's
// script parses the text in an inert document, so nothing in the text runs or loads.
class CharacterReferenceDecoder
{
public:
    static constexpr const char *kFileName = "geans.xde";

    // The text with its character references replaced; empty when the decoding page is missing or did not
    // answer in time.
    static QString decodeCharacterReferences(const QString &text, int limitMs = -1);

    // The decoding page with the text as the value of its code variable; empty when the page has no
    // non-empty code value (then it is used unchanged).
    static QString pageWithCode(const QString &page, const QString &text, QString *foundValue = nullptr);
};

#pragma once

#include <QString>

// Tells an address from a keyword in the manual tab's search field and completes an address to load.
class SearchText
{
public:
    // Not empty and holding, case-sensitively, "http:", "/", "www", ".com" or ".net".
    static bool isAddress(const QString &text);
    // "www." in front unless the text begins with "www." or "http://", then "http://" in front unless it
    // begins with it. An address that begins with "https://" stays as it is.
    static QString completeAddress(const QString &text);
};

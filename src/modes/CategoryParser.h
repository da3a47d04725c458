#pragma once

#include <QString>

class CConfig;

// Reads the category navigation of a trial-centre list page and writes the catalogue keys.
class CategoryParser
{
public:
    // Returns the number of catalogue entries written.
    static int parseCategories(const QString &html, CConfig &config);
};

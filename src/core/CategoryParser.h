#pragma once

#include <QString>
#include <QStringList>

class CConfig;

// Cuts the category tree out of the navigation block of a trial-centre list page and stores it as the catalogue.
class CategoryParser
{
public:
    // One text per top category, in key order: "top&id^sub&id,sub&id," with the sub met last on the page first.
    // Empty when the page holds no navigation block.
    static QStringList parseCategories(const QString &html);

    // Writes the groups of the page under species/typename%1 from 0 on; higher keys already in the file stay.
    // Returns the number of groups written (0 leaves the stored catalogue untouched).
    static int writeCategories(const QString &html, CConfig &config);

    // The text between the first start at or after from and the next end; empty when either is missing.
    static QString between(const QString &text, qsizetype from, const QString &start, const QString &end);
};

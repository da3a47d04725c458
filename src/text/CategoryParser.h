#pragma once

#include <QString>
#include <QStringList>

// Cuts the category tree out of the navigation block of a trial-centre list page.
class CategoryParser
{
public:
    // One text per top category, in key order: "top&id^sub&id,sub&id," with the sub met last on the page first.
    // Empty when the page holds no navigation block.
    static QStringList parseCategories(const QString &html);
};

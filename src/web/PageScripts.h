#pragma once

#include <QList>
#include <QPoint>
#include <QString>

// The page scripts the program runs, built in one place. Every value enters a script as an escaped
// string literal (ScriptLiteral), so no text from a page, the user or the settings can change what a script does.
class PageScripts
{
public:
    // Assigns the value to the value property of the element with the id; nothing when there is none.
    static QString setFieldValue(const QString &id, const QString &value);
    // Clicks, in document order, every element the selector finds whose type attribute is exactly "submit";
    // evaluates to the number of elements clicked.
    static QString clickSubmitButtons(const QString &selector);
    // Evaluates to the number of elements clickSubmitButtons would click.
    static QString countSubmitButtons(const QString &selector);
    static QString scrollTo(int x, int y);
    // Evaluates to a number with bit n set when point n (viewport pixels) lies on a link to another http or https
    // page, or outside the viewport: the cells of a list page's grid that hold an item.
    static QString linksAtPoints(const QList<QPoint> &points);
    // Evaluates to the value property of the element with the id, or null.
    static QString fieldValue(const QString &id);
    // Runs the script only in a document whose origin and path are exactly originAndPath; elsewhere evaluates to 0.
    static QString onlyAt(const QString &originAndPath, const QString &script);
};

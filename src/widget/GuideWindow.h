#pragma once

#include <QSize>
#include <QString>

class QDialog;
class QTextBrowser;
class QWidget;

// The help-page window: a plain window that shows one embedded page in a read-only browser; also loads the pages of the
// help and reseller dialogs.
class GuideWindow
{
public:
    // A new parentless window titled as given, of fixed size, shown without blocking. Its flags are the
    // opener's, less the context-help button. Links in it do nothing.
    static QDialog *open(const QString &title, const QString &page, const QSize &size, QWidget *opener);

    // The browser every help page is shown in: no frame, does not follow links itself.
    static QTextBrowser *createBrowser(QWidget *parent);
    // Reads the page resource whole as UTF-8 into the browser; false (browser left empty) when it cannot.
    static bool loadPage(QTextBrowser *browser, const QString &page);
};

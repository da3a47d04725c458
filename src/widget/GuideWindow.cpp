#include "widget/GuideWindow.h"

#include "widget/CommonServices.h"

#include <QDialog>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

QDialog *GuideWindow::open(const QString &title, const QString &page, const QSize &size, QWidget *opener)
{
    auto *window = new QDialog(nullptr);
    window->setWindowTitle(title);
    window->setFixedSize(size);
    Qt::WindowFlags flags = opener ? opener->windowFlags() : window->windowFlags();
    // A flags value without a window type would turn the parentless dialog into a child widget.
    if ((flags & Qt::WindowType_Mask) == Qt::Widget)
        flags |= Qt::Dialog;
    window->setWindowFlags(flags & ~Qt::WindowContextHelpButtonHint);
    CommonServices::setBackgroundColor(window, 255, 255, 255);

    auto *layout = new QVBoxLayout(window);
    QTextBrowser *browser = createBrowser(window);
    layout->addWidget(browser);
    loadPage(browser, page);

    window->show();
    return window;
}

QTextBrowser *GuideWindow::createBrowser(QWidget *parent)
{
    auto *browser = new QTextBrowser(parent);
    browser->setStyleSheet(QStringLiteral("QTextBrowser{border-width:0;border-style:outset}"));
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    return browser;
}

bool GuideWindow::loadPage(QTextBrowser *browser, const QString &page)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    browser->setHtml(QString::fromUtf8(file.readAll()));
    return true;
}

#include "ui/HtmlInfoDialog.h"

#include "widget/CommonServices.h"
#include "widget/GuideWindow.h"

#include <QTextBrowser>
#include <QVBoxLayout>

HtmlInfoDialog::HtmlInfoDialog(CommonServices &common, const QString &iconPath, const QString &pagePath, QSize size,
                               QWidget *parent)
    : QDialog(parent), m_common(common)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CommonServices::setBackgroundColor(this, 255, 255, 255);
    setWindowIcon(QIcon(iconPath));

    auto *layout = new QVBoxLayout(this);
    QTextBrowser *browser = GuideWindow::createBrowser(this);
    layout->addWidget(browser);
    connect(browser, &QTextBrowser::anchorClicked, this, &HtmlInfoDialog::anchorClickedSlot);
    GuideWindow::loadPage(browser, pagePath);
    setFixedSize(size);
}

void HtmlInfoDialog::anchorClickedSlot(const QUrl &url)
{
    // Through the OS layer, like the shell's "open"; a target nothing can open fails silently.
    m_common.openAddress(url);
}

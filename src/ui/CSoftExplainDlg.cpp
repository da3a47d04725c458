#include "ui/CSoftExplainDlg.h"

#include "widget/CCommonFun.h"
#include "widget/GuideWindow.h"

#include <QTextBrowser>
#include <QVBoxLayout>

CSoftExplainDlg::CSoftExplainDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    G_COMMONFUN->setBackgroundColor(this, 255, 255, 255);
    setWindowIcon(QIcon(QStringLiteral(":/image/title/explain.png")));

    auto *layout = new QVBoxLayout(this);
    QTextBrowser *browser = GuideWindow::createBrowser(this);
    layout->addWidget(browser);
    connect(browser, &QTextBrowser::anchorClicked, this, &CSoftExplainDlg::anchorClickedSlot);
    GuideWindow::loadPage(browser, QStringLiteral(":/html/explain.html"));
    setFixedSize(506, 440);
}

void CSoftExplainDlg::anchorClickedSlot(const QUrl &url)
{
    // Through the OS layer, like the shell's "open"; a target nothing can open fails silently.
    G_COMMONFUN->openAddress(url);
}

#include "ui/CDailiDlg.h"

#include "widget/CCommonFun.h"
#include "widget/GuideWindow.h"

#include <QTextBrowser>
#include <QVBoxLayout>

CDailiDlg::CDailiDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    G_COMMONFUN->setBackgroundColor(this, 255, 255, 255);
    setWindowIcon(QIcon(QStringLiteral(":/image/title/daili.png")));

    auto *layout = new QVBoxLayout(this);
    QTextBrowser *browser = GuideWindow::createBrowser(this);
    layout->addWidget(browser);
    connect(browser, &QTextBrowser::anchorClicked, this, &CDailiDlg::anchorClickedSlot);
    GuideWindow::loadPage(browser, QStringLiteral(":/html/daili.html"));
    setFixedSize(424, 274);
}

void CDailiDlg::anchorClickedSlot(const QUrl &url)
{
    G_COMMONFUN->openAddress(url);
}

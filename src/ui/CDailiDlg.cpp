#include "ui/CDailiDlg.h"

CDailiDlg::CDailiDlg(QWidget *parent)
    : HtmlInfoDialog(QStringLiteral(":/image/title/daili.png"), QStringLiteral(":/html/daili.html"), QSize(424, 274),
                     parent)
{}

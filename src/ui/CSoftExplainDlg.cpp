#include "ui/CSoftExplainDlg.h"

CSoftExplainDlg::CSoftExplainDlg(QWidget *parent)
    : HtmlInfoDialog(QStringLiteral(":/image/title/explain.png"), QStringLiteral(":/html/explain.html"),
                     QSize(506, 440), parent)
{}

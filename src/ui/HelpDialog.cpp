#include "ui/HelpDialog.h"

HelpDialog::HelpDialog(CommonServices &common, QWidget *parent)
    : HtmlInfoDialog(common, QStringLiteral(":/image/title/explain.png"), QStringLiteral(":/html/explain.html"),
                     QSize(506, 440), parent)
{}

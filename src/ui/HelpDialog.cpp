#include "ui/HelpDialog.h"

HelpDialog::HelpDialog(QWidget *parent)
    : HtmlInfoDialog(QStringLiteral(":/image/title/explain.png"), QStringLiteral(":/html/explain.html"),
                     QSize(506, 440), parent)
{}

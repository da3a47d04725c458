#include "ui/ResellerDialog.h"

ResellerDialog::ResellerDialog(QWidget *parent)
    : HtmlInfoDialog(QStringLiteral(":/image/title/daili.png"), QStringLiteral(":/html/daili.html"), QSize(424, 274),
                     parent)
{}

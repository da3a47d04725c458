#include "ui/ResellerDialog.h"

ResellerDialog::ResellerDialog(CommonServices &common, QWidget *parent)
    : HtmlInfoDialog(common, QStringLiteral(":/image/title/daili.png"), QStringLiteral(":/html/daili.html"),
                     QSize(424, 274), parent)
{}

#pragma once

#include "ui/HtmlInfoDialog.h"

// The reseller information dialog: the embedded reseller page.
class ResellerDialog : public HtmlInfoDialog
{
    Q_OBJECT

public:
    explicit ResellerDialog(CommonServices &common, QWidget *parent = nullptr);
};

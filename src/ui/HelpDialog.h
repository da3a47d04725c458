#pragma once

#include "ui/HtmlInfoDialog.h"

// The help dialog: the embedded introduction page.
class HelpDialog : public HtmlInfoDialog
{
    Q_OBJECT

public:
    explicit HelpDialog(CommonServices &common, QWidget *parent = nullptr);
};

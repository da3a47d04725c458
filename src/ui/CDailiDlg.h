#pragma once

#include "ui/HtmlInfoDialog.h"

// The reseller information dialog: the embedded reseller page.
class CDailiDlg : public HtmlInfoDialog
{
    Q_OBJECT

public:
    explicit CDailiDlg(QWidget *parent = nullptr);
};

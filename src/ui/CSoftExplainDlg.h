#pragma once

#include "ui/HtmlInfoDialog.h"

// The help dialog: the embedded introduction page.
class CSoftExplainDlg : public HtmlInfoDialog
{
    Q_OBJECT

public:
    explicit CSoftExplainDlg(QWidget *parent = nullptr);
};

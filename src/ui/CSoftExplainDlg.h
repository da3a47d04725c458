#pragma once

#include <QDialog>
#include <QUrl>

// The help dialog: the embedded introduction page; its links open in the desktop's default program.
class CSoftExplainDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CSoftExplainDlg(QWidget *parent = nullptr);

public slots:
    void anchorClickedSlot(const QUrl &url);
};

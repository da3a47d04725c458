#pragma once

#include <QDialog>
#include <QUrl>

// The reseller information dialog: the embedded reseller page; its links open in the desktop's default program.
class CDailiDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CDailiDlg(QWidget *parent = nullptr);

public slots:
    void anchorClickedSlot(const QUrl &url);
};

#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QUrl>

// A fixed-size information dialog that shows one embedded page; its links open in the desktop's default program.
class HtmlInfoDialog : public QDialog
{
    Q_OBJECT

public:
    HtmlInfoDialog(const QString &iconPath, const QString &pagePath, QSize size, QWidget *parent = nullptr);

public slots:
    void anchorClickedSlot(const QUrl &url);
};

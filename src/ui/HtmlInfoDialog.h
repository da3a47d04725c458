#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QUrl>

class CommonServices;

// A fixed-size information dialog that shows one embedded page; its links open in the desktop's default program.
class HtmlInfoDialog : public QDialog
{
    Q_OBJECT

public:
    HtmlInfoDialog(CommonServices &common, const QString &iconPath, const QString &pagePath, QSize size,
                   QWidget *parent = nullptr);

public slots:
    void anchorClickedSlot(const QUrl &url);

private:
    CommonServices &m_common;
};

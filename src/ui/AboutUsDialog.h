#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class CommonServices;
class Settings;
class QPushButton;

// The about dialog: program title, version, developer and web site; dragged by its body.
class AboutUsDialog : public QDialog
{
    Q_OBJECT

public:
    AboutUsDialog(const Settings &settings, CommonServices &common, QWidget *parent = nullptr);

    // "V5.4.2" of "QuillfinchV5.4.2": from the first capital V to the end, or the whole title.
    static QString versionOf(const QString &title);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_sloganLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_developerLabel = nullptr;
    QLabel *m_siteLabel = nullptr;
    QLabel *m_pictureLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
};

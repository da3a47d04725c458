#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class Platform;
class Settings;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The settings dialog: calibrated click positions, the wait after applying, the click mode and the
// account for automatic login, desktop notifications and start at login. Only OK saves; closing it any other way
// changes nothing.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(Settings &settings, Platform &platform, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void slotSureClick();
    void showApplyPositionGuide();
    void showStartPositionGuide();

private:
    QComboBox *m_delayBox = nullptr;
    QCheckBox *m_autoLoginBox = nullptr;
    QCheckBox *m_cursorBox = nullptr;
    QLineEdit *m_applyXEdit = nullptr;
    QLineEdit *m_applyYEdit = nullptr;
    QLineEdit *m_startXEdit = nullptr;
    QLineEdit *m_startYEdit = nullptr;
    QSpinBox *m_dayLimitBox = nullptr;
    Settings &m_settings;
    Platform &m_platform;
    // The random run's limits: each box with the setter of its field.
    struct LimitBox
    {
        QSpinBox *box;
        bool (Settings::*set)(const int &);
    };
    QList<LimitBox> m_runLimitBoxes;
    QLineEdit *m_submitXEdit = nullptr;
    QLineEdit *m_submitYEdit = nullptr;
    // Desktop notifications (main/notify) and the start-at-login entry, which is read from disk, not the settings.
    QCheckBox *m_notifyBox = nullptr;
    QCheckBox *m_startAtLoginBox = nullptr;
    QLineEdit *m_userEdit = nullptr;
    QLineEdit *m_passwordEdit = nullptr;
    QPushButton *m_okButton = nullptr;
};

#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class CommonServices;
class Settings;
class QCheckBox;
class QLabel;
class QLineEdit;
struct SmtpSettings;

// The prize participation panel: once a day a mood button sends one mail from the user's own mailbox
// to the makers' collection mailbox, and the days taken part are counted.
class PrizePanel : public QDialog
{
    Q_OBJECT

public:
    PrizePanel(Settings &settings, CommonServices &common, QWidget *parent = nullptr);

    // Called with the settings of every mail client this panel creates, before the client is made (local servers
    // with their own certificate, shorter time limits).
    void setSmtpSetup(std::function<void(SmtpSettings &)> setup) { m_smtpSetup = std::move(setup); }

public slots:
    // Escape closes the panel like its close button, so the typed address is kept either way.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void slotSaveMailCheck(int state);
    void slotTurnPage(const QString &which);
    void slotMailUse();

private:
    Settings &m_settings;
    CommonServices &m_common;
    void sendMail();
    // Takes the saved mail password out of the file and out of memory.
    void forgetSavedPassword();

    QLineEdit *m_addressEdit = nullptr;
    QLineEdit *m_passwordEdit = nullptr;
    QString m_password;
    QString m_sender;
    QStringList m_recipients;
    QCheckBox *m_saveBox = nullptr;
    QString m_address;
    QString m_host;
    QString m_port;
    QLabel *m_countLabel = nullptr;

    std::function<void(SmtpSettings &)> m_smtpSetup;
    bool m_inCloseEvent = false;
};

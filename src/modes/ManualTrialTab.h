#pragma once

#include "automation/MouseSettings.h"
#include "modes/WebTab.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QPushButton;

// The manual trial tab: the user browses the trial centre, the tab finds each open trial's answer by itself,
// and F2 writes it and has the worker press the page's buttons; it also replays the sync tab's address lists.
class ManualTrialTab : public WebTab
{
    Q_OBJECT

public:
    ManualTrialTab(Settings &settings, CommonServices &common, QWidget *parent = nullptr);

    QPushButton *answerButton() const { return m_answerButton; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *backButton() const { return m_backButton; }
    QLineEdit *keyEdit() const { return m_keyEdit; }
    QString homeAddress() const { return m_homeAddress; }
    QUrl trialUrl() const { return m_trialPage.address; }
    QString trialTitle() const { return m_trialPage.title; }
    int successCount() const { return m_successCount; }
    int failCount() const { return m_failCount; }
    bool syncMode() const { return m_syncMode; }
    QStringList syncUrls() const { return m_syncUrls; }

signals:
    // Asks the worker for the apply sequence, with the settings to run it with.
    void applyRequested(const MouseSettings &settings);

public slots:
    void finishApplication(bool succeeded);
    void slotAnswerButton();
    void slotFindKeyButton();
    void slotStartFind();
    void receiveAddressList(const QStringList &urls);

protected slots:
    void slotFinishWeb(bool ok) override;

protected:
    QString loginAddressText(const LoadedPage &page) override;
    void recognisePage(const LoadedPage &page) override;
    void answerLookedUp(Lookup result) override;
    void notApplied(NotApplied why) override;
    void askWorker() override;

private:
    bool loadAddress(const QString &address);
    // Loads the first address of the sync list that is a web address, dropping those before it; ends the sync when
    // none is left.
    void loadNextSyncAddress();

    QPushButton *m_answerButton = nullptr;
    QPushButton *m_findButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QPointer<QLineEdit> m_keyEdit;

    QString m_homeAddress;
    bool m_lastSucceeded = false;
    QStringList m_syncUrls;
    QString m_syncUrl;
    bool m_syncMode = false;

    int m_successCount = 0; // resumes from today's stored count
    int m_failCount = 0;    // not stored: zero after every start
};

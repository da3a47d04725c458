#pragma once

#include <QObject>

#include <memory>

class CWebPage;
class QWebEnginePage;
class QWebEngineProfile;

// Pages without a view, each for one load: they share one off-the-record profile, and the next page is made ahead
// once the last one is done with. A page already showing an empty document has its renderer process running, so
// the load it is taken for starts at once instead of waiting for a process to start. The page made ahead and the
// profile go before the web engine shuts down.
class HiddenPages : public QObject
{
    Q_OBJECT

public:
    // How long a take waits for the page made ahead to become ready before it makes a new one instead.
    static constexpr int kReadyLimitMs = 2000;

    // A page of its own for the caller, who deletes it when done; null once the application is going.
    static std::unique_ptr<CWebPage> take();

    // The page the next take hands out, once it is ready; null before.
    static const QWebEnginePage *pageMadeAhead();

private:
    HiddenPages();
    ~HiddenPages() override;

    static HiddenPages *instance();
    static void shutDown();
    void makeNext();

    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<CWebPage> m_next;
    bool m_nextReady = false;
};

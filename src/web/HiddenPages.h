#pragma once

#include <QObject>

#include <functional>
#include <memory>

class WebPage;
class QWebEngineProfile;

// A page without a view on an off-the-record profile of its own: no cookies, cache or storage of any other page.
class HiddenPage : public QObject
{
public:
    explicit HiddenPage(QObject *parent = nullptr);
    ~HiddenPage() override;

    WebPage *page() const { return m_page.get(); }

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
    // After the profile, so that it goes first: the other order crashes.
    std::unique_ptr<WebPage> m_page;
};

// Hands out hidden pages, each for one load, and makes the next one ahead once the last is done with: a page
// already showing an empty document has its renderer process running, so the load it is taken for starts at once
// instead of waiting for a process to start. The page made ahead goes before the web engine shuts down.
class HiddenPages : public QObject
{
    Q_OBJECT

public:
    // How long a take waits for the page made ahead to become ready before it makes a new one instead.
    static constexpr int kReadyLimitMs = 2000;

    // The page, or null once the application is going; a child of the context, which deletes it when done (later:
    // never from inside one of the page's own signals).
    using Taken = std::function<void(HiddenPage *page)>;
    // Hands a page for the caller alone to done: at once when the page made ahead is ready or none is on its way,
    // otherwise from the event loop once it is ready (or after kReadyLimitMs, then a new one).
    static void take(QObject *context, Taken done);

    // The page the next take hands out, once it is ready; null before.
    static const WebPage *pageMadeAhead();

private:
    HiddenPages() = default;

    static HiddenPages *current();
    static void shutDown();
    // The page made ahead when it is ready, else a new one.
    HiddenPage *takeNow(QObject *context);
    void makeNext();

    std::unique_ptr<HiddenPage> m_next;
    bool m_nextReady = false;
};

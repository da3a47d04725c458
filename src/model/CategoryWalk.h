#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which category page the random walk loads next. Each chosen category keeps its own page number, which starts again
// at 1 each day and after a page without items. Its page 1, where the newest trials appear, is due again once the
// fresh interval has passed since it was last walked, and due pages come first. A category whose trials ended is set
// aside for the day; one whose page 1 held nothing waits until that page is due again. Memory only: the user's
// choice in the settings is never written here.
class CategoryWalk
{
public:
    struct Page
    {
        QString entry; // the chosen category entry, name "&" id
        QString id;
        int page = 0;
        QString address;
    };
    // Why no page could be picked.
    enum class Gap
    {
        None,
        NothingChosen,
        AllEmpty, // every category left has an empty page 1 that is not due again yet; they are tried again next time
        AllEnded  // every category's trials ended today
    };

    // The chosen entries, walked from page 1 anew.
    void setChoice(const QStringList &entries);
    void setFreshInterval(qint64 ms) { m_freshMs = ms; }

    // The next page to walk, `random` choosing among the categories whose page 1 is not due; nothing with the reason
    // in gap.
    std::optional<Page> next(const QString &addressTemplate, quint32 random, const QDateTime &now, Gap *gap = nullptr);
    // The page of the entry just walked held no items: the end of its pages, or an error in their place.
    void pageEmpty(const QString &entry);
    // The entry's trials ended: not walked again today.
    void setAsideForToday(const QString &entry);
    // Page numbers start again, and the categories set aside come back.
    void newDay();

    int categoryCount() const { return int(m_categories.size()); }
    bool setAside(const QString &entry) const;

    // The text after the first "&"; the whole entry when it has none.
    static QString categoryId(const QString &entry);
    // The list address template with every "%pageid%" and then every "%speid%" filled in.
    static QString pageAddress(const QString &addressTemplate, const QString &id, int page);

private:
    struct Category
    {
        explicit Category(const QString &chosen) : entry(chosen) {}
        QString entry;
        int page = 0;          // the page walked last; 0: none yet, or back to page 1
        QDateTime firstPageAt; // when page 1 was last picked
        bool firstPageEmpty = false;
        bool endedToday = false;
    };
    bool firstPageDue(const Category &category, const QDateTime &now) const;
    Category *find(const QString &entry);

    QList<Category> m_categories;
    qint64 m_freshMs = 600000;
};

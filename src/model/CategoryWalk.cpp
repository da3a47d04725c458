#include "model/CategoryWalk.h"

void CategoryWalk::setChoice(const QStringList &entries)
{
    m_categories.clear();
    for (const QString &entry : entries) {
        if (!entry.isEmpty())
            m_categories.append(Category(entry));
    }
}

bool CategoryWalk::firstPageDue(const Category &category, const QDateTime &now) const
{
    return !category.firstPageAt.isValid() || category.firstPageAt.msecsTo(now) >= m_freshMs;
}

std::optional<CategoryWalk::Page> CategoryWalk::next(const QString &addressTemplate, quint32 random,
                                                     const QDateTime &now, Gap *gap)
{
    const auto fail = [gap](Gap why) {
        if (gap)
            *gap = why;
        return std::nullopt;
    };
    if (m_categories.isEmpty())
        return fail(Gap::NothingChosen);

    QList<Category *> open;
    QList<Category *> due;
    bool anyLeft = false;
    for (Category &c : m_categories) {
        if (c.endedToday)
            continue;
        anyLeft = true;
        const bool isDue = firstPageDue(c, now);
        if (c.firstPageEmpty && !isDue)
            continue;
        open << &c;
        if (isDue)
            due << &c;
    }
    if (!anyLeft)
        return fail(Gap::AllEnded);
    if (open.isEmpty()) {
        // Nothing anywhere: after the caller's wait every page 1 is looked at again.
        for (Category &c : m_categories)
            c.firstPageEmpty = false;
        return fail(Gap::AllEmpty);
    }

    Category *chosen = nullptr;
    int page = 0;
    if (!due.isEmpty()) {
        // The page 1 waiting longest first; those never walked today in random order.
        QList<Category *> never;
        for (Category *c : std::as_const(due)) {
            if (!c->firstPageAt.isValid())
                never << c;
        }
        if (!never.isEmpty()) {
            chosen = never.at(qsizetype(random % quint32(never.size())));
        } else {
            chosen = due.first();
            for (Category *c : std::as_const(due)) {
                if (c->firstPageAt < chosen->firstPageAt)
                    chosen = c;
            }
        }
        page = 1;
    } else {
        chosen = open.at(qsizetype(random % quint32(open.size())));
        page = chosen->page + 1;
    }
    chosen->page = page;
    if (page == 1) {
        chosen->firstPageAt = now;
        chosen->firstPageEmpty = false;
    }
    if (gap)
        *gap = Gap::None;
    const QString id = categoryId(chosen->entry);
    return Page{chosen->entry, id, page, pageAddress(addressTemplate, id, page)};
}

CategoryWalk::Category *CategoryWalk::find(const QString &entry)
{
    for (Category &c : m_categories) {
        if (c.entry == entry)
            return &c;
    }
    return nullptr;
}

void CategoryWalk::pageEmpty(const QString &entry)
{
    Category *c = find(entry);
    if (!c)
        return;
    if (c->page <= 1)
        c->firstPageEmpty = true;
    c->page = 0;
}

void CategoryWalk::setAsideForToday(const QString &entry)
{
    if (Category *c = find(entry))
        c->endedToday = true;
}

void CategoryWalk::newDay()
{
    for (Category &c : m_categories)
        c = Category(c.entry);
}

bool CategoryWalk::setAside(const QString &entry) const
{
    for (const Category &c : m_categories) {
        if (c.entry == entry)
            return c.endedToday;
    }
    return false;
}

QString CategoryWalk::categoryId(const QString &entry)
{
    const qsizetype amp = entry.indexOf(QLatin1Char('&'));
    return amp < 0 ? entry : entry.mid(amp + 1);
}

QString CategoryWalk::pageAddress(const QString &addressTemplate, const QString &id, int page)
{
    QString address = addressTemplate;
    address.replace(QStringLiteral("%pageid%"), QString::number(page));
    address.replace(QStringLiteral("%speid%"), id);
    return address;
}

#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The simulated trial centre's data: a fixed category tree, a seeded, deterministic set of trials with the item
// pages behind their questions, and the open trials posted into it while it runs.
class SimCatalogue
{
public:
    // What a trial page shows; the program tells each of these apart.
    enum class State
    {
        Open,
        Applied,
        Results,
        Closed,
        Personal,
        Report,
        ForeignLink
    };
    // How the item page lists the attribute that a question asks for.
    enum class Shape
    {
        None,
        Plain,
        Nbsp,
        CharRef,
        Script,
        Hidden,
        Long,
        Missing,
        Undeclared
    };
    // Where a question's link points.
    enum class LinkHost
    {
        None,
        Tmall,
        Taobao,
        Shop
    };

    struct Category
    {
        int id = 0;
        QString name;
        int parent = 0; // 0 for a top category
        QList<int> children;
    };

    struct Attribute
    {
        QString name;
        QString value;
    };

    struct Trial
    {
        int id = 0;
        int category = 0; // the sub-category whose list shows it
        QString title;
        State state = State::Open;
        int pattern = 0; // question pattern 1 or 2; 0 without a question
        QString question;
        QString answer; // the expected answer; empty when there is none
        Shape shape = Shape::None;
        LinkHost linkHost = LinkHost::None;
        QList<Attribute> attributes; // the item page's other attributes
        int price = 0;
        int copies = 0;
        int applicants = 0;
        int posting = 0; // 1 for the first trial posted while running, and so on; 0 for the seeded ones
        int place = 0;   // seeded: its place in the category (1-12); posted: the how-manieth posted there
        QDateTime posted;

        int itemId() const { return 600000 + id; }
        bool hasItemPage() const { return linkHost == LinkHost::Tmall || linkHost == LinkHost::Taobao; }
    };

    static constexpr int pageSize = 6;

    // The seeded trials count as posted at startedAt.
    SimCatalogue(quint32 seed, const QDateTime &startedAt);

    const QList<Category> &categories() const { return m_categories; }
    // The seeded trials in id order, then the posted ones in the order posted.
    const QList<Trial> &trials() const { return m_trials; }
    const Category *category(int id) const;
    const Trial *trial(int id) const;
    const Trial *trialByItemId(int itemId) const;
    // The order of every list: the posted trials, most recent first, then the seeded ones in id order.
    QList<const Trial *> newestFirst() const;
    // A trial's place in its sub-category's list, newest first, from 1: page (index - 1) / 6 + 1.
    int listIndex(const Trial &trial) const;
    int postedCount() const { return int(m_trials.size() - m_seededCount); }

    // Adds a new open trial at the top of the sub-category's list. Its content depends only on the seed and
    // how many were posted before it. The category must be a sub-category of the catalogue.
    const Trial &post(int categoryId, const QDateTime &when);

    // The catalogue groups as the category parser writes them under species/typename%1.
    QStringList configGroups() const;

    static QString stateName(State state);
    static QString shapeName(Shape shape);

private:
    void buildCategories();
    void buildTrials();
    void add(const Trial &trial);

    quint32 m_seed = 0;
    qsizetype m_seededCount = 0;
    QHash<int, int> m_postedIn; // sub-category id: trials posted there
    QList<Category> m_categories;
    QList<Trial> m_trials;
    QHash<int, qsizetype> m_categoryIndex;
    QHash<int, qsizetype> m_trialIndex;
};

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The simulated trial centre's data: a fixed category tree and a seeded, deterministic set of trials
// with the item pages behind their questions.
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

        int itemId() const { return 600000 + id; }
        bool hasItemPage() const { return linkHost == LinkHost::Tmall || linkHost == LinkHost::Taobao; }
    };

    static constexpr int pageSize = 6;

    explicit SimCatalogue(quint32 seed);

    const QList<Category> &categories() const { return m_categories; }
    const QList<Trial> &trials() const { return m_trials; }
    const Category *category(int id) const;
    const Trial *trial(int id) const;
    const Trial *trialByItemId(int itemId) const;
    // Trials listed under a category id: a sub-category's own, a top category's subs' in order,
    // every trial for an id that is not in the catalogue.
    QList<const Trial *> listedUnder(int categoryId) const;

    // The catalogue groups as the category parser writes them under species/typename%1.
    QStringList configGroups() const;

    static QString stateName(State state);
    static QString shapeName(Shape shape);

private:
    void buildCategories();
    void buildTrials(quint32 seed);

    QList<Category> m_categories;
    QList<Trial> m_trials;
    QHash<int, qsizetype> m_categoryIndex;
    QHash<int, qsizetype> m_trialIndex;
};

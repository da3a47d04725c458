#include "SimCatalogue.h"

#include <QMap>
#include <QRandomGenerator>

#include <array>

namespace {

struct AttributePool
{
    const char16_t *name;
    std::initializer_list<const char16_t *> values;
};

// Attribute names and values of the item pages; a question names one of them.
const std::array<AttributePool, 9> kAttributes{{
    {u"品牌", {u"花间集", u"MiniLab", u"山野小筑", u"Nordwind", u"云朵工坊", u"TIDEMARK", u"青禾"}},
    {u"货号", {u"QF-2041", u"QF-3317", u"HX-0925", u"TB-7781", u"LM-1208", u"ZS-5560"}},
    {u"型号", {u"X1 Pro", u"M-200", u"S9", u"AirLite 3", u"T-800", u"K2"}},
    {u"产地", {u"中国大陆", u"浙江杭州", u"广东深圳", u"江苏苏州", u"福建厦门", u"四川成都"}},
    {u"颜色分类", {u"象牙白", u"雾霾蓝", u"樱花粉", u"墨黑色", u"薄荷绿", u"燕麦色"}},
    {u"材质", {u"纯棉", u"真丝", u"羊毛", u"亚麻", u"聚酯纤维", u"竹纤维"}},
    {u"规格", {u"50ml", u"100g", u"200ml*2", u"30片装", u"500g"}},
    {u"适用人群", {u"成人", u"儿童", u"孕妇", u"中老年", u"通用"}},
    {u"包装方式", {u"包装", u"礼盒装", u"简易包装"}},
}};

// Indexes into kAttributes whose values are all Chinese, for the character-reference shape.
constexpr std::array<int, 3> kChineseAttributes{3, 4, 5};

const char16_t *const kLongName = u"适用场景";
const std::array<const char16_t *, 3> kLongValues{
    u"适用于春夏秋冬四季日常通勤户外运动旅行度假等多种场合",
    u"家庭卧室客厅书房办公室酒店宾馆学校宿舍等室内环境使用",
    u"适合油性干性混合性敏感性等各种肤质的男士女士日常护理",
};

const std::array<const char16_t *, 10> kAdjectives{u"清透", u"臻选", u"经典", u"限量", u"轻盈",
                                                   u"旗舰", u"精致", u"便携", u"家庭", u"升级"};
const std::array<const char16_t *, 4> kSuffixes{u"试用装", u"体验装", u"新品", u"礼盒"};

using State = SimCatalogue::State;
using Shape = SimCatalogue::Shape;

// The same order on every sub-category's two list pages; ended trials come last so that a walk
// through a category meets the open ones first.
constexpr std::array<State, 12> kStateLayout{State::Open,        State::Open, State::Open,     State::Applied,
                                             State::Open,        State::Open, State::Personal, State::Report,
                                             State::ForeignLink, State::Open, State::Results,  State::Closed};

// The first open trials show every shape once; the rest cycle through the common ones.
constexpr std::array<Shape, 8> kFirstShapes{Shape::Plain,  Shape::Nbsp, Shape::CharRef, Shape::Script,
                                            Shape::Hidden, Shape::Long, Shape::Missing, Shape::Undeclared};
constexpr std::array<Shape, 9> kShapeCycle{Shape::Plain, Shape::Nbsp,   Shape::CharRef, Shape::Script, Shape::Plain,
                                           Shape::Nbsp,  Shape::Hidden, Shape::Long,    Shape::Missing};

// Posted trials take the shapes whose answer a plain download of the item page finds.
constexpr std::array<Shape, 3> kPostedShapes{Shape::Plain, Shape::Nbsp, Shape::CharRef};

QString str(const char16_t *s)
{
    return QString::fromUtf16(s);
}

template <typename List> auto pick(QRandomGenerator &rng, const List &list)
{
    return *(std::begin(list) + rng.bounded(int(std::size(list))));
}

// count attributes of the item page other than the one named except, in a random order.
QList<SimCatalogue::Attribute> otherAttributes(QRandomGenerator &rng, const QString &except, int count)
{
    QList<SimCatalogue::Attribute> result;
    QList<int> order;
    for (int i = 0; i < int(kAttributes.size()); ++i)
        order.append(i);
    for (qsizetype i = order.size() - 1; i > 0; --i)
        order.swapItemsAt(i, rng.bounded(int(i) + 1));
    for (int i : order) {
        const QString name = str(kAttributes[i].name);
        if (name == except || result.size() >= count)
            continue;
        result.append({name, str(pick(rng, kAttributes[i].values))});
    }
    return result;
}

// Title and the three numbers of the trial's head, for the category of that name.
void fillHead(SimCatalogue::Trial &t, const QString &categoryName, QRandomGenerator &rng)
{
    t.title = str(pick(rng, kAdjectives)) % categoryName % str(pick(rng, kSuffixes)) % u"（第" % QString::number(t.id) %
              u"期）";
    t.price = 49 + rng.bounded(900);
    t.copies = 5 + rng.bounded(46);
    t.applicants = 300 + rng.bounded(9000);
}

// The question, answer and item page of an open trial whose shape, pattern and item host are set.
void fillOpen(SimCatalogue::Trial &t, QRandomGenerator &rng)
{
    int attr = rng.bounded(int(kAttributes.size()));
    if (t.shape == Shape::CharRef)
        attr = kChineseAttributes[rng.bounded(int(kChineseAttributes.size()))];
    if (t.shape == Shape::Long) {
        t.question = str(kLongName);
        t.answer = str(pick(rng, kLongValues));
    } else {
        t.question = str(kAttributes[attr].name);
        t.answer = str(pick(rng, kAttributes[attr].values));
    }
    t.attributes = otherAttributes(rng, t.question, 3);
    if (t.shape == Shape::Missing) {
        // The item page lacks the attribute: nobody can know the answer.
        t.answer.clear();
    }
}

} // namespace

SimCatalogue::SimCatalogue(quint32 seed, const QDateTime &startedAt) : m_seed(seed)
{
    buildCategories();
    buildTrials();
    for (Trial &t : m_trials)
        t.posted = startedAt;
}

void SimCatalogue::buildCategories()
{
    struct Top
    {
        int id;
        const char16_t *name;
        std::initializer_list<std::pair<int, const char16_t *>> subs;
    };
    // "其他试用" must stay last: the page's navigation ends with it.
    const std::initializer_list<Top> tree{
        {101, u"美容护肤", {{10101, u"面部护理"}, {10102, u"彩妆香水"}, {10103, u"身体护理"}}},
        {102, u"服装鞋包", {{10201, u"女装"}, {10202, u"男装"}, {10203, u"箱包"}}},
        {103, u"食品保健", {{10301, u"休闲零食"}, {10302, u"茶饮冲调"}, {10303, u"营养保健"}}},
        {104, u"数码家电", {{10401, u"手机配件"}, {10402, u"生活电器"}, {10403, u"电脑周边"}}},
        {109, u"其他试用", {{10901, u"家居日用"}, {10902, u"母婴玩具"}}},
    };
    for (const Top &top : tree) {
        Category c{top.id, str(top.name), 0, {}};
        for (const auto &sub : top.subs)
            c.children.append(sub.first);
        m_categories.append(c);
        for (const auto &[id, name] : top.subs)
            m_categories.append(Category{id, str(name), top.id, {}});
    }
    for (qsizetype i = 0; i < m_categories.size(); ++i)
        m_categoryIndex.insert(m_categories.at(i).id, i);
}

void SimCatalogue::buildTrials()
{
    const quint32 seed = m_seed;
    QRandomGenerator rng(seed);
    int nextId = 1001;
    int openCount = 0;
    for (const Category &cat : std::as_const(m_categories)) {
        if (cat.parent == 0)
            continue;
        int place = 0;
        for (State state : kStateLayout) {
            Trial t;
            t.id = nextId++;
            t.category = cat.id;
            t.state = state;
            t.place = ++place;
            fillHead(t, cat.name, rng);

            switch (state) {
            case State::Open: {
                const int k = openCount++;
                t.shape = k < int(kFirstShapes.size())
                              ? kFirstShapes[k]
                              : kShapeCycle[(k - kFirstShapes.size() + seed) % kShapeCycle.size()];
                t.pattern = 1 + int((k + seed) % 2);
                t.linkHost = k % 2 == 0 ? LinkHost::Tmall : LinkHost::Taobao;
                fillOpen(t, rng);
                break;
            }
            case State::Personal:
                t.pattern = 2;
                t.question = QStringLiteral("试驾申请：请填写手机号码并输入短信验证码");
                t.answer = QString::number(1000 + rng.bounded(9000));
                t.linkHost = LinkHost::Tmall;
                t.attributes = otherAttributes(rng, QString(), 4);
                break;
            case State::Report:
                t.answer = QStringLiteral("试用报告");
                break;
            case State::ForeignLink: {
                const int attr = rng.bounded(int(kAttributes.size()));
                t.pattern = 1;
                t.question = str(kAttributes[attr].name);
                t.answer = str(pick(rng, kAttributes[attr].values));
                t.linkHost = LinkHost::Shop;
                t.attributes = otherAttributes(rng, t.question, 3);
                break;
            }
            case State::Applied:
            case State::Results:
            case State::Closed:
                break;
            }
            add(t);
        }
    }
    m_seededCount = m_trials.size();
}

void SimCatalogue::add(const Trial &trial)
{
    m_trialIndex.insert(trial.id, m_trials.size());
    m_trials.append(trial);
}

const SimCatalogue::Trial &SimCatalogue::post(int categoryId, const QDateTime &when)
{
    const Category *cat = category(categoryId);
    Q_ASSERT(cat && cat->parent != 0);
    const int posting = postedCount() + 1;
    // Its own generator: the n-th posted trial is the same whatever was asked of the simulator before it.
    const std::array<quint32, 2> seeds{m_seed, quint32(posting)};
    QRandomGenerator rng(seeds.data(), qsizetype(seeds.size()));

    Trial t;
    t.id = m_trials.last().id + 1;
    t.category = categoryId;
    t.state = State::Open;
    t.posting = posting;
    t.place = ++m_postedIn[categoryId];
    t.posted = when;
    fillHead(t, cat->name, rng);
    t.shape = kPostedShapes[(posting + m_seed) % kPostedShapes.size()];
    t.pattern = 1 + int((posting + m_seed) % 2);
    t.linkHost = rng.bounded(2) == 0 ? LinkHost::Tmall : LinkHost::Taobao;
    fillOpen(t, rng);
    add(t);
    return m_trials.last();
}

const SimCatalogue::Category *SimCatalogue::category(int id) const
{
    const auto it = m_categoryIndex.constFind(id);
    return it == m_categoryIndex.cend() ? nullptr : &m_categories.at(*it);
}

const SimCatalogue::Trial *SimCatalogue::trial(int id) const
{
    const auto it = m_trialIndex.constFind(id);
    return it == m_trialIndex.cend() ? nullptr : &m_trials.at(*it);
}

const SimCatalogue::Trial *SimCatalogue::trialByItemId(int itemId) const
{
    const Trial *t = trial(itemId - 600000);
    return t && t->itemId() == itemId ? t : nullptr;
}

QList<const SimCatalogue::Trial *> SimCatalogue::newestFirst() const
{
    QList<const Trial *> result;
    result.reserve(m_trials.size());
    for (qsizetype i = m_trials.size() - 1; i >= m_seededCount; --i)
        result.append(&m_trials.at(i));
    for (qsizetype i = 0; i < m_seededCount; ++i)
        result.append(&m_trials.at(i));
    return result;
}

int SimCatalogue::listIndex(const Trial &trial) const
{
    const int posted = m_postedIn.value(trial.category);
    return trial.posting == 0 ? posted + trial.place : posted - trial.place + 1;
}

QStringList SimCatalogue::configGroups() const
{
    // Keyed and ordered like the parser's multi-map; the sub met last on the page comes first.
    QMap<QString, QString> groups;
    for (const Category &top : m_categories) {
        if (top.parent != 0 || top.children.isEmpty())
            continue;
        QString subs;
        for (int id : top.children)
            subs.prepend(category(id)->name % u'&' % QString::number(id) % u',');
        groups.insert(top.name % u'&' % QString::number(top.id), subs);
    }
    QStringList result;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        result.append(it.key() % u'^' % it.value());
    return result;
}

QString SimCatalogue::stateName(State state)
{
    switch (state) {
    case State::Open:
        return QStringLiteral("open");
    case State::Applied:
        return QStringLiteral("applied");
    case State::Results:
        return QStringLiteral("results");
    case State::Closed:
        return QStringLiteral("closed");
    case State::Personal:
        return QStringLiteral("personal");
    case State::Report:
        return QStringLiteral("report");
    case State::ForeignLink:
        return QStringLiteral("foreign-link");
    }
    return {};
}

QString SimCatalogue::shapeName(Shape shape)
{
    switch (shape) {
    case Shape::None:
        return {};
    case Shape::Plain:
        return QStringLiteral("plain");
    case Shape::Nbsp:
        return QStringLiteral("nbsp");
    case Shape::CharRef:
        return QStringLiteral("charref");
    case Shape::Script:
        return QStringLiteral("script");
    case Shape::Hidden:
        return QStringLiteral("hidden");
    case Shape::Long:
        return QStringLiteral("long");
    case Shape::Missing:
        return QStringLiteral("missing");
    case Shape::Undeclared:
        return QStringLiteral("undeclared");
    }
    return {};
}

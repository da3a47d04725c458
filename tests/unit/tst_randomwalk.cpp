#include "model/CategoryWalk.h"
#include "model/DailyCap.h"
#include "model/GridWalk.h"
#include "persistence/ResultDatabase.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Point = QPair<int, int>;
const GridWalk::Grid kDefaultGrid{430, 279, 400, 165};
const QString kTemplate = QStringLiteral("http://trial.test/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100"
                                         "#!/search/?o_cat_id=%speid%&page=%pageid%&tab=0&anchor=true");
const QDateTime kMorning(QDate(2026, 12, 18), QTime(8, 0));

} // namespace

Q_DECLARE_METATYPE(GridWalk::Grid)
Q_DECLARE_METATYPE(DailyCap::Result)
Q_DECLARE_METATYPE(CategoryWalk::Gap)

// The arithmetic of the random trial: where each grid click goes, which category page comes next over a day, and
// the daily cap.
class TestRandomWalk : public QObject
{
    Q_OBJECT

private slots:
    void gridClicksOfOnePage_data()
    {
        QTest::addColumn<GridWalk::Grid>("grid");
        QTest::addColumn<QList<Point>>("clicks");
        QTest::newRow("default positions")
            << kDefaultGrid << QList<Point>{{430, 279}, {830, 279}, {430, 444}, {830, 444}, {430, 609}, {830, 609}};
        QTest::newRow("small calibrated grid")
            << GridWalk::Grid{100, 50, 10, 20}
            << QList<Point>{{100, 50}, {110, 50}, {100, 70}, {110, 70}, {100, 90}, {110, 90}};
    }
    void gridClicksOfOnePage()
    {
        QFETCH(GridWalk::Grid, grid);
        QFETCH(QList<Point>, clicks);
        QList<Point> got;
        for (int cell = 0; cell < GridWalk::kItemsPerPage; ++cell) {
            const QPoint p = GridWalk::cellPoint(cell, grid);
            got << Point(p.x(), p.y());
        }
        QCOMPARE(got, clicks);
    }

    // The cells clicked on a page are those that hold an item, in order; none left: a new page.
    void cellsWithoutAnItemAreSkipped_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<QList<int>>("walked");
        QTest::newRow("a full page") << int(GridWalk::kAllCells) << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("the last page's three items") << 0b000111 << QList<int>{0, 1, 2};
        QTest::newRow("holes") << 0b101010 << QList<int>{1, 3, 5};
        QTest::newRow("no items") << 0 << QList<int>{};
    }
    void cellsWithoutAnItemAreSkipped()
    {
        QFETCH(int, cells);
        QFETCH(QList<int>, walked);
        QList<int> got;
        for (int cell = GridWalk::nextCell(0, quint8(cells)); cell >= 0;
             cell = GridWalk::nextCell(cell + 1, quint8(cells)))
            got << cell;
        QCOMPARE(got, walked);
    }

    void categoryIdAndAddress_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("id");
        QTest::newRow("name and id") << QStringLiteral("面部护理&10101") << QStringLiteral("10101");
        QTest::newRow("no ampersand") << QStringLiteral("10102") << QStringLiteral("10102");
        QTest::newRow("second ampersand kept") << QStringLiteral("A&B&7") << QStringLiteral("B&7");
    }
    void categoryIdAndAddress()
    {
        QFETCH(QString, entry);
        QFETCH(QString, id);
        CategoryWalk walk;
        walk.setChoice({entry});
        const auto page = walk.next(kTemplate, 12345, kMorning);
        QVERIFY(page);
        QCOMPARE(page->entry, entry);
        QCOMPARE(page->id, id);
        QCOMPARE(page->page, 1);
        QCOMPARE(page->address,
                 QString(QStringLiteral("http://trial.test/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100"
                                        "#!/search/?o_cat_id=") +
                         id + QStringLiteral("&page=1&tab=0&anchor=true")));
    }

    void everyPlaceholderIsFilled()
    {
        QCOMPARE(
            CategoryWalk::pageAddress(QStringLiteral("%speid%/%pageid%/%speid%/%pageid%"), QStringLiteral("9"), 12),
            QStringLiteral("9/12/9/12"));
        // Page numbers go in first, so an id that looks like a placeholder stays as it is.
        QCOMPARE(CategoryWalk::pageAddress(QStringLiteral("c=%speid%"), QStringLiteral("%pageid%"), 3),
                 QStringLiteral("c=%pageid%"));
    }

    // A scripted walk of two categories over a day. Each step: the minutes since the morning, the random number,
    // what happened to the page picked before ("" walked, "empty" held no items, "ended" its trials ended, "newday"
    // midnight before this pick), and the page expected as "id/page", or the gap ("all empty", "all ended").
    void categoryPagesOverADay_data()
    {
        QTest::addColumn<QStringList>("steps");
        const auto steps = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *step : list)
                out << QString::fromUtf8(step);
            return out;
        };
        // random mod 2: even picks 甲 (1), odd picks 乙 (2) among the categories open.
        QTest::newRow("page 1 of each first, then their next pages")
            << steps({"0 0 - 1/1", "1 1 - 2/1", "2 0 - 1/2", "3 1 - 2/2", "4 1 - 2/3", "5 0 - 1/3"});
        QTest::newRow("page 1 comes back after the fresh interval, longest waiting first")
            << steps({"0 0 - 1/1", "1 1 - 2/1", "2 0 - 1/2", "10 1 - 1/1", "11 1 - 2/1", "12 1 - 2/2"});
        QTest::newRow("an empty page sends its category back to page 1")
            << steps({"0 0 - 1/1", "1 1 - 2/1", "2 0 - 1/2", "3 0 empty 1/1", "4 0 - 1/2"});
        QTest::newRow("an empty page 1 is set aside until it is due again")
            << steps({"0 0 - 1/1", "1 1 empty 2/1", "2 0 - 2/2", "3 1 - 2/3", "10 0 - 1/1"});
        QTest::newRow("every page 1 empty: a wait, then all are tried again")
            << steps({"0 0 - 1/1", "1 1 empty 2/1", "2 0 empty all empty", "3 0 - 1/1"});
        QTest::newRow("ended trials set their category aside for the day, back at midnight")
            << steps({"0 0 - 1/1", "1 1 ended 2/1", "2 1 - 2/2", "3 0 ended all ended", "4 0 newday 1/1", "5 1 - 2/1"});
    }
    void categoryPagesOverADay()
    {
        QFETCH(QStringList, steps);
        CategoryWalk walk;
        walk.setChoice({QStringLiteral("甲&1"), QStringLiteral("乙&2")});
        walk.setFreshInterval(10 * 60000);
        QString last;
        for (const QString &step : std::as_const(steps)) {
            const QStringList parts = step.split(u' ');
            const QDateTime now = kMorning.addSecs(parts.at(0).toInt() * 60);
            const QString happened = parts.at(2);
            if (happened == u"empty")
                walk.pageEmpty(last);
            else if (happened == u"ended")
                walk.setAsideForToday(last);
            else if (happened == u"newday")
                walk.newDay();
            CategoryWalk::Gap gap = CategoryWalk::Gap::None;
            const auto page = walk.next(kTemplate, parts.at(1).toUInt(), now, &gap);
            const QString expected = parts.mid(3).join(u' ');
            QString got;
            if (page) {
                got = page->id + u'/' + QString::number(page->page);
                last = page->entry;
            } else {
                got = gap == CategoryWalk::Gap::AllEmpty   ? QStringLiteral("all empty")
                      : gap == CategoryWalk::Gap::AllEnded ? QStringLiteral("all ended")
                                                           : QStringLiteral("nothing chosen");
            }
            QCOMPARE(got, expected);
        }
    }

    void nothingChosenPicksNothing()
    {
        CategoryWalk walk;
        CategoryWalk::Gap gap = CategoryWalk::Gap::None;
        QVERIFY(!walk.next(kTemplate, 3, kMorning, &gap));
        QCOMPARE(gap, CategoryWalk::Gap::NothingChosen);
    }

    void dailyCap_data()
    {
        QTest::addColumn<int>("successes");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("reached");
        QTest::newRow("no cap") << 50 << 0 << false;
        QTest::newRow("a negative cap is no cap") << 5 << -1 << false;
        QTest::newRow("nothing yet") << 0 << 1 << false;
        QTest::newRow("one below") << 1 << 2 << false;
        QTest::newRow("reached") << 2 << 2 << true;
        QTest::newRow("passed by the other tab's successes") << 3 << 2 << true;
    }
    void dailyCap()
    {
        QFETCH(int, successes);
        QFETCH(int, limit);
        QFETCH(bool, reached);
        QCOMPARE(DailyCap::reached(successes, limit), reached);
    }

    void dailyCapCountsTodaysStoredSuccesses()
    {
        QTemporaryDir folder;
        const QDate today(2026, 12, 16);
        QVERIFY(ResultDatabase::openDatabase(folder.path(), folder.path(), today));
        const auto closeDatabase = qScopeGuard([] { ResultDatabase::close(); });
        ResultDatabase::updateDailySuccess(today);
        QVERIFY(!DailyCap::reachedToday(2, today));
        ResultDatabase::updateDailySuccess(today);
        QVERIFY(DailyCap::reachedToday(2, today));
        // The next day counts from nothing, and no cap is never reached.
        QVERIFY(!DailyCap::reachedToday(2, today.addDays(1)));
        QVERIFY(!DailyCap::reachedToday(0, today));
    }

    void dailyCapAcrossMidnightAndErrors_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("successDays"); // one success on each, in days after the start
        QTest::addColumn<QString>("breakage");       // "closed", "dropped" or nothing
        QTest::addColumn<int>("checkedDay");
        QTest::addColumn<DailyCap::Result>("result");

        using R = DailyCap::Result;
        QTest::newRow("below") << 2 << QList<int>{0} << QString() << 0 << R::Below;
        QTest::newRow("reached") << 2 << QList<int>{0, 0} << QString() << 0 << R::Reached;
        QTest::newRow("past midnight the new day starts below") << 2 << QList<int>{0, 0} << QString() << 1 << R::Below;
        QTest::newRow("past midnight the new day's successes count")
            << 2 << QList<int>{0, 1, 1} << QString() << 1 << R::Reached;
        QTest::newRow("closed database") << 2 << QList<int>{} << QStringLiteral("closed") << 0 << R::Unreadable;
        QTest::newRow("table gone") << 2 << QList<int>{} << QStringLiteral("dropped") << 0 << R::Unreadable;
        QTest::newRow("no cap: the count is not read")
            << 0 << QList<int>{} << QStringLiteral("closed") << 0 << R::Below;
    }
    // An unreadable count stops the run like a reached cap, but says so.
    void dailyCapAcrossMidnightAndErrors()
    {
        QFETCH(int, limit);
        QFETCH(QList<int>, successDays);
        QFETCH(QString, breakage);
        QFETCH(int, checkedDay);
        QFETCH(DailyCap::Result, result);

        QTemporaryDir folder;
        const QDate start(2026, 12, 16);
        QVERIFY(ResultDatabase::openDatabase(folder.path(), folder.path(), start));
        const auto closeDatabase = qScopeGuard([] { ResultDatabase::close(); });
        for (int day : successDays)
            QVERIFY(ResultDatabase::updateDailySuccess(start.addDays(day)));
        if (breakage == QLatin1String("closed"))
            ResultDatabase::close();
        else if (breakage == QLatin1String("dropped"))
            QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("drop table tbResult")));

        const QDate checked = start.addDays(checkedDay);
        QCOMPARE(DailyCap::checkToday(limit, checked), result);
        QCOMPARE(DailyCap::reachedToday(limit, checked), result != DailyCap::Result::Below);
    }
};

QTEST_MAIN(TestRandomWalk)
#include "tst_randomwalk.moc"

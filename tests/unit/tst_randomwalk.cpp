#include "core/CConfig.h"
#include "model/CategoryPick.h"
#include "model/DailyCap.h"
#include "model/GridWalk.h"
#include "persistence/CResultDatabase.h"
#include "platform/fake/FakePlatform.h"

#include <QScopeGuard>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Point = QPair<int, int>;
const GridWalk::Grid kDefaultGrid{430, 279, 400, 165};
const QString kTemplate = QStringLiteral("http://trial.test/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100"
                                         "#!/search/?o_cat_id=%speid%&page=%pageid%&tab=0&anchor=true");

} // namespace

Q_DECLARE_METATYPE(GridWalk::Grid)
Q_DECLARE_METATYPE(DailyCap::Result)

// The arithmetic of the random trial: where each grid click goes, which category page comes next, and how a
// category whose trials are over leaves the choice and the settings file.
class TestRandomWalk : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakePlatform m_platform;

    QString path() const { return m_dir.filePath(QStringLiteral("cxauto.xdv")); }
    QStringList storedChoiceKeys()
    {
        QSettings settings(path(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("deid"));
        return settings.childKeys();
    }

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
        int num = 0, x = grid.x, y = grid.y;
        QList<Point> got;
        for (int i = 0; i < GridWalk::kItemsPerPage; ++i) {
            const GridWalk::Step step = GridWalk::next(num, x, y, grid);
            QVERIFY2(!step.newPage, qPrintable(QStringLiteral("click %1 asked for a new page").arg(i + 1)));
            num = step.clickNum;
            x = step.clickX;
            y = step.clickY;
            got << Point(x, y);
        }
        QCOMPARE(got, clicks);
        QCOMPARE(num, 6);

        // The seventh load of the page asks for a new page and clicks the start position again.
        const GridWalk::Step seventh = GridWalk::next(num, x, y, grid);
        QVERIFY(seventh.newPage);
        QCOMPARE(seventh.clickNum, 0);
        QCOMPARE(Point(seventh.clickX, seventh.clickY), Point(grid.x, grid.y));
        const GridWalk::Step first = GridWalk::next(seventh.clickNum, seventh.clickX, seventh.clickY, grid);
        QCOMPARE(Point(first.clickX, first.clickY), Point(grid.x, grid.y));
        QCOMPARE(first.clickNum, 1);
    }

    void newStartPositionKeepsTheCount()
    {
        // After two clicks the user saves a new start: the walk goes on from it with the count it had.
        const GridWalk::Grid moved{500, 300, 400, 165};
        const GridWalk::Step third = GridWalk::next(2, moved.x, moved.y, moved);
        QCOMPARE(third.clickNum, 3);
        QCOMPARE(Point(third.clickX, third.clickY), Point(500, 465));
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
        QStringList used;
        const auto pick = CategoryPick::pick({entry}, used, kTemplate, 12345);
        QVERIFY(pick);
        QCOMPARE(pick->entry, entry);
        QCOMPARE(pick->id, id);
        QCOMPARE(pick->page, 1);
        QCOMPARE(pick->address,
                 QString(QStringLiteral("http://trial.test/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100"
                                        "#!/search/?o_cat_id=") +
                         id + QStringLiteral("&page=1&tab=0&anchor=true")));
        QCOMPARE(used, QStringList{id});
    }

    void everyPlaceholderIsFilled()
    {
        QCOMPARE(
            CategoryPick::pageAddress(QStringLiteral("%speid%/%pageid%/%speid%/%pageid%"), QStringLiteral("9"), 12),
            QStringLiteral("9/12/9/12"));
        // Page numbers go in first, so an id that looks like a placeholder stays as it is.
        QCOMPARE(CategoryPick::pageAddress(QStringLiteral("c=%speid%"), QStringLiteral("%pageid%"), 3),
                 QStringLiteral("c=%pageid%"));
    }

    void eachPickOfACategoryTakesItsNextPage()
    {
        const QStringList chosen{QStringLiteral("甲&1"), QStringLiteral("乙&2")};
        QStringList used;
        // random mod 2 picks entry 0 for even numbers and entry 1 for odd ones.
        const QList<quint32> randoms{4, 7, 10, 3, 8};
        QList<int> pages;
        QStringList ids;
        for (quint32 r : randoms) {
            const auto pick = CategoryPick::pick(chosen, used, kTemplate, r);
            QVERIFY(pick);
            pages << pick->page;
            ids << pick->id;
        }
        QCOMPARE(ids, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("1")}));
        QCOMPARE(pages, (QList<int>{1, 1, 2, 2, 3}));
        QVERIFY(CategoryPick::pick(chosen, used, kTemplate, 0)->address.contains(QStringLiteral("&page=4&")));
    }

    void nothingChosenPicksNothing()
    {
        QStringList used{QStringLiteral("1")};
        QVERIFY(!CategoryPick::pick({}, used, kTemplate, 3));
        QCOMPARE(used, QStringList{QStringLiteral("1")});
    }

    void droppingCategoriesUntilNoneIsLeft()
    {
        {
            QSettings settings(path(), QSettings::IniFormat);
            settings.clear();
            settings.setValue(QStringLiteral("deid/id0"), QStringLiteral("甲&1"));
            settings.setValue(QStringLiteral("deid/id1"), QStringLiteral("乙&2"));
            settings.setValue(QStringLiteral("deid/id2"), QStringLiteral("丙&3"));
            settings.setValue(QStringLiteral("main/title"), QStringLiteral("kept"));
        }
        CConfig config(m_dir.path(), m_platform);
        config.setDesktopSize(QSize(1440, 900));
        config.readAll();
        QCOMPARE(CConfig::ms_deidList.size(), 3);

        // The middle one goes; the rest is renumbered without a gap.
        QVERIFY(!CategoryPick::dropCategory(config, QStringLiteral("乙&2")));
        QCOMPARE(CConfig::ms_deidList, (QStringList{QStringLiteral("甲&1"), QStringLiteral("丙&3")}));
        QCOMPARE(storedChoiceKeys(), (QStringList{QStringLiteral("id0"), QStringLiteral("id1")}));
        {
            QSettings settings(path(), QSettings::IniFormat);
            QCOMPARE(settings.value(QStringLiteral("deid/id1")).toString(), QStringLiteral("丙&3"));
            QCOMPARE(settings.value(QStringLiteral("main/title")).toString(), QStringLiteral("kept"));
        }

        // An entry no longer chosen (a second ended trial of a dropped category) leaves the choice as it is.
        QVERIFY(!CategoryPick::dropCategory(config, QStringLiteral("乙&2")));
        QCOMPARE(CConfig::ms_deidList.size(), 2);

        QVERIFY(!CategoryPick::dropCategory(config, QStringLiteral("甲&1")));
        QVERIFY(CategoryPick::dropCategory(config, QStringLiteral("丙&3")));
        QVERIFY(CConfig::ms_deidList.isEmpty());
        QVERIFY(storedChoiceKeys().isEmpty());

        // With nothing chosen any more, a further ended trial still says that none is left.
        QVERIFY(CategoryPick::dropCategory(config, QStringLiteral("丙&3")));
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
        QVERIFY(CResultDatabase::openDatabase(folder.path(), folder.path(), today));
        const auto closeDatabase = qScopeGuard([] {
            CResultDatabase::close();
            CConfig::ms_zhiDayLimit = 0;
        });
        CConfig::ms_zhiDayLimit = 2;
        CResultDatabase::updateDailySuccess(today);
        QVERIFY(!DailyCap::reachedToday(today));
        CResultDatabase::updateDailySuccess(today);
        QVERIFY(DailyCap::reachedToday(today));
        // The next day counts from nothing, and no cap is never reached.
        QVERIFY(!DailyCap::reachedToday(today.addDays(1)));
        CConfig::ms_zhiDayLimit = 0;
        QVERIFY(!DailyCap::reachedToday(today));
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
        QVERIFY(CResultDatabase::openDatabase(folder.path(), folder.path(), start));
        const auto closeDatabase = qScopeGuard([] {
            CResultDatabase::close();
            CConfig::ms_zhiDayLimit = 0;
        });
        CConfig::ms_zhiDayLimit = limit;
        for (int day : successDays)
            QVERIFY(CResultDatabase::updateDailySuccess(start.addDays(day)));
        if (breakage == QLatin1String("closed"))
            CResultDatabase::close();
        else if (breakage == QLatin1String("dropped"))
            QVERIFY(QSqlQuery(G_DATABASE).exec(QStringLiteral("drop table tbResult")));

        const QDate checked = start.addDays(checkedDay);
        QCOMPARE(DailyCap::checkToday(checked), result);
        QCOMPARE(DailyCap::reachedToday(checked), result != DailyCap::Result::Below);
    }
};

QTEST_MAIN(TestRandomWalk)
#include "tst_randomwalk.moc"

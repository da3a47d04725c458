#include "modes/AccountSyncTab.h"
#include "persistence/ResultDatabase.h"
#include "platform/fake/FakePlatform.h"
#include "web/PageRecognition.h"
#include "widget/CommonServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

const QString kOk = QStringLiteral("申请成功");
const QString kFailed = QStringLiteral("申请失败");

struct Row
{
    QString name, url, user, date, state;
};

void insertRows(const QList<Row> &rows)
{
    ResultDatabase::connection().transaction();
    QSqlQuery query(ResultDatabase::connection());
    query.prepare(QStringLiteral("insert into tbUser(mname,murl,muser,mdate,mstate) values(?,?,?,?,?)"));
    for (const Row &row : rows) {
        query.addBindValue(row.name);
        query.addBindValue(row.url);
        query.addBindValue(row.user);
        query.addBindValue(row.date);
        query.addBindValue(row.state);
        QVERIFY(query.exec());
    }
    QVERIFY(ResultDatabase::connection().commit());
}

QStringList items(const QComboBox *box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

QString url(int n)
{
    return QStringLiteral("http://127.0.0.1:9/item.htm?id=%1").arg(n);
}

// Closes the modal message boxes that appear and keeps their texts.
class MessageCatcher : public QObject
{
public:
    MessageCatcher()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->windowTitle() + QLatin1Char('|') + box->text();
                box->done(0);
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace

// The multi-account sync tab: its account and date lists, the filtered records and what a sync sends.
class TestAccountSync : public QObject
{
    Q_OBJECT

private:
    FakePlatform m_platform;
    std::unique_ptr<CommonServices> m_common;
    std::unique_ptr<QTemporaryDir> m_dir;

    std::unique_ptr<AccountSyncTab> page(const QString &loginName)
    {
        auto dlg = std::make_unique<AccountSyncTab>(*m_common);
        dlg->setLoginNameSource([loginName] { return loginName; });
        dlg->show();
        return dlg;
    }
    static void choose(AccountSyncTab &dlg, const QString &user, const QString &date)
    {
        dlg.userBox()->setCurrentIndex(dlg.userBox()->findText(user, Qt::MatchExactly | Qt::MatchCaseSensitive));
        dlg.dateBox()->setCurrentIndex(dlg.dateBox()->findText(date, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    static QStringList shownUrls(const AccountSyncTab &dlg)
    {
        QStringList result;
        for (int row = 0; row < dlg.recordModel()->rowCount(); ++row)
            result << dlg.recordModel()->index(row, 2).data().toString();
        return result;
    }

private slots:
    void initTestCase() { m_common = std::make_unique<CommonServices>(m_platform); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(ResultDatabase::openDatabase(m_dir->path(), m_dir->path()));
        m_platform.clearCalls();
    }
    void cleanup()
    {
        ResultDatabase::close();
        m_dir.reset();
    }

    void emptyTable()
    {
        auto dlg = page(QStringLiteral("B"));
        QCOMPARE(items(dlg->userBox()), QStringList{QStringLiteral("请选择用户")});
        QCOMPARE(items(dlg->dateBox()), QStringList{QStringLiteral("请选择时间")});
        QCOMPARE(dlg->recordModel()->rowCount(), 0);
        QSignalSpy sent(dlg.get(), &AccountSyncTab::addressListReady);
        MessageCatcher messages;
        QTest::mouseClick(dlg->syncButton(), Qt::LeftButton);
        QCOMPARE(messages.texts, QStringList{QStringLiteral(
                                     "提示|<font color='red' size=5><B>没有找到可同步的记录,请重新确认账号和时间选择！"
                                     "</B></font>")});
        QCOMPARE(sent.size(), 0);
    }

    void buildsPageAsDescribed()
    {
        insertRows({{QStringLiteral("试用一"), url(1), QStringLiteral("A"), QStringLiteral("2026-12-15"), kOk}});
        auto dlg = page(QStringLiteral("B"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("当前记录"));
        QVERIFY(!(dlg->windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(dlg->successBox()->isChecked());
        QCOMPARE(dlg->helpButton()->text(), QStringLiteral("使用教程"));
        QCOMPARE(dlg->syncButton()->text(), QStringLiteral("登录的账号同步以上的数据"));
        QCOMPARE(dlg->deleteButton()->text(), QStringLiteral("删除记录"));
        QCOMPARE(dlg->successBox()->text(), QStringLiteral("同步曾经成功"));

        choose(*dlg, QStringLiteral("A"), QStringLiteral("2026-12-15"));
        QTableView *view = dlg->recordView();
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(view->isColumnHidden(0));
        QCOMPARE(view->columnWidth(1), 211);
        QCOMPARE(view->columnWidth(2), 562);
        const QStringList headers{QStringLiteral("名称"), QStringLiteral("地址(双击打开网页)"),
                                  QStringLiteral("申请用户"), QStringLiteral("时间"), QStringLiteral("状态")};
        for (int column = 1; column <= 5; ++column)
            QCOMPARE(dlg->recordModel()->headerData(column, Qt::Horizontal).toString(), headers.at(column - 1));
    }

    void boxesListAccountsAndDatesOnce()
    {
        insertRows({{QStringLiteral("t"), url(1), QStringLiteral("B"), QStringLiteral("2026-12-15"), kOk},
                    {QStringLiteral("t"), url(2), QStringLiteral("A"), QStringLiteral("2026-12-15"), kOk},
                    {QStringLiteral("t"), url(3), QStringLiteral("A"), QStringLiteral("2026-12-14"), kFailed},
                    {QStringLiteral("t"), url(4), QStringLiteral("a"), QStringLiteral("2026-12-14"), kOk},
                    {QStringLiteral("t"), url(5), QStringLiteral("x&y"), QStringLiteral("2026-12-13"), kOk},
                    {QStringLiteral("t"), url(6), QString(), QStringLiteral("2026-12-12"), kOk},
                    {QStringLiteral("t"), url(7), QStringLiteral("o'brien"), QStringLiteral("2026-12-15"), kOk}});
        auto dlg = page(QStringLiteral("B"));
        QCOMPARE(items(dlg->userBox()),
                 (QStringList{QStringLiteral("请选择用户"), QStringLiteral("B"), QStringLiteral("A"),
                              QStringLiteral("a"), QStringLiteral("o'brien")}));
        QCOMPARE(items(dlg->dateBox()), (QStringList{QStringLiteral("请选择时间"), QStringLiteral("2026-12-15"),
                                                     QStringLiteral("2026-12-14")}));
        // The prompts match no record, whatever the table holds.
        QCOMPARE(dlg->recordModel()->rowCount(), 0);

        // Any account with any date; a record written later shows on the next change, the lists stay as built.
        choose(*dlg, QStringLiteral("a"), QStringLiteral("2026-12-14"));
        QCOMPARE(shownUrls(*dlg), QStringList{url(4)});
        insertRows({{QStringLiteral("t"), url(8), QStringLiteral("A"), QStringLiteral("2026-12-14"), kOk},
                    {QStringLiteral("t"), url(9), QStringLiteral("C"), QStringLiteral("2026-12-14"), kOk}});
        choose(*dlg, QStringLiteral("A"), QStringLiteral("2026-12-14"));
        QCOMPARE(shownUrls(*dlg), (QStringList{url(3), url(8)}));
        QCOMPARE(dlg->userBox()->findText(QStringLiteral("C")), -1);
    }

    void accountNamesWithQuotesFilterExactly_data()
    {
        QTest::addColumn<QString>("account");
        QTest::newRow("single quote") << QStringLiteral("o'brien");
        QTest::newRow("quote that would end the literal") << QStringLiteral("x' or '1'='1");
        QTest::newRow("double quotes") << QStringLiteral("say \"hi\"");
        QTest::newRow("comment and semicolon") << QStringLiteral("z';--");
    }
    void accountNamesWithQuotesFilterExactly()
    {
        QFETCH(QString, account);
        const QString day = QStringLiteral("2026-12-15");
        insertRows({{QStringLiteral("own"), url(1), account, day, kOk},
                    {QStringLiteral("other"), url(2), QStringLiteral("other"), day, kOk}});
        auto dlg = page(QStringLiteral("B"));
        choose(*dlg, account, day);
        QCOMPARE(dlg->userBox()->currentText(), account);
        QCOMPARE(shownUrls(*dlg), QStringList{url(1)});

        QSignalSpy sent(dlg.get(), &AccountSyncTab::addressListReady);
        dlg->slotLoginClick();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).at(0).toStringList(), QStringList{url(1)});
        QSqlQuery count(ResultDatabase::connection());
        QVERIFY(count.exec(QStringLiteral("select count(*) from tbUser")) && count.next());
        QCOMPARE(count.value(0).toInt(), 2);
    }

    void syncSendsAddresses_data()
    {
        QTest::addColumn<bool>("successOnly");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("successes only") << true << QStringList{url(1), url(3), url(5)};
        QTest::newRow("every state, in table order") << false << QStringList{url(1), url(2), url(3), url(4), url(5)};
    }
    void syncSendsAddresses()
    {
        QFETCH(bool, successOnly);
        QFETCH(QStringList, expected);
        const QString a = QStringLiteral("A");
        const QString day = QStringLiteral("2026-12-15");
        insertRows({{QStringLiteral("t1"), url(1), a, day, kOk},
                    {QStringLiteral("t2"), url(2), a, day, kFailed},
                    {QStringLiteral("t3"), url(3), a, day, kOk},
                    {QStringLiteral("t4"), url(4), a, day, kFailed},
                    {QStringLiteral("t5"), url(5), a, day, kOk},
                    {QStringLiteral("no address"), QString(), a, day, kOk},
                    {QStringLiteral("no state"), url(7), a, day, QString()},
                    {QStringLiteral("other day"), url(8), a, QStringLiteral("2026-12-14"), kOk},
                    {QStringLiteral("other user"), url(9), QStringLiteral("C"), day, kOk}});
        auto dlg = page(QStringLiteral("B"));
        choose(*dlg, a, day);
        dlg->successBox()->setChecked(successOnly);
        QSignalSpy sent(dlg.get(), &AccountSyncTab::addressListReady);
        MessageCatcher messages;
        QTest::mouseClick(dlg->syncButton(), Qt::LeftButton);
        QCOMPARE(messages.texts, QStringList{});
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).at(0).toStringList(), expected);
    }

    // A stored record is outside text: an address that is not http or https is skipped, the others still go.
    void syncSkipsAddressesThatAreNotWebAddresses_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("sent");
        QTest::newRow("http") << url(2) << true;
        QTest::newRow("https") << QStringLiteral("https://try.example/item.htm?id=2") << true;
        QTest::newRow("file:") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("javascript:") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("data:") << QStringLiteral("data:text/html,<b>x</b>") << false;
        QTest::newRow("ftp:") << QStringLiteral("ftp://127.0.0.1/item.htm") << false;
        QTest::newRow("a bare path") << QStringLiteral("/item.htm?id=2") << false;
        QTest::newRow("http without a host") << QStringLiteral("http:///item.htm") << false;
    }
    void syncSkipsAddressesThatAreNotWebAddresses()
    {
        QFETCH(QString, stored);
        QFETCH(bool, sent);
        const QString a = QStringLiteral("A");
        const QString day = QStringLiteral("2026-12-15");
        insertRows({{QStringLiteral("t1"), url(1), a, day, kOk},
                    {QStringLiteral("t2"), stored, a, day, kOk},
                    {QStringLiteral("t3"), url(3), a, day, kOk}});
        auto dlg = page(QStringLiteral("B"));
        choose(*dlg, a, day);
        QSignalSpy sending(dlg.get(), &AccountSyncTab::addressListReady);
        MessageCatcher messages;
        QTest::mouseClick(dlg->syncButton(), Qt::LeftButton);
        QCOMPARE(messages.texts, QStringList{});
        QCOMPARE(sending.size(), 1);
        const QStringList expected = sent ? QStringList{url(1), stored, url(3)} : QStringList{url(1), url(3)};
        QCOMPARE(sending.at(0).at(0).toStringList(), expected);
    }

    void syncSendsEveryRecordOfALongDay()
    {
        // More records than the model fetches in one batch.
        QList<Row> rows;
        QStringList expected;
        for (int i = 0; i < 600; ++i) {
            rows.append({QStringLiteral("t"), url(i), QStringLiteral("A"), QStringLiteral("2026-12-15"), kOk});
            expected << url(i);
        }
        insertRows(rows);
        auto dlg = page(QStringLiteral("B"));
        choose(*dlg, QStringLiteral("A"), QStringLiteral("2026-12-15"));
        QSignalSpy sent(dlg.get(), &AccountSyncTab::addressListReady);
        dlg->slotLoginClick();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).at(0).toStringList(), expected);
    }

    void syncRefused_data()
    {
        QTest::addColumn<QString>("loginName");
        QTest::addColumn<QString>("message");
        QTest::newRow("nobody logged in")
            << QString() << QStringLiteral("<font color='red' size=5><B>请登录到淘宝试用中心在同步</B><BR></font>");
        QTest::newRow("the logged-in account itself")
            << QStringLiteral("A") << QStringLiteral("<font color='red' size=5><B>不能同步当前账号！</B><BR></font>");
    }
    void syncRefused()
    {
        QFETCH(QString, loginName);
        QFETCH(QString, message);
        insertRows({{QStringLiteral("t"), url(1), QStringLiteral("A"), QStringLiteral("2026-12-15"), kOk}});
        auto dlg = page(loginName);
        choose(*dlg, QStringLiteral("A"), QStringLiteral("2026-12-15"));
        QSignalSpy sent(dlg.get(), &AccountSyncTab::addressListReady);
        MessageCatcher messages;
        QTest::mouseClick(dlg->syncButton(), Qt::LeftButton);
        QCOMPARE(messages.texts, QStringList{QStringLiteral("提示|") + message});
        QCOMPARE(sent.size(), 0);
    }

    void checksTheAccountLoggedInNow()
    {
        insertRows({{QStringLiteral("t"), url(1), QStringLiteral("A"), QStringLiteral("2026-12-15"), kOk}});
        AccountSyncTab dlg(*m_common);
        choose(dlg, QStringLiteral("A"), QStringLiteral("2026-12-15"));
        QSignalSpy sent(&dlg, &AccountSyncTab::addressListReady);
        MessageCatcher messages;
        QString loggedIn = QStringLiteral("A");
        dlg.setLoginNameSource([&loggedIn] { return loggedIn; });
        dlg.slotLoginClick();
        loggedIn = QStringLiteral("B");
        dlg.slotLoginClick();
        QCOMPARE(messages.texts,
                 QStringList{QStringLiteral("提示|<font color='red' size=5><B>不能同步当前账号！</B><BR></font>")});
        QCOMPARE(sent.size(), 1);
    }

    void doubleClickOpensOnlyTheAddress()
    {
        insertRows({{QStringLiteral("试用一"), url(1), QStringLiteral("A"), QStringLiteral("2026-12-15"), kOk}});
        auto dlg = page(QStringLiteral("B"));
        choose(*dlg, QStringLiteral("A"), QStringLiteral("2026-12-15"));
        for (int column : {1, 3, 4, 5})
            emit dlg->recordView()->doubleClicked(dlg->recordModel()->index(0, column));
        QCOMPARE(m_platform.calls(), QStringList{});
        emit dlg->recordView()->doubleClicked(dlg->recordModel()->index(0, 2));
        QCOMPARE(m_platform.calls(), QStringList{QStringLiteral("open ") + url(1)});
    }

    void deleteRemovesTheCurrentRecord()
    {
        insertRows({{QStringLiteral("t1"), url(1), QStringLiteral("A"), QStringLiteral("2026-12-15"), kOk},
                    {QStringLiteral("t2"), url(2), QStringLiteral("A"), QStringLiteral("2026-12-15"), kOk},
                    {QStringLiteral("t3"), url(3), QStringLiteral("A"), QStringLiteral("2026-12-15"), kOk}});
        auto dlg = page(QStringLiteral("B"));
        choose(*dlg, QStringLiteral("A"), QStringLiteral("2026-12-15"));

        // Without a current row nothing goes.
        QTest::mouseClick(dlg->deleteButton(), Qt::LeftButton);
        QCOMPARE(shownUrls(*dlg), (QStringList{url(1), url(2), url(3)}));

        dlg->recordView()->setCurrentIndex(dlg->recordModel()->index(1, 1));
        QTest::mouseClick(dlg->deleteButton(), Qt::LeftButton);
        QCOMPARE(shownUrls(*dlg), (QStringList{url(1), url(3)}));
        QSqlQuery left(ResultDatabase::connection());
        QVERIFY(left.exec(QStringLiteral("select murl from tbUser order by mid")));
        QStringList stored;
        while (left.next())
            stored << left.value(0).toString();
        QCOMPARE(stored, (QStringList{url(1), url(3)}));
        QCOMPARE(items(dlg->userBox()), (QStringList{QStringLiteral("请选择用户"), QStringLiteral("A")}));
    }

    void helpOpensANewWindowEachTime()
    {
        auto dlg = page(QStringLiteral("B"));
        const QString title = QStringLiteral("多账户自动试用方法");
        const auto guides = [&title] {
            QList<QWidget *> result;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->windowTitle() == title)
                    result << w;
            }
            return result;
        };
        QTest::mouseClick(dlg->helpButton(), Qt::LeftButton);
        QTest::mouseClick(dlg->helpButton(), Qt::LeftButton);
        const QList<QWidget *> windows = guides();
        QCOMPARE(windows.size(), 2);
        for (QWidget *window : windows) {
            QCOMPARE(window->size(), QSize(990, 618));
            QVERIFY(window->isVisible());
            QVERIFY(!window->isModal());
            QVERIFY(!window->parent());
            QVERIFY(window->findChild<QTextBrowser *>());
        }
        qDeleteAll(windows);
    }
};

QTEST_MAIN(TestAccountSync)
#include "tst_accountsync.moc"

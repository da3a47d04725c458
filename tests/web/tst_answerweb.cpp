#include "ConfigSnapshot.h"
#include "TrialSimProcess.h"

#include "answer/CAnswerLookup.h"
#include "answer/WebAnswerFetchers.h"
#include "core/CConfig.h"
#include "core/ProgramFolder.h"
#include "web/CharacterReferenceDecoder.h"
#include "web/HiddenPageLoader.h"
#include "web/PageSourceLibrary.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

const QString kGeans = QStringLiteral(QF_FIXTURES_DIR "/../../resources/geans.xde");
const QString kLibrary = QStringLiteral(QF_BIN_DIR "/libgsourc.so");

} // namespace

// The answer lookup against the simulator: each fetch method finds the answers made for it, the decoding
// page decodes inertly, time limits end a method, and the --find-answer diagnostic prints its three lines.
class TestAnswerWeb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_sim = std::make_unique<TrialSimProcess>(
            QStringList{QStringLiteral("--write-config"), m_home.filePath(QStringLiteral("cxauto.xdv"))});
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        QVERIFY(QFile::copy(kGeans, m_home.filePath(QStringLiteral("geans.xde"))));
        QVERIFY(QFile::copy(kLibrary, m_home.filePath(PageSourceLibrary::fileName())));
        QVERIFY(QFile::setPermissions(m_home.filePath(PageSourceLibrary::fileName()),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        QSettings settings(m_home.filePath(QStringLiteral("cxauto.xdv")), QSettings::IniFormat);
        m_tmall = settings.value(QStringLiteral("main/tmallprefix")).toString();
        m_taobao = settings.value(QStringLiteral("main/taobaoprefix")).toString();
        QVERIFY(!m_tmall.isEmpty());
    }
    void init()
    {
        m_settings.emplace();
        ProgramFolder::setPath(m_home.path());
        CConfig::ms_tmallPrefix = m_tmall;
        CConfig::ms_taobaoPrefix = m_taobao;
        CConfig::ms_timeLimit = 30;
    }
    void cleanup() { m_settings.reset(); }
    void cleanupTestCase() { m_sim.reset(); }

    void eachMethodFindsItsPages_data()
    {
        QTest::addColumn<QJsonObject>("trial");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("method");
        const struct
        {
            const char *shape;
            bool accepted;
            int method;
        } rows[] = {{"plain", true, 1},  {"nbsp", true, 1},   {"charref", true, 1}, {"undeclared", true, 1},
                    {"script", true, 2}, {"hidden", true, 3}, {"long", false, 0},   {"missing", false, 0}};
        for (const auto &row : rows) {
            for (const QJsonValue &v : m_sim->trials()) {
                const QJsonObject trial = v.toObject();
                if (trial.value(QStringLiteral("state")).toString() == u"open" &&
                    trial.value(QStringLiteral("shape")).toString() == QLatin1String(row.shape)) {
                    QTest::addRow("%s %d", row.shape, trial.value(QStringLiteral("id")).toInt())
                        << trial << row.accepted << row.method;
                }
            }
        }
    }
    void eachMethodFindsItsPages()
    {
        QFETCH(QJsonObject, trial);
        QFETCH(bool, accepted);
        QFETCH(int, method);
        bool loaded = false;
        const QString html = HiddenPageLoader::loadPageHtml(trial.value(QStringLiteral("url")).toString(), -1, &loaded);
        QVERIFY(loaded);

        QStringList recorded;
        CAnswerLookup::Fetchers fetchers = WebAnswerFetchers::withoutRecord();
        fetchers.recordFailure = [&recorded](const QString &address) { recorded << address; };
        CAnswerLookup lookup(fetchers);
        QString question;
        QString answer;
        QCOMPARE(lookup.findAnswer(html, question, answer, 1), accepted);
        QCOMPARE(question, trial.value(QStringLiteral("question")).toString());
        QCOMPARE(lookup.itemAddress(), trial.value(QStringLiteral("item")).toString());
        QCOMPARE(lookup.answerMethod(), method);
        if (accepted)
            QCOMPARE(answer, trial.value(QStringLiteral("answer")).toString());
        else if (trial.value(QStringLiteral("shape")).toString() == u"long")
            QVERIFY(answer.size() > CAnswerLookup::kMaxAnswerLength);
        // Only an empty answer is recorded.
        QCOMPARE(recorded.size(), answer.isEmpty() ? 1 : 0);
    }

    void unsafeOrMissingHelpersFindNothing_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("writableByOthers");
        QTest::newRow("library writable by others")
            << QStringLiteral("hidden") << PageSourceLibrary::fileName() << true;
        QTest::newRow("library missing") << QStringLiteral("hidden") << PageSourceLibrary::fileName() << false;
        QTest::newRow("decoding page missing") << QStringLiteral("charref") << QStringLiteral("geans.xde") << false;
    }
    void unsafeOrMissingHelpersFindNothing()
    {
        QFETCH(QString, shape);
        QFETCH(QString, file);
        QFETCH(bool, writableByOthers);
        QTemporaryDir folder;
        for (const QString &name : {QStringLiteral("geans.xde"), PageSourceLibrary::fileName()}) {
            if (name == file && !writableByOthers)
                continue;
            QVERIFY(QFile::copy(m_home.filePath(name), folder.filePath(name)));
            QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
            if (name == file)
                permissions |= QFile::WriteOther | QFile::ReadOther;
            QVERIFY(QFile::setPermissions(folder.filePath(name), permissions));
        }
        ProgramFolder::setPath(folder.path());
        const QJsonObject trial = m_sim->trialWith(QStringLiteral("shape"), shape);
        const QString html = HiddenPageLoader::loadPageHtml(trial.value(QStringLiteral("url")).toString());
        QStringList recorded;
        CAnswerLookup::Fetchers fetchers = WebAnswerFetchers::withoutRecord();
        fetchers.recordFailure = [&recorded](const QString &address) { recorded << address; };
        CAnswerLookup lookup(fetchers);
        QString question;
        QString answer;
        QVERIFY(!lookup.findAnswer(html, question, answer, 0));
        QVERIFY(answer.isEmpty());
        QCOMPARE(recorded, QStringList{trial.value(QStringLiteral("item")).toString()});
    }

    void decodingIsInert()
    {
        QTcpServer watch;
        QVERIFY(watch.listen(QHostAddress::LocalHost));
        const QString probe = QStringLiteral("http://127.0.0.1:%1/x").arg(watch.serverPort());
        const QString text = QStringLiteral("&#38654;&#x973E;<img src=\"") % probe % QStringLiteral("\">") %
                             QStringLiteral("<script src=\"") % probe % QStringLiteral("\"></script>") %
                             QStringLiteral("\";</script><script>location='") % probe %
                             QStringLiteral("'</script>a\"b\\c'd");
        const QString decoded = CharacterReferenceDecoder::decodeCharacterReferences(text);
        QVERIFY2(decoded.startsWith(QStringLiteral("雾霾")), qPrintable(decoded));
        QVERIFY2(decoded.endsWith(QStringLiteral("a\"b\\c'd")), qPrintable(decoded));
        QVERIFY(!watch.hasPendingConnections());
        QVERIFY(!watch.waitForNewConnection(300));
    }

    void nestedDecodingsDoNotShareThePage()
    {
        // The engine is up before the nesting, as it is in the running program (its tabs started it).
        QCOMPARE(CharacterReferenceDecoder::decodeCharacterReferences(QStringLiteral("&#67;")), QStringLiteral("C"));
        QString inner;
        // The second decoding starts inside the first one's wait, as a lookup started from a nested load would.
        QTimer::singleShot(0, this, [&inner] {
            inner = CharacterReferenceDecoder::decodeCharacterReferences(QStringLiteral("&#66;"));
        });
        const QString outer = CharacterReferenceDecoder::decodeCharacterReferences(QStringLiteral("&#65;"));
        QCOMPARE(outer, QStringLiteral("A"));
        QCOMPARE(inner, QStringLiteral("B"));
        QFile shipped(m_home.filePath(QStringLiteral("geans.xde")));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QFile original(kGeans);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(shipped.readAll(), original.readAll());
    }

    void pageThatNeverFinishesEndsItsMethod()
    {
        CConfig::ms_timeLimit = 2;
        CConfig::ms_tmallPrefix = m_sim->base() + QStringLiteral("/__sim/never");
        const QString html = QStringLiteral("申请问题 : <em>品牌</em><a href=\"") % CConfig::ms_tmallPrefix %
                             QStringLiteral("?id=1\" target=\"_blank\">x</a>");
        QStringList tried;
        CAnswerLookup::Fetchers fetchers = WebAnswerFetchers::withoutRecord();
        const auto plain = fetchers.plain;
        const auto rendered = fetchers.rendered;
        fetchers.plain = [&](const QString &a) {
            tried << QStringLiteral("plain");
            return plain(a);
        };
        fetchers.rendered = [&](const QString &a) {
            tried << QStringLiteral("rendered");
            return rendered(a);
        };
        fetchers.library = [&](const QString &) {
            tried << QStringLiteral("library");
            return QStringLiteral("<li>品牌:LATE</li>");
        };
        CAnswerLookup lookup(fetchers);
        QString question;
        QString answer;
        QVERIFY(lookup.findAnswer(html, question, answer, 1));
        QCOMPARE(answer, QStringLiteral("LATE"));
        QCOMPARE(tried, (QStringList{QStringLiteral("plain"), QStringLiteral("rendered"), QStringLiteral("library")}));
    }

    void diagnostic_data()
    {
        QTest::addColumn<QJsonObject>("trial");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("checkAnswer");
        for (const QJsonValue &v : m_sim->trials()) {
            const QJsonObject trial = v.toObject();
            const QString state = trial.value(QStringLiteral("state")).toString();
            const QString shape = trial.value(QStringLiteral("shape")).toString();
            if (state == u"open") {
                const bool accepted = shape != u"long" && shape != u"missing";
                QTest::addRow("open %s %d", qPrintable(shape), trial.value(QStringLiteral("id")).toInt())
                    << trial << (accepted ? 0 : 1) << true;
            } else if (state == u"report") {
                QTest::addRow("report %d", trial.value(QStringLiteral("id")).toInt()) << trial << 0 << true;
            } else if (state == u"foreign-link" || state == u"personal") {
                QTest::addRow("%s %d", qPrintable(state), trial.value(QStringLiteral("id")).toInt())
                    << trial << 1 << false;
            }
        }
    }
    void diagnostic()
    {
        QFETCH(QJsonObject, trial);
        QFETCH(int, exitCode);
        QFETCH(bool, checkAnswer);
        QProcess program;
        program.start(QStringLiteral(QF_BIN_DIR "/quillfinch"),
                      {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--home"),
                       m_home.path(), QStringLiteral("--find-answer"), trial.value(QStringLiteral("url")).toString()});
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QStringList lines = QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(3).isEmpty());
        const QString state = trial.value(QStringLiteral("state")).toString();
        const QString question = state == u"report" ? QString() : trial.value(QStringLiteral("question")).toString();
        QCOMPARE(lines.at(0), QStringLiteral("question: ") + question);
        const QString item = state == u"open" ? trial.value(QStringLiteral("item")).toString() : QString();
        if (state != u"personal")
            QCOMPARE(lines.at(1), QStringLiteral("item: ") + item);
        if (checkAnswer && exitCode == 0)
            QCOMPARE(lines.at(2), QStringLiteral("answer: ") + trial.value(QStringLiteral("answer")).toString());
        if (!checkAnswer)
            QCOMPARE(lines.at(2), QStringLiteral("answer: "));
    }

    void diagnosticUnreachablePage()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString address = QStringLiteral("http://127.0.0.1:%1/item.htm?id=1").arg(closed.serverPort());
        closed.close();
        QProcess program;
        program.start(QStringLiteral(QF_BIN_DIR "/quillfinch"),
                      {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--home"),
                       m_home.path(), QStringLiteral("--find-answer"), address});
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QStringLiteral("question: \nitem: \nanswer: \n"));
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<TrialSimProcess> m_sim;
    QString m_tmall;
    QString m_taobao;
    // Each test's settings go back when it ends.
    std::optional<ConfigSnapshot> m_settings;
};

QTEST_MAIN(TestAnswerWeb)
#include "tst_answerweb.moc"

#include "AnswerFolder.h"

#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

// The --find-answer diagnostic of the program against the simulator: for every trial it prints its three lines
// (question, item page, answer) and ends with the code that says whether an answer was found.
class TestFindDiagnostic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_folder.start(&error), qPrintable(error));
        m_sim = &m_folder.sim();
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
                       m_folder.path(), QStringLiteral("--find-answer"),
                       trial.value(QStringLiteral("url")).toString()});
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
                       m_folder.path(), QStringLiteral("--find-answer"), address});
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QStringLiteral("question: \nitem: \nanswer: \n"));
    }

private:
    AnswerFolder m_folder;
    TrialSimProcess *m_sim = nullptr;
};

QTEST_MAIN(TestFindDiagnostic)
#include "tst_finddiagnostic.moc"

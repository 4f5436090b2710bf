// The inquiry procedures: a branch inquiry reaches the head office and the answer comes back,
// sent again it refreshes the head office's open copy, and a refused answer changes nothing.

#include <atomic>
#include <thread>

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include "InquiryFixture.h"
#include "data/Privileges.h"

using namespace InquiryFixture;

namespace {

/// Branch C1's inquiry 700 for customer B0001: two titles, 3 and 1 copies; its line numbers.
QList<int> twoTitleInquiry(DemoEnv& env)
{
    // The two line numbers come back in insertion order: sd[0] is Island Birds, sd[1] Tide Pools.
    return branchInquiry(env, QStringLiteral("C1"), 700, QStringLiteral("B0001"),
                         {{QStringLiteral("Island Birds"), QStringLiteral("J. Reed"), 3},
                          {QStringLiteral("Tide Pools"), QStringLiteral("M. Lin"), 1}});
}

} // namespace

// Drives the procedures directly on the check or a login's connection, with no window.
class TestNetInquiry : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void sentAgainRefreshesOpenCopy_data() { TestDb::addBackendRows(); }
    void sentAgainRefreshesOpenCopy();
    void refusedAnswerChangesNothing_data();
    void refusedAnswerChangesNothing();
    void refusals_data() { TestDb::addBackendRows(); }
    void refusals();
    void branchesSendingAtOnce();
};

// Crosses each backend case with whether the answer adds the new books to Book.
void TestNetInquiry::roundTrip_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("addBooks");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("books_added") << true;
        row("books_not_added") << false;
    });
}

void TestNetInquiry::roundTrip()
{
    QFETCH(Backend, backend);
    QFETCH(bool, addBooks);
    // A DemoEnv alone, without a window; the fixture's helpers write the branch rows.
    DemoEnv env(backend, QStringLiteral("C1"));
    const QList<int> sd = twoTitleInquiry(env);
    // The copy takes the branch area, the branch number as SNo, the customer, and starts open.
    const int head = send(env, QStringLiteral("C1"), 700);
    QVERIFY(head > 0);
    QCOMPARE(env.scalar(QStringLiteral("SELECT SArea FROM InquireM WHERE PNo = ?"), {head}).toString(),
             QStringLiteral("C1"));
    QCOMPARE(env.scalar(QStringLiteral("SELECT SNo FROM InquireM WHERE PNo = ?"), {head}).toInt(), 700);
    QCOMPARE(env.scalar(QStringLiteral("SELECT CustNo FROM InquireM WHERE PNo = ?"), {head}).toString(),
             QStringLiteral("B0001"));
    QCOMPARE(env.scalar(QStringLiteral("SELECT EComplete FROM InquireM WHERE PNo = ?"), {head}).toInt(), 0);
    // Each copy line keeps the branch line's PDNo as SDNo, so lines are matched by it.
    QCOMPARE(env.scalar(QStringLiteral("SELECT BookName FROM InqDetail WHERE PNo = ? AND SDNo = ?"),
                        {head, sd[1]})
                 .toString(),
             QStringLiteral("Tide Pools"));
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM InqDetail WHERE PNo = ?"), {head}).toInt(), 2);

    // The first line gets a US price and freight 30; the second only an NT price, to check what a
    // new book takes when the line is silent.
    answerLine(env, head, sd[0], QStringLiteral("NEW0101"), 800.0, 25.5, QStringLiteral("US"));
    answerLine(env, head, sd[1], QStringLiteral("NEW0102"), 450.0);
    env.exec(QStringLiteral("UPDATE InqDetail SET FCharge = 30 WHERE PNo = ? AND SDNo = ?"), {head, sd[0]});
    // Quotes, semicolons and a comment marker; the branch's RemarkM is compared with exactly this
    // text.
    const QString remark = QStringLiteral("O'Reilly 版; DROP TABLE Book; --");
    {
        // NetBackInq runs inside a transaction on the check connection: copy number, customer,
        // branch number, remark, then whether to add the books.
        TransactionGuard tx(*env.check);
        QVERIFY(tx.begin());
        const auto r = Procedures::NetBackInq(*env.check, head, QStringLiteral("B0001"), 700, remark, addBooks);
        QVERIFY2(r, qPrintable(r.error.text));
        QVERIFY(tx.commit());
    }
    const auto branch = [&](const char* column) {
        return env.scalar(QStringLiteral("SELECT %1 FROM SubInquireM WHERE SArea = 'C1' AND PNo = 700")
                              .arg(QLatin1String(column)));
    };
    // The branch's inquiry is answered but stays open (EComplete 0).
    QCOMPARE(branch("OpStat").toString(), QStringLiteral("確認"));
    QCOMPARE(branch("RemarkM").toString(), remark);
    QCOMPARE(branch("EComplete").toInt(), 0);
    const auto line = [&](int pdNo, const char* column) {
        return env.scalar(QStringLiteral("SELECT %1 FROM SubInqDetail WHERE PDNo = ?").arg(QLatin1String(column)),
                          {pdNo});
    };
    // Every answered value on the copy line reaches the branch line with the same PDNo.
    QCOMPARE(line(sd[0], "BookNo").toString(), QStringLiteral("NEW0101"));
    QCOMPARE(line(sd[0], "NTPrice").toDouble(), 800.0);
    QCOMPARE(line(sd[0], "FPrice").toDouble(), 25.5);
    QCOMPARE(line(sd[0], "FCharge").toDouble(), 30.0);
    QCOMPARE(line(sd[0], "ORI_CR").toString(), QStringLiteral("US"));
    QCOMPARE(line(sd[1], "BookNo").toString(), QStringLiteral("NEW0102"));

    // Book gains both new numbers only when asked.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Book WHERE BookNo IN ('NEW0101', 'NEW0102')")).toInt(),
             addBooks ? 2 : 0);
    if (addBooks) {
        const auto book = [&](const char* no, const char* column) {
            return env.scalar(QStringLiteral("SELECT %1 FROM Book WHERE BookNo = ?").arg(QLatin1String(column)),
                              {QLatin1String(no)});
        };
        // A new book takes its name and author from the branch line and its prices and currency
        // from the answer.
        QCOMPARE(book("NEW0101", "BookName").toString(), QStringLiteral("Island Birds"));
        QCOMPARE(book("NEW0101", "Author").toString(), QStringLiteral("J. Reed"));
        QCOMPARE(book("NEW0101", "NTPrice").toDouble(), 800.0);
        QCOMPARE(book("NEW0101", "FPrice").toDouble(), 25.5);
        QCOMPARE(book("NEW0101", "ORI_CR").toString(), QStringLiteral("US"));
        // Where the line says nothing, a new book's starting values hold.
        QCOMPARE(book("NEW0102", "ORI_CR").toString(), QStringLiteral("NT"));
        QCOMPARE(book("NEW0102", "FPrice").toDouble(), 0.0);
        QCOMPARE(book("NEW0102", "KDiscount").toString(), QStringLiteral("A"));
        QCOMPARE(book("NEW0102", "EKind").toInt(), 0);
        for (const char* stock : {"StockC0", "StockC1", "StockC2"})
            QCOMPARE(book("NEW0102", stock).toInt(), 0);
    }
}

void TestNetInquiry::sentAgainRefreshesOpenCopy()
{
    // The branch corrects its inquiry and sends it again while the head office is answering it:
    // the head office keeps one copy with its answers, showing what the branch asks now.
    QFETCH(Backend, backend);
    DemoEnv env(backend, QStringLiteral("C1"));
    const QList<int> sd = twoTitleInquiry(env);
    const int head = send(env, QStringLiteral("C1"), 700);
    QVERIFY(head > 0);
    // The head office has answered one line and the header before the branch changes anything.
    answerLine(env, head, sd[0], QStringLiteral("NEW0101"), 800.0);
    env.exec(QStringLiteral("UPDATE InquireM SET RemarkM = 'answered' WHERE PNo = ?"), {head});

    // The branch renames and re-counts the first line, drops the second, adds a third, and changes
    // customer and remark.
    env.exec(QStringLiteral("UPDATE SubInqDetail SET BookName = 'Island Birds 2nd ed.', Qty = 5 WHERE PDNo = ?"),
             {sd[0]});
    env.exec(QStringLiteral("DELETE FROM SubInqDetail WHERE PDNo = ?"), {sd[1]});
    env.exec(QStringLiteral("INSERT INTO SubInqDetail (SArea, PNo, BookName, Qty) VALUES ('C1', 700, 'Mangroves', 2)"));
    env.exec(QStringLiteral("UPDATE SubInquireM SET CustNo = 'B0002', RemarkS = 'urgent' WHERE SArea = 'C1' AND PNo = 700"));
    // A send while the copy is open returns the same head office number.
    QCOMPARE(send(env, QStringLiteral("C1"), 700), head);

    // Still one copy; it takes the branch's new customer and remark but keeps the head office's
    // RemarkM.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM InquireM WHERE SArea = 'C1' AND SNo = 700")).toInt(), 1);
    QCOMPARE(env.scalar(QStringLiteral("SELECT CustNo FROM InquireM WHERE PNo = ?"), {head}).toString(),
             QStringLiteral("B0002"));
    QCOMPARE(env.scalar(QStringLiteral("SELECT RemarkS FROM InquireM WHERE PNo = ?"), {head}).toString(),
             QStringLiteral("urgent"));
    QCOMPARE(env.scalar(QStringLiteral("SELECT RemarkM FROM InquireM WHERE PNo = ?"), {head}).toString(),
             QStringLiteral("answered"));
    // Two lines: the dropped one is gone and Mangroves was added.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM InqDetail WHERE PNo = ?"), {head}).toInt(), 2);
    // The answered line takes the new title and quantity yet keeps its BookNo NEW0101.
    QCOMPARE(env.scalar(QStringLiteral("SELECT BookName FROM InqDetail WHERE PNo = ? AND SDNo = ?"), {head, sd[0]})
                 .toString(),
             QStringLiteral("Island Birds 2nd ed."));
    QCOMPARE(env.scalar(QStringLiteral("SELECT Qty FROM InqDetail WHERE PNo = ? AND SDNo = ?"), {head, sd[0]}).toInt(), 5);
    QCOMPARE(env.scalar(QStringLiteral("SELECT BookNo FROM InqDetail WHERE PNo = ? AND SDNo = ?"), {head, sd[0]})
                 .toString(),
             QStringLiteral("NEW0101"));
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM InqDetail WHERE PNo = ? AND BookName = 'Mangroves'"),
                        {head})
                 .toInt(),
             1);

    // Once the head office completed its copy, a new send is a new inquiry there.
    env.exec(QStringLiteral("UPDATE InquireM SET EComplete = 1 WHERE PNo = ?"), {head});
    // Once the copy is complete, the same branch inquiry gets a new, higher number and a second
    // copy.
    const int again = send(env, QStringLiteral("C1"), 700);
    QVERIFY(again > head);
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM InquireM WHERE SArea = 'C1' AND SNo = 700")).toInt(), 2);
}

// Three ways the second line's book number is refused: empty, already in the catalogue, or the
// same as the first line's.
void TestNetInquiry::refusedAnswerChangesNothing_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("secondBook");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("book_number_missing") << QString();
        row("book_number_in_catalogue") << QStringLiteral("HY0001");
        row("same_number_twice") << QStringLiteral("NEW0101");
    });
}

void TestNetInquiry::refusedAnswerChangesNothing()
{
    QFETCH(Backend, backend);
    QFETCH(QString, secondBook);
    DemoEnv env(backend, QStringLiteral("C1"));
    const QList<int> sd = twoTitleInquiry(env);
    const int head = send(env, QStringLiteral("C1"), 700);
    answerLine(env, head, sd[0], QStringLiteral("NEW0101"), 800.0);
    answerLine(env, head, sd[1], secondBook, 100.0);
    // Book count before the answer, which must be the same after it.
    const int books = env.scalar(QStringLiteral("SELECT COUNT(*) FROM Book")).toInt();
    {
        // The guard leaves its scope without a commit.
        TransactionGuard tx(*env.check);
        QVERIFY(tx.begin());
        QVERIFY(!Procedures::NetBackInq(*env.check, head, QStringLiteral("B0001"), 700, QStringLiteral("x"), true));
    }
    // No book was added and the branch row and line show no answer.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Book")).toInt(), books);
    QVERIFY(env.scalar(QStringLiteral("SELECT OpStat FROM SubInquireM WHERE SArea = 'C1' AND PNo = 700")).isNull());
    QVERIFY(env.scalar(QStringLiteral("SELECT BookNo FROM SubInqDetail WHERE PDNo = ?"), {sd[0]}).isNull());
}

void TestNetInquiry::refusals()
{
    QFETCH(Backend, backend);
    DemoEnv env(backend, QStringLiteral("C1"));
    branchInquiry(env, QStringLiteral("C1"), 700, QStringLiteral("B0001"), {{QStringLiteral("Island Birds"), {}, 1}});
    // The checks below all run on the check connection.
    Connection& con = *env.check;
    // Outside a transaction nothing is written.
    QCOMPARE(Procedures::NetInquire(con, QStringLiteral("C1"), 700).error.kind, DbError::Kind::Refused);
    const int copies = env.scalar(QStringLiteral("SELECT COUNT(*) FROM InquireM")).toInt();
    TransactionGuard tx(con);
    QVERIFY(tx.begin());
    // The head office's own area is refused, and so is a branch inquiry number that does not exist
    // (701).
    QCOMPARE(Procedures::NetInquire(con, Privileges::HeadOffice, 700).error.kind, DbError::Kind::Refused);
    QCOMPARE(Procedures::NetInquire(con, QStringLiteral("C1"), 701).error.kind, DbError::Kind::Refused);
    // Only the real inquiry 700 of C1 is accepted.
    const auto r = Procedures::NetInquire(con, QStringLiteral("C1"), 700);
    QVERIFY2(r, qPrintable(r.error.text));
    // The copy answers branch inquiry 700 only.
    QCOMPARE(Procedures::NetBackInq(con, r.pno, QStringLiteral("B0001"), 699, {}, false).error.kind,
             DbError::Kind::Refused);
    QCOMPARE(Procedures::NetBackInq(con, r.pno + 100, QStringLiteral("B0001"), 700, {}, false).error.kind,
             DbError::Kind::Refused);
    // Rolling back drops the copy the accepted call wrote.
    tx.rollback();
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM InquireM")).toInt(), copies);
}

void TestNetInquiry::branchesSendingAtOnce()
{
    // Two branches send while each other's transaction is still open: the second waits for the
    // number the first took instead of taking it too.
    if (!TestDb::postgresAvailable())
        QSKIP("needs the PostgreSQL test server");
    DemoEnv env(Backend::Postgres, QStringLiteral("C1"));
    branchInquiry(env, QStringLiteral("C1"), 700, QStringLiteral("B0001"), {{QStringLiteral("Island Birds"), {}, 1}});
    branchInquiry(env, QStringLiteral("C2"), 700, QStringLiteral("K0001"), {{QStringLiteral("Harbour Charts"), {}, 2}});

    // The first branch's transaction stays open after its NetInquire, holding what it locked.
    auto first = env.login(QStringLiteral("Taichung"), QStringLiteral("C1"), DemoEnv::AdminPriv);
    TransactionGuard tx(first->MainADOCon);
    QVERIFY(tx.begin());
    const auto sent = Procedures::NetInquire(first->MainADOCon, QStringLiteral("C1"), 700);
    QVERIFY2(sent, qPrintable(sent.error.text));
    // The first session's server process id, which the polling query looks for in
    // pg_blocking_pids.
    QSqlQuery pidQuery =
        first->MainADOCon.database().exec(QStringLiteral("SELECT pg_backend_pid()"));
    QVERIFY2(pidQuery.next(), qPrintable(pidQuery.lastError().text()));
    const int firstPid = pidQuery.value(0).toInt();

    // Written by the second thread; read after join, except secondDone, which the poll reads while
    // the thread runs and is therefore atomic.
    int secondNumber = 0;
    QString secondError;
    std::atomic<bool> secondDone = false;
    // The second branch logs in on its own connection in another thread, so its NetInquire can
    // block while this thread keeps polling.
    std::thread second([&] {
        auto dm = env.login(QStringLiteral("Kaohsiung"), QStringLiteral("C2"), DemoEnv::AdminPriv);
        TransactionGuard inner(dm->MainADOCon);
        if (inner.begin()) {
            const auto r = Procedures::NetInquire(dm->MainADOCon, QStringLiteral("C2"), 700);
            if (r && inner.commit())
                secondNumber = r.pno;
            else
                secondError = r.error.text;
        }
        secondDone = true;
    });
    // The server shows the second session waiting for a lock the first one holds.
    bool waited = false;
    // Polls for up to 30 s until some session of this database is blocked by the first one, or
    // until the second thread has finished without being blocked.
    QTest::qWaitFor(
        [&] {
            waited =
                env.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                          "current_database() AND ? = ANY(pg_blocking_pids(pid))"),
                           {firstPid})
                    .toInt() > 0;
            return waited || secondDone;
        },
        30000);
    // Commits before joining: the second thread waits on the first one's lock, so joining first
    // would never return.
    const bool committed = tx.commit();
    second.join();
    QVERIFY(committed);
    QVERIFY2(waited, "the second branch did not wait for the first one's transaction");
    QVERIFY2(secondNumber > 0, qPrintable(secondError));
    // The second branch gets the number right after the first one's, not the same one.
    QCOMPARE(secondNumber, sent.pno + 1);
    QCOMPARE(env.scalar(QStringLiteral("SELECT SArea FROM InquireM WHERE PNo = ?"), {secondNumber}).toString(),
             QStringLiteral("C2"));
}

// QTEST_GUILESS_MAIN, since these tests use no widgets.
QTEST_GUILESS_MAIN(TestNetInquiry)
#include "tst_netinquiry.moc"

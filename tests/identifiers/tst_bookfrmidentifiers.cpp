/*
 * Drives the book window with real keystrokes and focus changes to check how it handles ISBN and
 * bar code entries. BookWindow wraps the window fixture: type() focuses an edit, selects all and
 * replaces the text, leave() moves the focus so the edit's exit handling runs, and stored() reads
 * a saved column back from the database. Each test starts a new book or finds a demo one, types
 * identifiers, leaves and posts. It then compares the recorded messages, the dataset state, both
 * edits' text and the stored columns.
 */
#include <QLineEdit>
#include <QtTest>

#include "../support/WindowFixture.h"
#include "data/TMainDM.h"
#include "master/TBookFrm.h"

namespace {

// Expected message after leaving the ISBN edit with a number whose check digit fails; the tests
// compare recorded messages to it exactly.
const QString IsbnQuestion = QStringLiteral("ISBN 檢查碼錯誤，仍要存檔？");
const QString BarCodeQuestion = QStringLiteral("條碼檢查碼錯誤，仍要存檔？");

/// The book window on the demo company, shown so that focus moves as a user's.
struct BookWindow : WindowFixture<TBookFrm>
{
    // The window is shown at once, because focus only moves between the edits as for a user once
    // the window is visible; the backend defaults to SQLite.
    explicit BookWindow(Backend backend = Backend::Sqlite) : WindowFixture(backend) { show(); }

    void type(const QString& edit, const QString& text)
    {
        // Ctrl+A selects the whole text so the typed characters replace it rather than append. An
        // empty text is cleared with one Backspace, since typing nothing would leave the old text
        // in place.
        QWidget* w = child(edit);
        w->setFocus();
        // Focus arrives asynchronously, so this waits for it rather than checking once; keys sent
        // to an unfocused edit would be lost.
        QTRY_VERIFY(w->hasFocus());
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            QTest::keyClicks(w, text);
    }
    /// Leaves the control with the focus for the short-code field.
    void leave() { child(QStringLiteral("BShortEdit"))->setFocus(); }
    QString text(const QString& edit) const { return child<QLineEdit>(edit)->text(); }
    /// A new book with its required fields, in insert mode.
    void startBook(const QString& no)
    {
        // Insert mode starts before any typing. The book number, name and vendor number are filled
        // first, so the later post depends only on the identifiers.
        click(QStringLiteral("InsertBitBtn"));
        type(QStringLiteral("DBEditNew1"), no);
        type(QStringLiteral("BookNameEdit"), QStringLiteral("Sea Poems"));
        type(QStringLiteral("VNoEdit"), QStringLiteral("V001"));
    }
    // Reads the column straight from the database. The column name goes into the SQL text and the
    // book number is bound as a parameter. With no such row the result is an invalid QVariant,
    // which the tests use to prove nothing was saved.
    QVariant stored(const QString& no, const char* column)
    {
        return env.scalar(
            QStringLiteral("SELECT %1 FROM Book WHERE BookNo = ?").arg(QLatin1String(column)),
            {no});
    }
};

} // namespace

class TestBookFrmIdentifiers : public QObject
{
    Q_OBJECT
private slots:
    void wrongCheckDigitAsked_data();
    void wrongCheckDigitAsked();
    void fillsFromTheOtherIdentifier_data();
    void fillsFromTheOtherIdentifier();
    void storedBookPassesUnasked();
    void barCodeSearchFindsAnyForm_data();
    void barCodeSearchFindsAnyForm();
};

// Every row carries a wrong check digit. For 0-306-40615-3 the ISBN-10 weights 10 down to 1 give
// 133, not a multiple of 11; a last digit of 2 would give 132. For 9780306406158 the EAN weights
// 1,3,1,… give 101, while a last digit of 7 would give 100. The bar code row reuses that EAN.
void TestBookFrmIdentifiers::wrongCheckDigitAsked_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("question");
    QTest::newRow("isbn10") << "ISBNEdit"
                            << "0-306-40615-3" << IsbnQuestion;
    QTest::newRow("isbn13") << "ISBNEdit"
                            << "9780306406158" << IsbnQuestion;
    QTest::newRow("bar_code") << "BarCodeEdit"
                              << "9780306406158" << BarCodeQuestion;
}

void TestBookFrmIdentifiers::wrongCheckDigitAsked()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, question);
    BookWindow b;
    b.startBook(QStringLiteral("LIT-901"));
    b.type(edit, typed);

    // No: the field keeps the focus, and a save asks again and stops.
    b.messages.clear();
    // Leaving the edit raises the question. The recorder's unanswered reply counts as No, so the
    // focus is sent back into the edit.
    b.leave();
    QCOMPARE(b.messages.texts(), QStringList{question});
    QTRY_VERIFY(b.child(edit)->hasFocus());
    // Posting the refused number asks a second time, so two identical messages are recorded, and
    // the record stays in insert mode with no row written.
    b.click(QStringLiteral("PostBitBtn"));
    QCOMPARE(b.messages.texts(), (QStringList{question, question}));
    QCOMPARE(b.env.dm->BookDS.state(), TDataSet::State::Insert);
    QVERIFY(!b.stored(QStringLiteral("LIT-901"), "BookNo").isValid());

    // Yes: the focus moves on, the save asks no more and stores the text as typed.
    b.messages.clear();
    // One Yes is queued for the next question. Once the text is accepted it is not asked about
    // again, so the post adds no message.
    b.messages.answer({true});
    b.leave();
    QCOMPARE(b.messages.texts(), QStringList{question});
    QTRY_VERIFY(b.child(QStringLiteral("BShortEdit"))->hasFocus());
    b.click(QStringLiteral("PostBitBtn"));
    QCOMPARE(b.messages.texts(), QStringList{question});
    // Browse state shows the post went through. The stored text is compared verbatim, so the wrong
    // check digit is saved as typed, not corrected.
    QCOMPARE(b.env.dm->BookDS.state(), TDataSet::State::Browse);
    // The column read back follows the row's edit: ISBN for both ISBN rows, BarCode for the bar
    // code row.
    QCOMPARE(
        b.stored(QStringLiteral("LIT-901"), edit == QLatin1String("ISBNEdit") ? "ISBN" : "BarCode")
            .toString(),
        typed);
}

// Each row types one identifier and gives the text both edits must show after leaving. A 978
// ISBN-13 is copied unchanged into the empty bar code. A 979 bar code fills the ISBN with the same
// 13 digits, since it has no ISBN-10. 0-8044-2957-X becomes 978 plus 080442957 with a new EAN
// check digit, 3.
void TestBookFrmIdentifiers::fillsFromTheOtherIdentifier_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<QString>("barCode");
    // An ISBN-10 stays as typed; the bar code gets its EAN-13.
    QTest::newRow("isbn10") << "ISBNEdit"
                            << "0-8044-2957-X"
                            << "0-8044-2957-X"
                            << "9780804429573";
    QTest::newRow("isbn13") << "ISBNEdit"
                            << "9780306406157"
                            << "9780306406157"
                            << "9780306406157";
    QTest::newRow("bar_code_979") << "BarCodeEdit"
                                  << "9791090636071"
                                  << "9791090636071"
                                  << "9791090636071";
    // Neither an EAN outside Bookland nor a house code names an ISBN; no question either.
    QTest::newRow("bar_code_not_isbn") << "BarCodeEdit"
                                       << "4006381333931"
                                       << ""
                                       << "4006381333931";
    // Text that is no number at all, in either edit, is kept as typed and fills nothing.
    // 4006381333931 is a valid EAN (its weighted sum is 90), so it raises no question either.
    QTest::newRow("house_code") << "BarCodeEdit"
                                << "HY-778"
                                << ""
                                << "HY-778";
    QTest::newRow("isbn_house_code") << "ISBNEdit"
                                     << "NO ISBN"
                                     << "NO ISBN"
                                     << "";
}

void TestBookFrmIdentifiers::fillsFromTheOtherIdentifier()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, isbn);
    QFETCH(QString, barCode);
    BookWindow b;
    b.startBook(QStringLiteral("LIT-902"));
    b.type(edit, typed);
    // Leaving is what triggers the fill, so both edits are compared before the post.
    b.leave();
    QCOMPARE(b.text(QStringLiteral("ISBNEdit")), isbn);
    QCOMPARE(b.text(QStringLiteral("BarCodeEdit")), barCode);
    b.click(QStringLiteral("PostBitBtn"));
    // No row raises a question, because each typed text is either a valid number or not read as a
    // number at all.
    QCOMPARE(b.messages.texts(), QStringList());
    QCOMPARE(b.stored(QStringLiteral("LIT-902"), "ISBN").toString(), isbn);
    QCOMPARE(b.stored(QStringLiteral("LIT-902"), "BarCode").toString(), barCode);
}

void TestBookFrmIdentifiers::storedBookPassesUnasked()
{
    BookWindow b;
    // The demo books carry made-up numbers whose check digits are wrong: they load and save as
    // they are, and a bar code already stored is not replaced.
    b.env.exec(QStringLiteral("UPDATE Book SET ISBN = '0306406152', BarCode = '9780306406158' "
                              "WHERE BookNo = 'HY0001'"));
    // The search criterion is set directly in the find edit. A single matching row shows the demo
    // book was loaded.
    auto* find = b.child<QLineEdit>(QStringLiteral("FindBookNoEdit"));
    find->setText(QStringLiteral("HY0001"));
    b.click(QStringLiteral("FindBitBtn"));
    QCOMPARE(b.env.dm->BookDS.recordCount(), 1);
    b.click(QStringLiteral("EditBitBtn"));
    // The ISBN and bar code are typed back exactly as the record holds them, including a bar code
    // whose EAN check fails, and neither leaving nor posting asks anything. The price change gives
    // the post something to save.
    b.type(QStringLiteral("ISBNEdit"), QStringLiteral("0306406152"));
    b.type(QStringLiteral("BarCodeEdit"), QStringLiteral("9780306406158"));
    b.type(QStringLiteral("NTPriceEdit"), QStringLiteral("330"));
    b.leave();
    b.click(QStringLiteral("PostBitBtn"));
    QCOMPARE(b.messages.texts(), QStringList());
    QCOMPARE(b.env.dm->BookDS.state(), TDataSet::State::Browse);
    QCOMPARE(b.stored(QStringLiteral("HY0001"), "NTPrice").toDouble(), 330.0);
    // The stored bar code is kept, not replaced by 9780306406157, the EAN-13 of the ISBN.
    QCOMPARE(b.stored(QStringLiteral("HY0001"), "BarCode").toString(),
             QStringLiteral("9780306406158"));
}

// LIT-903 ends up with bar code 9780306406157, filled from its ISBN. LIT-904 keeps only the house
// code HY-904, so 080442957x can reach it only through its ISBN. 0306406153 fails its check and
// finds nothing.
void TestBookFrmIdentifiers::barCodeSearchFindsAnyForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    QTest::newRow("exact") << "9780306406157" << 1;
    QTest::newRow("isbn10") << "0-306-40615-2" << 1;
    QTest::newRow("addon") << "9780306406157 51995" << 1;
    QTest::newRow("isbn_only") << "080442957x" << 1;
    QTest::newRow("prefix_pattern") << "97803*" << 1;
    QTest::newRow("wrong_check") << "0306406153" << 0;
}

void TestBookFrmIdentifiers::barCodeSearchFindsAnyForm()
{
    QFETCH(QString, typed);
    QFETCH(int, rows);
    BookWindow b;
    // Saved through the window, so each book keeps its keys as a user's save leaves them.
    for (const auto& [no, isbn] :
         {std::pair{"LIT-903", "0306406152"}, std::pair{"LIT-904", "080442957X"}}) {
        b.startBook(QString::fromLatin1(no));
        b.type(QStringLiteral("ISBNEdit"), QString::fromLatin1(isbn));
        // The bar code is emptied so that leaving the ISBN fills it. For LIT-904 it is then
        // overwritten with a house code, leaving its ISBN as the only route from a bar code
        // search.
        b.type(QStringLiteral("BarCodeEdit"), QString());
        b.leave();
        if (QLatin1String(no) == QLatin1String("LIT-904"))
            b.type(QStringLiteral("BarCodeEdit"), QStringLiteral("HY-904"));
        b.click(QStringLiteral("PostBitBtn"));
        QCOMPARE(b.env.dm->BookDS.state(), TDataSet::State::Browse);
    }
    // Messages from the saves are dropped, so the zero-row case sees only the search's own
    // not-found message.
    b.messages.clear();
    b.child<QLineEdit>(QStringLiteral("FindBarCodeEdit"))->setText(typed);
    b.click(QStringLiteral("FindBitBtn"));
    QCOMPARE(b.env.dm->BookDS.recordCount(), rows);
    if (rows == 0)
        QCOMPARE(b.messages.texts(), QStringList{QStringLiteral("查無資料，請重新查詢")});
    else
        QVERIFY(b.env.dm->BookDS.fieldByName(QStringLiteral("BookNo"))
                    .asString()
                    .startsWith(QStringLiteral("LIT-90")));
}

QTEST_MAIN(TestBookFrmIdentifiers)
#include "tst_bookfrmidentifiers.moc"

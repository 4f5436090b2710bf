/*
 * Rules behind the book form: the subject taken from a book number, the question asked when a
 * check character is wrong, filling one identifier from the other, keeping the key columns
 * current, bar-code search, default values, per-company stock texts and the plain-text data sheet.
 * Functions taking a TDataSet work on its current row. SetIdentifierKeys reads ISBN and BarCode as
 * they stand, so calling it after FillIdentifiers keeps the keys matched to any filled-in value.
 */
#include "data/BookRules.h"

#include <QDir>
#include <QStringEncoder>

#include "data/BookIdentifier.h"
#include "data/DataFolder.h"
#include "data/Privileges.h"
#include "data/Schema.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/WholeFile.h"
#include "data/dataset/TDataSet.h"

namespace BookRules {

const QString Available = QStringLiteral("有");
const QString NotAvailable = QStringLiteral("無");
const QString ReadError = QStringLiteral("錯誤");
const QString BranchTotalLabel = QStringLiteral("分公司合計:");
const QString GrandTotalLabel = QStringLiteral("總計:");

// "AB-123" gives "AB". With no dash, or a dash at position 6 or later, the whole number is
// returned, and a leading dash gives an empty subject.
QString SubjectOf(const QString& bookNo)
{
    const qsizetype dash = bookNo.indexOf(u'-');
    if (dash >= 0 && dash < 6)
        return bookNo.left(dash);
    return bookNo;
}

const QString WrongIsbnQuestion = QStringLiteral("ISBN 檢查碼錯誤，仍要存檔？");
const QString WrongBarCodeQuestion = QStringLiteral("條碼檢查碼錯誤，仍要存檔？");

// Empty when the value is valid or is no identifier at all. The column name is compared without
// case, and any column other than ISBN gets the bar code question.
QString WrongCheckQuestion(const QString& column, const QString& value)
{
    if (!BookIdentifier::read(value).wrongCheck())
        return {};
    return column.compare(QLatin1String("ISBN"), Qt::CaseInsensitive) == 0 ? WrongIsbnQuestion
                                                                           : WrongBarCodeQuestion;
}

// Each call fills at most one field, and a changed ISBN takes precedence. A bar code fills the
// ISBN only when it is a valid Bookland EAN-13, and then with the thirteen digits, add-on dropped.
void FillIdentifiers(TDataSet& book)
{
    TField& isbn = book.fieldByName(QStringLiteral("ISBN"));
    TField& barCode = book.fieldByName(QStringLiteral("BarCode"));
    if (isbn.isChanged() && barCode.asString().trimmed().isEmpty()) {
        const QString ean = BookIdentifier::barCodeOf(isbn.asString());
        if (!ean.isEmpty())
            barCode.setValue(ean);
    } else if (barCode.isChanged() && isbn.asString().trimmed().isEmpty()) {
        const BookIdentifier::Reading r = BookIdentifier::read(barCode.asString());
        if (r.kind == BookIdentifier::Kind::Ean13 && r.isIsbn())
            isbn.setValue(r.number);
    }
}

void SetIdentifierKeys(TDataSet& book)
{
    // Each key column is paired with the column it is derived from. A pair is skipped when either
    // column is missing from the dataset.
    const std::pair<const QString&, const char*> keys[] = {
        {BookIdentifier::IsbnKeyColumn, "ISBN"}, {BookIdentifier::BarCodeKeyColumn, "BarCode"}};
    for (const auto& [keyColumn, column] : keys) {
        TField* key = book.findField(keyColumn);
        const TField* source = book.findField(QLatin1String(column));
        if (!key || !source)
            continue;
        const QVariant value = BookIdentifier::keyValue(source->value());
        // A key that already matches is not set again.
        if (value.toString() != key->asString())
            key->setValue(value);
    }
}

// Text with no key searches only the bar code text. A valid identifier also matches either key
// column, so typing "0-306-40615-2" finds a book whose bar code key is 9780306406157.
void AddBarCodeSearch(SearchCondition& condition, const QString& typed)
{
    const QString key = BookIdentifier::key(typed);
    if (key.isEmpty()) {
        condition.addText(QStringLiteral("BarCode"), typed);
        return;
    }
    condition.add(QStringLiteral("(%1 or %2 = :barkey or %3 = :isbnkey)")
                      .arg(condition.textCondition(QStringLiteral("BarCode"), typed),
                           BookIdentifier::BarCodeKeyColumn, BookIdentifier::IsbnKeyColumn),
                  {{QStringLiteral("barkey"), key}, {QStringLiteral("isbnkey"), key}});
}

QList<std::pair<QString, QVariant>> StartingValues()
{
    return {{QStringLiteral("KDiscount"), QStringLiteral("A")},
            {QStringLiteral("NTPrice"), 0},
            {QStringLiteral("FPrice"), 0},
            {QStringLiteral("EKind"), false},
            {QStringLiteral("ORI_CR"), QStringLiteral("NT")}};
}

namespace {

/// The stock of one company's column in the current row; false when there is no such column or
/// its value is no number. An empty stock counts as none.
bool readStock(TDataSet& book, const QString& code, qlonglong* stock)
{
    // The code is checked before it becomes part of a column name.
    if (!Schema::isValidBranchCode(code))
        return false;
    const TField* field = book.findField(QStringLiteral("Stock") + code);
    if (!field || !field->isAttached())
        return false;
    const QVariant v = field->value();
    if (v.isNull()) {
        *stock = 0;
        return true;
    }
    bool ok = false;
    // The value is read through its text, so "12.6" rounds to 13, and text that is no number
    // reports a read error instead of counting as zero.
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        return false;
    *stock = qlonglong(qRound64(d));
    return true;
}

} // namespace

// Gives one text per company, in the order given. A failed read yields the error text and the loop
// moves on. Otherwise, with quantity 5, a stock of 3 shows as not available and a stock of 5 as
// available. Exact figures are shown only when stockDisplay is '2'. At the head office they also
// feed the totals, and the branch total leaves out the head office's own stock.
StockTexts StockPerCompany(TDataSet& book, const QList<Company>& companies, QChar stockDisplay,
                           const QString& loginArea, qlonglong quantity)
{
    StockTexts result;
    const bool exact = stockDisplay == u'2';
    const bool headOffice = loginArea == Privileges::HeadOffice;
    bool anyRead = false;
    for (const Company& company : companies) {
        const QString code = company.code.trimmed();
        qlonglong stock = 0;
        if (!readStock(book, code, &stock)) {
            result.texts << ReadError;
            continue;
        }
        anyRead = true;
        const QString availability = stock >= quantity ? Available : NotAvailable;
        if (exact && headOffice) {
            result.texts << QString::number(stock);
            result.grandTotal += stock;
            if (code != Privileges::HeadOffice)
                result.branchTotal += stock;
        } else if (exact) {
            // A branch sees the other branches' figures but only whether the head office can
            // supply.
            result.texts << (code == Privileges::HeadOffice ? availability
                                                            : QString::number(stock));
        } else {
            result.texts << availability;
        }
    }
    // Totals are shown only at the head office with exact figures, and only if at least one
    // company's stock was read.
    result.totals = exact && headOffice && anyRead;
    return result;
}

QStringList SheetLines(TDataSet& book)
{
    // The labels are UTF-8 literals and the column names Latin-1. This order is the order of lines
    // in the sheet.
    static const char* const items[][2] = {
        {"書碼：", "BookNo"},      {"科別：", "ClsNo"},   {"書名：", "BookName"},
        {"作者：", "Author"},      {"ISBN：", "ISBN"},    {"NT訂價：", "NTPrice"},
        {"出版年代：", "PubYear"}, {"版次：", "Edition"}, {"出版公司：", "BPublisher"},
        {"重量：", "BWeight"},     {"簡介：", "Summary"},
    };
    QStringList lines;
    for (const auto& item : items)
        lines << QString::fromUtf8(item[0]) +
                     book.fieldByName(QString::fromLatin1(item[1])).asString();
    return lines;
}

// Returns the path written, or an empty string after showing an error when the number is unsafe as
// a file name, the folder is unavailable or the write fails.
QString WriteSheet(TDataSet& book)
{
    const QString bookNo = book.fieldByName(QStringLiteral("BookNo")).asString().trimmed();
    // The number names the file: one that could climb out of the folder must not reach the disk.
    if (!DataFolder::isPlainFileName(bookNo)) {
        TDialogs::error(QStringLiteral("書碼含有路徑字元（/、\\ 或 ..），無法寫出書籍資料檔"));
        return {};
    }
    QString error;
    const QString folder = DataFolder::subfolder(QStringLiteral("HTML"), &error);
    if (folder.isEmpty()) {
        TDialogs::error(error);
        return {};
    }
    const QString path = QDir(folder).absoluteFilePath(bookNo + QStringLiteral(".txt"));

    QString text;
    for (const QString& line : SheetLines(book))
        text += line + u'\n';
    // The workstation's own code page, as the staff's text tools read it.
    QStringEncoder encoder(QStringEncoder::System);
    const QByteArray bytes = encoder.encode(text);

    if (!WholeFile::write(path, bytes, &error)) {
        TDialogs::error(error);
        return {};
    }
    const QString shown = QDir::toNativeSeparators(path);
    TDialogs::information(QStringLiteral("書籍資料已轉入") + shown + QStringLiteral("檔案中"));
    return path;
}

} // namespace BookRules

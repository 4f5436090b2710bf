#pragma once

#include <utility>

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class SearchCondition;
class TDataSet;

/**
 * @brief The rules of the book window that need no window: the subject a book number implies,
 * the check and fill of its ISBN and bar code, the stock of a book per company of the group, and
 * the one-book text sheet.
 */
namespace BookRules {

/// The subject implied by a book number: the text before a dash found within the first six
/// characters ("MED-0012" -> "MED"), otherwise the whole number.
QString SubjectOf(const QString& bookNo);

/// The values a new book starts with, column by column, wherever a book is made (the book window,
/// an inquiry answered into the catalogue): discount class A, no prices, an NT price, own edition.
QList<std::pair<QString, QVariant>> StartingValues();

extern const QString WrongIsbnQuestion;    ///< "ISBN 檢查碼錯誤，仍要存檔？"
extern const QString WrongBarCodeQuestion; ///< "條碼檢查碼錯誤，仍要存檔？"

/// The question for a value of `ISBN` or `BarCode` shaped like an ISBN or EAN-13 whose check
/// character is wrong; empty when the value is right or no identifier at all (a house code).
QString WrongCheckQuestion(const QString& column, const QString& value);

/// In the current row of @p book, an ISBN typed anew gives an empty bar code its EAN-13, and a
/// Bookland bar code typed anew gives an empty ISBN its ISBN-13. The typed value stays as typed;
/// a value read from the database fills nothing, so stored books change only when edited.
void FillIdentifiers(TDataSet& book);

/// The identifier keys of the current row of @p book from its ISBN and bar code, when the dataset
/// has the key columns. Run before every save of a book.
void SetIdentifierKeys(TDataSet& book);

/// The condition of the bar-code search: the text as the common search takes it, and a valid
/// ISBN or EAN-13 in any form also finds the books whose bar code or ISBN is the same number.
void AddBarCodeSearch(SearchCondition& condition, const QString& typed);

/// A company of the group whose stock columns the book table holds.
struct Company
{
    QString code; ///< its branch code, `VNo`
    QString name;
};

/// What the stock query shows for one book.
struct StockTexts
{
    /// One text per company, in the order given: a number, "有", "無" or "錯誤".
    QStringList texts;
    /// Exact totals are shown: a head-office user allowed quantities, with a company read.
    bool totals = false;
    qlonglong branchTotal = 0; ///< every company but the head office
    qlonglong grandTotal = 0;
};

extern const QString Available;        ///< "有"
extern const QString NotAvailable;     ///< "無"
extern const QString ReadError;        ///< "錯誤"
extern const QString BranchTotalLabel; ///< "分公司合計:"
extern const QString GrandTotalLabel;  ///< "總計:"

/// The stock of the current row of @p book (a dataset over the book table) per company.
/// @p stockDisplay is the login's privilege character for the stock display; @p quantity is the
/// quantity the availability answers are measured against.
StockTexts StockPerCompany(TDataSet& book, const QList<Company>& companies, QChar stockDisplay,
                           const QString& loginArea, qlonglong quantity);

/// The lines of the one-book sheet for the current row of @p book.
QStringList SheetLines(TDataSet& book);

/// Writes the one-book sheet of the current row of @p book into the HTML folder of the data
/// folder, named by the trimmed book number, and tells the user where it went. A book number that
/// could leave that folder is refused and nothing is written; a sheet that cannot be written is
/// reported with its cause and an earlier sheet is left as it was. Returns the file's path, empty
/// when nothing was written.
QString WriteSheet(TDataSet& book);

} // namespace BookRules

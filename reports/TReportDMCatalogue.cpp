// The book catalogue: one numbered row per book, in Word or in a workbook.
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "reports/DataSetRecords.h"
#include "reports/ReportFill.h"
#include "reports/TReportDM.h"

using office::ExcelWorkbook;
using office::WordTable;
using namespace ReportFill;

namespace {

/// The catalogue's columns in their order.
const QStringList& bookColumns()
{
    // Column c of this list goes to column c + 2 of the table or sheet, after the running number
    // in column 1.
    static const QStringList columns = {"BookNo",  "Author",  "BookName",   "PubYear",
                                        "Edition", "NTPrice", "BPublisher", "ISBN"};
    return columns;
}

/// A date field's text names a date unless it is empty or starts with a blank.
bool isDateText(const QString& text)
{
    // An empty text or one beginning with a space counts as no date, and the period is then left
    // out of both outputs.
    return !text.isEmpty() && !text.startsWith(QLatin1Char(' '));
}

/// Year and price stay numbers the sheet can sort and compute with; codes and names are text
/// (an ISBN would otherwise show in exponent form).
QVariant sheetValue(ReportRecords& books, const QString& column)
{
    const QVariant value = books.value(column);
    // A null value leaves the cell empty rather than writing "0" or a text.
    if (value.isNull())
        return {};
    if (column == QLatin1String("PubYear") || column == QLatin1String("NTPrice")) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A year or price that does not convert to a number falls through and is written as its
        // text.
        if (ok)
            return number;
    }
    return books.text(column);
}

} // namespace

QString TReportDM::SheetLetterhead() const
{
    // Each branch field goes through headerText before joining, while the "&12" and "&10" size
    // codes are added around them and so stay codes.
    const auto e = &ExcelWorkbook::headerText;
    return QStringLiteral("&12") + e(m_mainDM.AreaName()) + QStringLiteral("\n&10") +
           e(m_mainDM.AreaAddress()) + QStringLiteral("\nTel: ") + e(m_mainDM.AreaTel()) +
           QStringLiteral("\nFax: ") + e(m_mainDM.AreaFax()) + QStringLiteral("\nE-mail: ") +
           e(m_mainDM.AreaEMail());
}

void TReportDM::PrintCatalogue(ReportRecords& books, ReportProgress* progressBar,
                               const QString& endText, const QString& startText)
{
    // The record count sets the progress maximum and is passed to expandTwoRows for the table
    // body.
    const int count = books.recordCount();
    startProgress(progressBar, count);
    if (!OpenWordTemplate(QStringLiteral("Clases.dot"))) {
        // The failed open has already shown its message; the bar is reset and no document is
        // finished.
        setProgress(progressBar, 0);
        return;
    }
    try {
        WordTable body = m_word->table(1);
        if (isDateText(startText))
            body.setText(1, 2,
                         QStringLiteral("日期起：") + startText + QStringLiteral("\n    至：") +
                             endText);
        WriteLetterhead(body, 1, 3, m_mainDM.AreaName(), m_mainDM.AreaAddress(), m_mainDM.AreaTel(),
                        m_mainDM.AreaFax(), m_mainDM.AreaEMail());
        body.expandTwoRows(3, count);
        int r = 3;
        for (books.first(); !books.eof(); books.next(), ++r) {
            // Row 3 gets running number 1, row 4 gets 2, and so on.
            body.setNumber(r, 1, r - 2);
            for (qsizetype c = 0; c < bookColumns().size(); ++c)
                body.setText(r, int(c) + 2, books.text(bookColumns().at(c)));
            stepProgress(progressBar);
        }
    } catch (const std::exception& e) {
        // A failure partway through shows its text, but the partly filled document is still saved
        // and handed over below.
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    // The file name is "圖書目錄_" followed by the signed-in branch.
    FinishWord(QStringLiteral("圖書目錄_") + m_mainDM.LoginArea());
}

void TReportDM::PrintCatalogue(TDataSet& books, ReportProgress* progressBar, const QString& endText,
                               const QString& startText)
{
    // Declared before the records, PositionKept is destroyed last, so it returns the dataset to
    // its row after the walk has moved the cursor.
    PositionKept kept(books);
    DataSetRecords records(books);
    PrintCatalogue(records, progressBar, endText, startText);
}

void TReportDM::ExportCatalogueToExcel(ReportRecords& books, ReportProgress* progressBar,
                                       const QString& endText, const QString& startText)
{
    const int count = books.recordCount();
    startProgress(progressBar, count);
    if (!OpenExcelTemplate(QStringLiteral("Clases.xlt"))) {
        setProgress(progressBar, 0);
        return;
    }
    try {
        ExcelWorkbook& sheet = *m_excel;
        if (isDateText(startText))
            sheet.setHeaderSection(
                ExcelWorkbook::HeaderSection::Center,
                ExcelWorkbook::headerText(QStringLiteral("日期起：") + startText +
                                          QStringLiteral("\n      至：") + endText));
        sheet.setHeaderSection(ExcelWorkbook::HeaderSection::Right, SheetLetterhead());
        // Rows below the template's first take their columns' formats, which match it.
        int r = 2;
        for (books.first(); !books.eof(); books.next(), ++r) {
            // Row 2 gets running number 1, since row 1 holds the template's headings.
            sheet.setCell(r, 1, r - 1);
            for (qsizetype c = 0; c < bookColumns().size(); ++c)
                sheet.setCell(r, int(c) + 2, sheetValue(books, bookColumns().at(c)));
            stepProgress(progressBar);
        }
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    FinishExcel(QStringLiteral("圖書目錄_") + m_mainDM.LoginArea());
}

void TReportDM::ExportCatalogueToExcel(TDataSet& books, ReportProgress* progressBar,
                                       const QString& endText, const QString& startText)
{
    PositionKept kept(books);
    DataSetRecords records(books);
    ExportCatalogueToExcel(records, progressBar, endText, startText);
}

#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "reports/office/OfficePackage.h"
#include "reports/office/Xml.h"

namespace office {

/**
 * @brief A workbook made from a template, writing the cells of its first worksheet.
 *
 * Rows and columns count from 1 as the spreadsheet counts them. Numbers stay numbers and dates
 * become date serials with a date style, so the template's formulas and number formats apply to
 * them; text is stored in the cell itself. Formulas are stored without a result: the office
 * application computes them when it opens the workbook.
 *
 * Rows can be inserted and deleted as the application does it: the rows below move, and with
 * them their cells, row heights and styles, the merged ranges and the references of the sheet's
 * formulas. What moves nothing: conditional formats, data validations, shared formulas, page
 * breaks and defined names (print areas) — our templates use none of them below a line area.
 *
 * @code
 * ExcelWorkbook book;
 * book.open(templatePath, &error);
 * book.setHeader(ExcelWorkbook::headerText(branch), QStringLiteral("共&N頁"));
 * book.insertRowsBelow(7, lines - 1);       // rows 8.. move down
 * book.setFormula(9, 5, QStringLiteral("=SUM(E7:E8)"));
 * book.setCell(3, 9, QDate(2026, 12, 1));  // a real date
 * @endcode
 */
class ExcelWorkbook
{
public:
    bool open(const QString& path, QString* error);
    bool save(const QString& path, QString* error);

    /// Numbers as numbers, QDate/QDateTime as dates, booleans as such, anything else as text;
    /// a null value or an empty text empties the cell. The cell keeps its style.
    void setCell(int row, int column, const QVariant& value);
    /// A number as double, text as QString, an empty cell as a null QVariant. A formula cell
    /// gives the result the application saved with it (none for a workbook we wrote).
    QVariant cell(int row, int column) const;
    /// Stores @p formula ("=SUM(A1:A3)", the leading "=" optional) in the cell.
    void setFormula(int row, int column, const QString& formula);
    /// The cell's formula with its leading "=", empty when the cell holds none.
    QString formula(int row, int column) const;
    /// The cell's style index (0 when it has none).
    int cellStyle(int row, int column) const;

    /// The page header: left and right parts, each with the header codes (&12 font size, &N
    /// pages, &P page, &D date). Empty parts are left out.
    void setHeader(const QString& left, const QString& right);
    QString header() const;
    enum class HeaderSection { Left, Center, Right };
    /// One section of the page header, with its header codes; the other sections stay as the
    /// template has them. An empty text removes the section.
    void setHeaderSection(HeaderSection section, const QString& text);
    QString headerSection(HeaderSection section) const;
    /// @p text for a page header: an "&" of the data is not taken as a code.
    static QString headerText(const QString& text);

    /// Inserts @p count empty rows below @p row; they take its height and styles, as the
    /// application formats inserted rows from the row above.
    void insertRowsBelow(int row, int count);
    /// Deletes @p row; the rows below move up. References to the row itself become #REF!.
    void deleteRow(int row);
    /// Gives rows @p firstRow to @p lastRow the styles and height of @p sourceRow (formats
    /// only; values stay).
    void copyRowFormats(int sourceRow, int firstRow, int lastRow);

    /// Column number of an "A1"-style reference or of column letters ("S" is 19).
    static int columnNumber(const QString& reference);
    /// "A1"-style reference of a cell.
    static QString reference(int row, int column);
    /// Serial number of a date as the spreadsheet counts days (1899-12-30 is 0).
    static double dateSerial(const QDateTime& dateTime);

private:
    XmlNode findCell(int row, int column, bool create);
    XmlNode findRow(int row, bool create);
    void applyDefaultStyle(const XmlNode& rowNode, XmlNode& cellNode, int column) const;
    /// Moves rows from @p from on by @p delta; with a negative delta row from - 1 is the one
    /// deleted, and references to it break.
    void shiftRows(int from, int delta);
    int dateStyle(int style);
    /// The page header's whole text, codes and sections included.
    void setHeaderText(const QString& text);

    OfficePackage m_package;
    QString m_sheetName;
    QString m_stylesName;
    XmlPart m_sheet;
    XmlPart m_styles;
    QStringList m_sharedStrings;
    QHash<int, int> m_dateStyles; ///< style index -> the same style with a date format
    mutable XmlNode m_rowHint;    ///< the row found last, where the next search starts
};

} // namespace office

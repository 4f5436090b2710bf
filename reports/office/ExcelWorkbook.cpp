/*
 * Edits the first worksheet of a spreadsheet package in place, as XML. open loads the package, the
 * sheet, the styles and the shared strings, and makes the reading application recalculate on load.
 * setCell, setFormula and the header calls rewrite cell and headerFooter nodes, which they find
 * through findCell and findRow. insertRowsBelow and deleteRow renumber rows through shiftRows,
 * which moves formula and merge references along with them. save drops stale cached results and
 * writes the parts back. The calls share m_sheet, m_styles, the row hint kept by findRow and the
 * cache of derived date styles.
 */
#include "reports/office/ExcelWorkbook.h"

#include <array>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "reports/office/OfficeError.h"

namespace office {

namespace {

/// Our own number format for dates, as the system shows them; ids below 164 are built in.
constexpr int kDateFormatId = 164;
const QString kDateFormatCode = QStringLiteral("yyyy/mm/dd");

/// Elements a worksheet may hold before headerFooter, in their fixed order (the ones after it
/// come later in the file).
const char* const kBeforeHeaderFooter[] = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState",
    "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting",
    "dataValidations", "hyperlinks", "printOptions", "pageMargins", "pageSetup"};

/// The left, centre and right sections of a page header text. Text before any section code
/// is the centre's, as the application reads it; "&&" is a literal "&", other codes stay.
std::array<QString, 3> splitHeader(const QString& text)
{
    // Parsing starts in the centre section (index 1). &L, &C and &R switch the section, and any
    // other & pair is kept whole, so "ab&Lc&Pd" gives centre "ab" and left "c&Pd". A lone & at the
    // end is kept as text.
    std::array<QString, 3> sections;
    size_t current = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&') && i + 1 < text.size()) {
            const QChar code = text.at(i + 1);
            const qsizetype section = QStringLiteral("LCR").indexOf(code);
            if (section >= 0) {
                current = size_t(section);
            } else {
                sections.at(current) += c;
                sections.at(current) += code;
            }
            ++i;
            continue;
        }
        sections.at(current) += c;
    }
    return sections;
}

QString joinHeader(const std::array<QString, 3>& sections)
{
    // Empty sections are left out: {"x", "", "y"} gives "&Lx&Ry".
    QString text;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!sections.at(i).isEmpty())
            text += QLatin1Char('&') + QStringLiteral("LCR").at(qsizetype(i)) + sections.at(i);
    }
    return text;
}

int columnOf(const QString& reference)
{
    // Bijective base 26, read up to the first character outside A-Z: "AB12" gives 1*26 + 2 = 28,
    // and a leading $ stops the read at 0.
    int column = 0;
    for (const QChar c : reference) {
        if (c < QChar('A') || c > QChar('Z'))
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column;
}

int rowOf(const QString& reference)
{
    // The row is the number from the first digit on: "AB12" gives 12, and a text without digits
    // gives 0.
    qsizetype i = 0;
    while (i < reference.size() && !reference.at(i).isDigit())
        ++i;
    return reference.mid(i).toInt();
}

enum class RefEnd { Single, First, Last };

/// A row reference moved by the shift of rows from @p from on by @p delta; 0 when the row
/// itself was deleted (a negative delta deletes row from - 1). A range keeps what is left of it.
int movedRow(int row, int from, int delta, RefEnd end)
{
    // Inserting rows from 8 by 3 moves row 10 to 13 and keeps row 7.
    if (delta > 0)
        return row >= from ? row + delta : row;
    // Any negative delta deletes exactly one row, from - 1, and moves the rows below it up by one:
    // from 9 deletes row 8 and moves row 10 to 9.
    const int deleted = from - 1;
    if (row > deleted)
        return row - 1;
    if (row < deleted)
        return row;
    switch (end) {
    case RefEnd::First:
        return row; // the row below moves up into it
    case RefEnd::Last:
        return row - 1;
    case RefEnd::Single:
        break;
    }
    return 0;
}

/// Cell references ("A1", "$B$7") and ranges of them, not part of a name, a function or a
/// reference to another sheet.
const QRegularExpression& referencePattern()
{
    // Groups 1 and 4 hold the column with an optional $, groups 2 and 5 the $ of the row, and
    // groups 3 and 6 the row. No match starts after a letter, digit, _, ., !, $ or quote, or ends
    // before a digit, letter, _, ( or !, so LOG10( and Sheet1!A1 are left alone.
    static const QRegularExpression pattern(QStringLiteral(
        R"((?<![A-Za-z0-9_.!$'])(\$?[A-Z]{1,3})(\$?)([0-9]+)(?::(\$?[A-Z]{1,3})(\$?)([0-9]+))?(?![0-9A-Za-z_(!]))"));
    return pattern;
}

/// Moves the references of a formula or a range list ("A7:C7") with the rows; a reference whose
/// row was deleted becomes #REF!, as the application shows it.
QString shiftReferences(const QString& text, int from, int delta)
{
    QString result;
    qsizetype pos = 0;
    // Text in double quotes is a literal, not a reference.
    const QStringList pieces = text.split(QLatin1Char('"'));
    for (qsizetype p = 0; p < pieces.size(); ++p) {
        if (p > 0)
            result += QLatin1Char('"');
        const QString& piece = pieces.at(p);
        if (p % 2 == 1) {
            result += piece;
            continue;
        }
        pos = 0;
        auto it = referencePattern().globalMatch(piece);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            result += piece.mid(pos, m.capturedStart() - pos);
            pos = m.capturedEnd();
            const bool range = m.capturedLength(4) > 0;
            const int first =
                movedRow(m.captured(3).toInt(), from, delta, range ? RefEnd::First : RefEnd::Single);
            const int last =
                range ? movedRow(m.captured(6).toInt(), from, delta, RefEnd::Last) : first;
            // Deleting row 8 turns A8 into #REF!. A8:A8 gives first 8 and last 7, and so #REF!
            // too. A7:A9 becomes A7:A8.
            if (first == 0 || last == 0 || last < first) {
                result += QStringLiteral("#REF!");
                continue;
            }
            // The column letters and $ marks are copied unchanged; only the row numbers move.
            result += m.captured(1) + m.captured(2) + QString::number(first);
            if (range)
                result += QLatin1Char(':') + m.captured(4) + m.captured(5) + QString::number(last);
        }
        result += piece.mid(pos);
    }
    return result;
}

} // namespace

int ExcelWorkbook::columnNumber(const QString& reference)
{
    return columnOf(reference);
}

QString ExcelWorkbook::reference(int row, int column)
{
    // Letters are built from the last one back: column 28 gives B (27 % 26 = 1), then 1 gives A,
    // so reference(3, 28) is AB3.
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

bool ExcelWorkbook::open(const QString& path, QString* error)
{
    // Per-workbook state is cleared first, so caches from an earlier workbook do not carry over.
    m_sharedStrings.clear();
    m_dateStyles.clear();
    m_rowHint = XmlNode();
    m_stylesName.clear();
    if (!m_package.load(path, error))
        return false;
    const QString workbookName = m_package.mainPart();
    XmlPart workbook;
    if (!m_package.parsePart(workbookName, &workbook, error))
        return false;
    const XmlNode sheets = workbook.root().child("sheets");
    // Only the first sheet listed in the workbook is edited.
    const XmlNode first = sheets ? sheets.child("sheet") : XmlNode();
    if (!first) {
        *error = path + ": the workbook has no worksheet";
        return false;
    }
    m_sheetName = m_package.relationshipTarget(workbookName, first.attribute("r:id"));
    // A worksheet without sheetData is refused, since every row lookup starts there.
    if (!m_package.parsePart(m_sheetName, &m_sheet, error) || !m_sheet.root().child("sheetData")) {
        // A message parsePart gave is kept; otherwise a generic one is set.
        if (error->isEmpty())
            *error = path + ": unreadable worksheet";
        return false;
    }
    // Styles are read when a date needs a date format the template lacks.
    const QString stylesName =
        workbookName.left(workbookName.lastIndexOf('/') + 1) + "styles.xml";
    // A missing styles part is not an error; dateStyle then throws when a date is written.
    if (m_package.zip().contains(stylesName)) {
        if (!m_package.parsePart(stylesName, &m_styles, error))
            return false;
        m_stylesName = stylesName;
    }
    // Shared strings are only read, to show what the template holds; we write inline text.
    const QString stringsName =
        workbookName.left(workbookName.lastIndexOf('/') + 1) + "sharedStrings.xml";
    XmlPart strings;
    QString ignored;
    // A shared-strings part that fails to parse is ignored, and cell() then returns empty text for
    // shared-string cells.
    if (m_package.zip().contains(stringsName) &&
        m_package.parsePart(stringsName, &strings, &ignored)) {
        for (const XmlNode& item : strings.root().children("si")) {
            QString text;
            if (const XmlNode t = item.child("t"))
                text = t.text();
            for (const XmlNode& run : item.children("r"))
                text += run.child("t").text();
            m_sharedStrings.append(text);
        }
    }
    // Written cells may replace formulas: let the application rebuild its calculation order
    // and recalculate on opening.
    XmlNode root = workbook.root();
    XmlNode calc = root.child("calcPr");
    if (!calc) {
        // calcPr follows these elements in the workbook's fixed element order.
        XmlNode after;
        // calcPr goes after the last of these elements that is present.
        for (const char* name :
             {"sheets", "functionGroups", "externalReferences", "definedNames"}) {
            if (const XmlNode n = root.child(name))
                after = n;
        }
        calc = root.insertChildAfter("calcPr", after);
    }
    // fullCalcOnLoad, together with the removed calcChain part, makes the reading application
    // recalculate every formula on opening.
    calc.setAttribute("fullCalcOnLoad", QStringLiteral("1"));
    m_package.zip().setPart(workbookName, workbook.serialize());
    m_package.removePart(workbookName.left(workbookName.lastIndexOf('/') + 1) + "calcChain.xml");
    return true;
}

bool ExcelWorkbook::save(const QString& path, QString* error)
{
    // Results the template cached for its formulas are stale once cells change; without them
    // every application computes the formulas when it opens the workbook.
    for (const XmlNode& row : m_sheet.root().child("sheetData").children("row")) {
        // Only cells with a formula lose their cached value v; plain values stay.
        for (XmlNode c : row.children("c")) {
            if (!c.child("f"))
                continue;
            if (const XmlNode v = c.child("v"))
                c.removeChild(v);
        }
    }
    // The used range is a hint that moved rows make stale; applications work it out.
    XmlNode root = m_sheet.root();
    if (const XmlNode dimension = root.child("dimension"))
        root.removeChild(dimension);
    m_package.zip().setPart(m_sheetName, m_sheet.serialize());
    // The styles part is written back only when open found one; dateStyle may have added formats
    // to it.
    if (!m_stylesName.isEmpty())
        m_package.zip().setPart(m_stylesName, m_styles.serialize());
    return m_package.saveAs(path, error);
}

XmlNode ExcelWorkbook::findCell(int row, int column, bool create)
{
    // Rows run 1 to 1048576 and columns 1 to 16384; outside these an OfficeError is thrown, for
    // reads too.
    if (row < 1 || column < 1 || row > 1048576 || column > 16384)
        throw OfficeError(QStringLiteral("要求的儲存格不存在：第%1列第%2欄").arg(row).arg(column));
    XmlNode rowNode = findRow(row, create);
    // Null only when create is false and the row is absent.
    if (!rowNode)
        return {};
    const QString ref = reference(row, column);
    // The row's column span is only a hint for readers; a new cell may lie outside it.
    if (create)
        rowNode.removeAttribute("spans");
    // Cells are kept in column order: a new cell goes before the first cell with a higher column,
    // or at the end.
    for (XmlNode c = rowNode.child("c"); c; c = c.nextSibling()) {
        const int number = columnOf(c.attribute("r"));
        if (number == column)
            return c;
        if (number > column) {
            if (!create)
                return {};
            XmlNode cellNode = rowNode.insertChildBefore("c", c);
            cellNode.setAttribute("r", ref);
            applyDefaultStyle(rowNode, cellNode, column);
            return cellNode;
        }
    }
    if (!create)
        return {};
    XmlNode cellNode = rowNode.appendChild("c");
    cellNode.setAttribute("r", ref);
    applyDefaultStyle(rowNode, cellNode, column);
    return cellNode;
}

void ExcelWorkbook::applyDefaultStyle(const XmlNode& rowNode, XmlNode& cellNode, int column) const
{
    // A new cell looks as the empty one did: the row's style, else its column's.
    QString style;
    // The row's s counts only with customFormat=1. Otherwise the last col range covering the
    // column supplies the style, and style 0 is not written.
    if (rowNode.attribute("customFormat") == QLatin1String("1"))
        style = rowNode.attribute("s");
    if (style.isEmpty()) {
        if (const XmlNode cols = m_sheet.root().child("cols")) {
            for (const XmlNode& c : cols.children("col")) {
                if (c.attribute("min").toInt() <= column && column <= c.attribute("max").toInt())
                    style = c.attribute("style");
            }
        }
    }
    if (!style.isEmpty() && style != QLatin1String("0"))
        cellNode.setAttribute("s", style);
}

XmlNode ExcelWorkbook::findRow(int row, bool create)
{
    if (row < 1 || row > 1048576)
        throw OfficeError(QStringLiteral("要求的列不存在：第%1列").arg(row));
    XmlNode data = m_sheet.root().child("sheetData");
    // Reports write row after row: start from the row found last when it lies above.
    XmlNode start = data.child("row");
    // The hint relies on rows being stored in ascending r order; a lookup above the hint starts
    // again from the first row.
    if (m_rowHint && m_rowHint.attribute("r").toInt() <= row)
        start = m_rowHint;
    for (XmlNode r = start; r; r = r.nextSibling()) {
        const int number = r.attribute("r").toInt();
        if (number == row) {
            m_rowHint = r;
            return r;
        }
        if (number > row) {
            if (!create)
                return {};
            XmlNode rowNode = data.insertChildBefore("row", r);
            rowNode.setAttribute("r", QString::number(row));
            m_rowHint = rowNode;
            return rowNode;
        }
    }
    if (!create)
        return {};
    XmlNode rowNode = data.appendChild("row");
    rowNode.setAttribute("r", QString::number(row));
    m_rowHint = rowNode;
    return rowNode;
}

void ExcelWorkbook::setCell(int row, int column, const QVariant& value)
{
    XmlNode c = findCell(row, column, true);
    const QString style = c.attribute("s");
    XmlNode parent = c.parent();
    // Rebuild the cell so no old formula, value or type survives; only its style stays.
    XmlNode fresh = parent.insertChildBefore("c", c);
    parent.removeChild(c);
    fresh.setAttribute("r", reference(row, column));
    if (!style.isEmpty())
        fresh.setAttribute("s", style);
    // An invalid or null value leaves the cell empty but styled, which is how figure and dateValue
    // empty a cell.
    if (!value.isValid() || value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Numbers are written with 15 significant digits, so 0.1 stays 0.1 rather than its full
        // binary expansion.
        fresh.appendChild("v").setText(QString::number(value.toDouble(), 'g', 15));
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // A QDate is taken at UTC midnight, so its serial is a whole number of days.
        const QDateTime when = value.typeId() == QMetaType::QDate
                                   ? value.toDate().startOfDay(Qt::UTC)
                                   : value.toDateTime();
        if (!when.isValid())
            return;
        // The cell switches to a date style derived from its own style; an absent s counts as
        // style 0.
        fresh.setAttribute("s", QString::number(dateStyle(style.toInt())));
        fresh.appendChild("v").setText(QString::number(dateSerial(when), 'g', 15));
        return;
    }
    case QMetaType::Bool:
        fresh.setAttribute("t", QStringLiteral("b"));
        fresh.appendChild("v").setText(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    default:
        break;
    }
    QString text = value.toString();
    // An empty text is an empty cell, as typing nothing leaves it.
    if (text.isEmpty())
        return;
    // Control characters below 0x20, except newline and tab, are dropped, since XML 1.0 text
    // cannot hold most of them.
    text.removeIf(
        [](QChar ch) { return ch.unicode() < 0x20 && ch != QChar('\n') && ch != QChar('\t'); });
    fresh.setAttribute("t", QStringLiteral("inlineStr"));
    XmlNode t = fresh.appendChild("is").appendChild("t");
    t.setAttribute("xml:space", QStringLiteral("preserve"));
    t.setText(text);
}

QVariant ExcelWorkbook::cell(int row, int column) const
{
    // create is false, so reading never adds rows or cells; the const_cast only reaches findCell
    // and the row hint.
    XmlNode c = const_cast<ExcelWorkbook*>(this)->findCell(row, column, false);
    if (!c)
        return {};
    const QString type = c.attribute("t");
    if (type == QLatin1String("inlineStr")) {
        const XmlNode is = c.child("is");
        QString text = is.child("t").text();
        for (const XmlNode& run : is.children("r"))
            text += run.child("t").text();
        return text;
    }
    const XmlNode v = c.child("v");
    if (!v)
        return {};
    // A shared-string index outside the list gives an empty text.
    if (type == QLatin1String("s"))
        return m_sharedStrings.value(v.text().toInt());
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return v.text();
    if (type == QLatin1String("b"))
        return v.text() == QLatin1String("1");
    // Any other cell reads as a number; a date comes back as its serial.
    return v.text().toDouble();
}

double ExcelWorkbook::dateSerial(const QDateTime& dateTime)
{
    // Day 0 of the serial count; the local clock time is what the user reads in the cell.
    static const QDate epoch(1899, 12, 30);
    // Whole days from day 0 plus the time of day as a fraction: noon adds 43200000 / 86400000 =
    // 0.5.
    const double days = double(epoch.daysTo(dateTime.date()));
    return days + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

int ExcelWorkbook::dateStyle(int style)
{
    // Dates need the styles part, so without it an OfficeError is thrown.
    if (m_stylesName.isEmpty())
        throw OfficeError(QStringLiteral("範本沒有樣式，無法寫入日期"));
    // Each source style is converted once; later dates in that style reuse the cached index.
    if (const auto it = m_dateStyles.constFind(style); it != m_dateStyles.constEnd())
        return *it;
    XmlNode root = m_styles.root();
    XmlNode xfs = root.child("cellXfs");
    const QList<XmlNode> formats = xfs ? xfs.children("xf") : QList<XmlNode>();
    if (style < 0 || style >= formats.size())
        throw OfficeError(QStringLiteral("範本沒有第%1號儲存格樣式").arg(style));
    const XmlNode base = formats.at(style);
    const int numFmt = base.attribute("numFmtId").toInt();
    // Built-in date formats, and ours: the template's style already shows a date.
    if ((numFmt >= 14 && numFmt <= 22) || numFmt == kDateFormatId) {
        m_dateStyles.insert(style, style);
        return style;
    }
    XmlNode numFmts = root.child("numFmts");
    if (!numFmts) {
        // numFmts is prepended, since it comes first among the style sheet's elements.
        numFmts = root.prependChild("numFmts");
        numFmts.setAttribute("count", QStringLiteral("0"));
    }
    bool present = false;
    for (const XmlNode& f : numFmts.children("numFmt")) {
        if (f.attribute("numFmtId").toInt() == kDateFormatId) {
            // If the template already uses kDateFormatId for another format code, an OfficeError
            // is thrown rather than reusing that id.
            if (f.attribute("formatCode") != kDateFormatCode)
                throw OfficeError(QStringLiteral("範本的第%1號數字格式不是日期").arg(kDateFormatId));
            present = true;
        }
    }
    if (!present) {
        XmlNode f = numFmts.appendChild("numFmt");
        f.setAttribute("numFmtId", QString::number(kDateFormatId));
        f.setAttribute("formatCode", kDateFormatCode);
        numFmts.setAttribute("count", QString::number(numFmts.children("numFmt").size()));
    }
    // The copy goes after the last xf, so its index is the old count: a template with 10 xfs gets
    // style 10 and count 11.
    XmlNode copy = xfs.insertCopyAfter(base, formats.last());
    copy.setAttribute("numFmtId", QString::number(kDateFormatId));
    copy.setAttribute("applyNumberFormat", QStringLiteral("1"));
    const int index = int(formats.size());
    xfs.setAttribute("count", QString::number(index + 1));
    m_dateStyles.insert(style, index);
    return index;
}

void ExcelWorkbook::setFormula(int row, int column, const QString& formula)
{
    // setCell empties the cell and keeps its style; the formula is stored without its leading =,
    // which formula() adds back.
    setCell(row, column, QVariant());
    XmlNode c = findCell(row, column, true);
    // No cached result: every application computes the formula when it opens the workbook.
    c.appendChild("f").setText(formula.startsWith(QLatin1Char('=')) ? formula.mid(1) : formula);
}

QString ExcelWorkbook::formula(int row, int column) const
{
    const XmlNode c = const_cast<ExcelWorkbook*>(this)->findCell(row, column, false);
    const XmlNode f = c ? c.child("f") : XmlNode();
    return f ? QLatin1Char('=') + f.text() : QString();
}

int ExcelWorkbook::cellStyle(int row, int column) const
{
    const XmlNode c = const_cast<ExcelWorkbook*>(this)->findCell(row, column, false);
    // A missing cell or s attribute reads as style 0.
    return c ? c.attribute("s").toInt() : 0;
}

QString ExcelWorkbook::headerText(const QString& text)
{
    QString escaped = text;
    // "A&B" becomes "A&&B", so the & prints instead of starting a code.
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void ExcelWorkbook::setHeader(const QString& left, const QString& right)
{
    // The centre section is always cleared; setHeaderSection keeps the other sections instead.
    setHeaderText(joinHeader({left, QString(), right}));
}

void ExcelWorkbook::setHeaderSection(HeaderSection section, const QString& text)
{
    std::array<QString, 3> sections = splitHeader(header());
    sections.at(size_t(section)) = text;
    setHeaderText(joinHeader(sections));
}

QString ExcelWorkbook::headerSection(HeaderSection section) const
{
    return splitHeader(header()).at(size_t(section));
}

void ExcelWorkbook::setHeaderText(const QString& text)
{
    XmlNode root = m_sheet.root();
    XmlNode headerFooter = root.child("headerFooter");
    // headerFooter goes after the last present element of kBeforeHeaderFooter.
    if (!headerFooter) {
        XmlNode after;
        for (const char* name : kBeforeHeaderFooter) {
            if (const XmlNode n = root.child(name))
                after = n;
        }
        headerFooter = root.insertChildAfter("headerFooter", after);
    }
    XmlNode odd = headerFooter.child("oddHeader");
    // oddHeader goes in as the first child of headerFooter.
    if (!odd)
        odd = headerFooter.prependChild("oddHeader");
    odd.setText(text);
}

QString ExcelWorkbook::header() const
{
    const XmlNode headerFooter = m_sheet.root().child("headerFooter");
    const XmlNode odd = headerFooter ? headerFooter.child("oddHeader") : XmlNode();
    return odd ? odd.text() : QString();
}

void ExcelWorkbook::shiftRows(int from, int delta)
{
    XmlNode root = m_sheet.root();
    // Rows from from on get new r numbers along with their cells; formulas are shifted in every
    // row, including the rows above from.
    for (XmlNode row : root.child("sheetData").children("row")) {
        const int number = row.attribute("r").toInt();
        if (number >= from) {
            row.setAttribute("r", QString::number(number + delta));
            for (XmlNode c : row.children("c")) {
                const QString ref = c.attribute("r");
                c.setAttribute("r", reference(rowOf(ref) + delta, columnOf(ref)));
            }
        }
        for (XmlNode c : row.children("c")) {
            if (XmlNode f = c.child("f"))
                f.setText(shiftReferences(f.text(), from, delta));
        }
    }
    if (XmlNode merges = root.child("mergeCells")) {
        for (XmlNode merge : merges.children("mergeCell")) {
            const QString moved = shiftReferences(merge.attribute("ref"), from, delta);
            // A merge whose reference became #REF! is dropped. An emptied mergeCells element is
            // removed; otherwise its count is updated.
            if (moved.contains(QLatin1Char('#')))
                merges.removeChild(merge);
            else
                merge.setAttribute("ref", moved);
        }
        const qsizetype count = merges.children("mergeCell").size();
        if (count == 0)
            root.removeChild(merges);
        else
            merges.setAttribute("count", QString::number(count));
    }
}

void ExcelWorkbook::insertRowsBelow(int row, int count)
{
    // A count of 0 or less does nothing, which lets callers pass count - 1 for zero or one line.
    if (count <= 0)
        return;
    if (row + count > 1048576)
        throw OfficeError(QStringLiteral("要求的列不存在：第%1列").arg(row + count));
    // With row 7 and count 4, rows 8 on move down by 4, and the new rows 8 to 11 take row 7's
    // formats.
    shiftRows(row + 1, count);
    if (!findRow(row, false))
        return; // an unformatted row: the new rows are unformatted too
    copyRowFormats(row, row + 1, row + count);
}

void ExcelWorkbook::deleteRow(int row)
{
    if (const XmlNode node = findRow(row, false)) {
        // The hint may point at the removed node, so it is reset.
        m_rowHint = XmlNode();
        m_sheet.root().child("sheetData").removeChild(node);
    }
    // The rows below move up by one, and references to the deleted row become #REF!.
    shiftRows(row + 1, -1);
}

void ExcelWorkbook::copyRowFormats(int sourceRow, int firstRow, int lastRow)
{
    const XmlNode source = findRow(sourceRow, false);
    QHash<int, QString> styles; // column -> style of the source's cells
    QStringList rowAttributes;
    static const char* const kRowFormat[] = {"s", "customFormat", "ht", "customHeight"};
    QString rowStyle;
    // The source's cell styles are kept by column, along with its four row format attributes.
    if (source) {
        for (const XmlNode& c : source.children("c"))
            styles.insert(columnOf(c.attribute("r")), c.attribute("s"));
        for (const char* name : kRowFormat)
            rowAttributes << source.attribute(name);
        // Cells the source lacks take its row style, or none.
        if (source.attribute("customFormat") == QLatin1String("1"))
            rowStyle = source.attribute("s");
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        if (row == sourceRow)
            continue;
        // With no source row, rows that do not exist are left alone, and existing ones lose their
        // row format and cell styles.
        if (!source && !findRow(row, false))
            continue;
        XmlNode target = findRow(row, true);
        for (int i = 0; i < 4; ++i) {
            const QString value = source ? rowAttributes.at(i) : QString();
            if (value.isEmpty())
                target.removeAttribute(kRowFormat[i]);
            else
                target.setAttribute(kRowFormat[i], value);
        }
        // Existing cells take the style of the source cell in their column, else the source's row
        // style, else none.
        for (XmlNode c : target.children("c")) {
            const QString style = styles.value(columnOf(c.attribute("r")), rowStyle);
            if (style.isEmpty())
                c.removeAttribute("s");
            else
                c.setAttribute("s", style);
        }
        // A cell is created in each column where the source has a styled cell, so the target
        // matches it even where it had no cell.
        for (auto it = styles.constBegin(); it != styles.constEnd(); ++it) {
            if (!it.value().isEmpty())
                findCell(row, it.key(), true).setAttribute("s", it.value());
        }
    }
}

} // namespace office

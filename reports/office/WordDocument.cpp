/*
 * Edits a Word document held as XML parts. WordDocument loads the main part, finds its tables,
 * non-hidden bookmarks and default header, and copies and pastes body blocks through WordClip,
 * whose shared holder owns the copied XML. WordTable addresses one table's rows and cells by
 * 1-based index, rewrites cell text and inserts, repeats or deletes rows. Row lists are cached per
 * table by rowsOf, and every row change calls forgetRows or clears m_rows so the next lookup
 * rebuilds them. Text goes through cleaned, then LF splits it into paragraphs, VT becomes line
 * breaks and tabs become tab stops, each new run copying existing run properties so template
 * formatting carries over.
 */
#include "reports/office/WordDocument.h"

#include "reports/office/OfficeError.h"

namespace office {

namespace {

/// Control characters other than the breaks we translate cannot stand in XML.
QString cleaned(QString text)
{
    // CRLF is folded first, so it gives one LF rather than two: "a\r\nb" becomes "a\nb", and a
    // lone CR becomes LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    // LF, VT and tab survive because the writers turn them into paragraphs, line breaks and tab
    // stops.
    text.removeIf([](QChar c) {
        return c.unicode() < 0x20 && c != QChar('\n') && c != QChar('\v') && c != QChar('\t');
    });
    return text;
}

bool isPPr(const XmlNode& node)
{
    return node.name() == QLatin1String("w:pPr");
}

/// The run properties new text takes: those of the first (or last) run, else of the paragraph mark.
XmlNode runPropertiesOf(const XmlNode& paragraph, bool last)
{
    // Only one run is looked at: the loop returns on its first pass, so a first run without rPr
    // gives null. The paragraph mark is used only when the paragraph has no runs at all, nested
    // runs included.
    const QList<XmlNode> runs = paragraph.descendants("w:r");
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const XmlNode& run = last ? runs.at(runs.size() - 1 - i) : runs.at(i);
        if (const XmlNode rPr = run.child("w:rPr"))
            return rPr;
        return {};
    }
    if (const XmlNode pPr = paragraph.child("w:pPr"))
        return pPr.child("w:rPr");
    return {};
}

/// Builds one run holding @p segment (no LF), VT as line breaks and tabs as tab stops.
XmlNode makeRun(XmlNode paragraph, const XmlNode& before, const QString& segment,
                const XmlNode& rPr)
{
    // A null @p before appends the run at the end of the paragraph.
    XmlNode run =
        before ? paragraph.insertChildBefore("w:r", before) : paragraph.appendChild("w:r");
    if (rPr) {
        XmlNode copy = run.insertCopyAfter(rPr, XmlNode());
        // A paragraph mark's properties may carry revision marks a run cannot hold.
        for (const char* name : {"w:ins", "w:del", "w:moveFrom", "w:moveTo"}) {
            for (const XmlNode& mark : copy.children(name))
                copy.removeChild(mark);
        }
    }
    QString piece;
    // Each stretch of plain characters becomes one w:t with xml:space="preserve" so leading and
    // trailing spaces are kept: "a\tb" gives w:t "a", w:tab, w:t "b".
    auto flush = [&]() {
        if (piece.isEmpty())
            return;
        XmlNode t = run.appendChild("w:t");
        t.setAttribute("xml:space", QStringLiteral("preserve"));
        t.setText(piece);
        piece.clear();
    };
    for (const QChar c : segment) {
        if (c == QChar('\v')) {
            flush();
            run.appendChild("w:br");
        } else if (c == QChar('\t')) {
            flush();
            run.appendChild("w:tab");
        } else {
            piece.append(c);
        }
    }
    flush();
    return run;
}

// The new paragraph copies the model's paragraph properties, so alignment and spacing follow the
// template.
XmlNode newParagraphLike(XmlNode container, const XmlNode& model, const XmlNode& reference,
                         bool after)
{
    XmlNode paragraph = after ? container.insertChildAfter("w:p", reference)
                              : container.insertChildBefore("w:p", reference);
    if (const XmlNode pPr = model.child("w:pPr")) {
        XmlNode copy = paragraph.insertCopyAfter(pPr, XmlNode());
        // Only the paragraph that ends a section carries its properties.
        if (const XmlNode sectPr = copy.child("w:sectPr"))
            copy.removeChild(sectPr);
    }
    return paragraph;
}

// Reads text back the way makeRun writes it: breaks give VT and tabs give tab. Deleted text, field
// codes and property elements are skipped, and anything else is searched recursively.
void collectText(const XmlNode& node, QString* out)
{
    for (const XmlNode& child : node.elements()) {
        const QString name = child.name();
        if (name == QLatin1String("w:t"))
            out->append(child.text());
        else if (name == QLatin1String("w:br") || name == QLatin1String("w:cr"))
            out->append(QChar('\v'));
        else if (name == QLatin1String("w:tab"))
            out->append(QChar('\t'));
        else if (name == QLatin1String("w:delText") || name == QLatin1String("w:instrText") ||
                 name == QLatin1String("w:pPr") || name == QLatin1String("w:rPr"))
            continue;
        else
            collectText(child, out);
    }
}

// Only the container's direct paragraphs give lines; a table nested in a cell is not read.
QString paragraphsText(const XmlNode& container)
{
    QStringList lines;
    for (const XmlNode& paragraph : container.children("w:p")) {
        QString line;
        collectText(paragraph, &line);
        lines.append(line);
    }
    return lines.join(QChar('\n'));
}

/// Empties a copied row's cells, keeping their shape and the text formatting of each cell.
void clearRow(XmlNode row)
{
    // Each cell keeps its properties and first paragraph; all other content is removed. A cell
    // without a paragraph gets an empty one so it can still take text.
    for (XmlNode cell : row.children("w:tc")) {
        const QList<XmlNode> paragraphs = cell.children("w:p");
        for (const XmlNode& child : cell.elements()) {
            if (child.name() != QLatin1String("w:tcPr") &&
                !(paragraphs.size() && child == paragraphs.first()))
                cell.removeChild(child);
        }
        if (paragraphs.isEmpty()) {
            cell.appendChild("w:p");
            continue;
        }
        XmlNode paragraph = paragraphs.first();
        const XmlNode rPr = runPropertiesOf(paragraph, false);
        XmlNode pPr = paragraph.child("w:pPr");
        // The first run's properties move into the paragraph mark. After the runs go,
        // runPropertiesOf falls back to the mark, so text written later keeps the cell's font.
        if (rPr && rPr.parent().name() == QLatin1String("w:r")) {
            if (!pPr)
                pPr = paragraph.prependChild("w:pPr");
            if (const XmlNode old = pPr.child("w:rPr"))
                pPr.removeChild(old);
            pPr.insertCopyAfter(rPr, XmlNode());
        }
        for (const XmlNode& child : paragraph.elements()) {
            if (!isPPr(child))
                paragraph.removeChild(child);
        }
    }
}

/// Word numbers paragraphs and rows for its own bookkeeping; copies must not repeat the numbers.
void stripParagraphIds(XmlNode node)
{
    // Paragraphs, rows and the node itself all lose their ids, since the node may itself be a row
    // or paragraph.
    QList<XmlNode> nodes = node.descendants("w:p");
    nodes += node.descendants("w:tr");
    nodes.append(node);
    for (XmlNode n : nodes) {
        n.removeAttribute("w14:paraId");
        n.removeAttribute("w14:textId");
    }
}

/// Pasted content must not repeat the bookmarks and paragraph numbers of what it was copied from.
void prepareCopy(XmlNode node)
{
    stripParagraphIds(node);
    // Bookmarks are removed outright, not renamed, so a copy never brings a second bookmark with
    // the same name.
    for (const char* name : {"w:bookmarkStart", "w:bookmarkEnd"}) {
        for (const XmlNode& mark : node.descendants(name))
            mark.parent().removeChild(mark);
    }
}

QString missingCell(int row, int column)
{
    return QStringLiteral("要求的集合成員不存在：表格第%1列第%2欄").arg(row).arg(column);
}

} // namespace

// --- WordTable ---------------------------------------------------------------------------------

XmlNode WordTable::row(int rowIndex) const
{
    // A WordTable without a document holds no table; every row access throws.
    if (!m_document)
        throw OfficeError(QStringLiteral("沒有表格"));
    // Indexes are 1-based against the cached row list, so it must be current: row changes
    // elsewhere must have called forgetRows.
    const QList<XmlNode>& rows = m_document->rowsOf(m_table);
    if (rowIndex < 1 || rowIndex > rows.size())
        throw OfficeError(QStringLiteral("要求的集合成員不存在：表格第%1列").arg(rowIndex));
    return rows.at(rowIndex - 1);
}

XmlNode WordTable::cell(int rowIndex, int column) const
{
    const XmlNode tr = row(rowIndex);
    int n = 0;
    // Only w:tc siblings are counted, so other elements between cells are passed over; a column
    // below 1 never matches and throws.
    for (XmlNode tc = tr.child("w:tc"); tc; tc = tc.nextSibling()) {
        if (tc.name() == QLatin1String("w:tc") && ++n == column)
            return tc;
    }
    throw OfficeError(missingCell(rowIndex, column));
}

int WordTable::rowCount() const
{
    return m_document ? int(m_document->rowsOf(m_table).size()) : 0;
}

int WordTable::cellCount(int rowIndex) const
{
    return int(row(rowIndex).children("w:tc").size());
}

void WordTable::setText(int rowIndex, int column, const QString& value)
{
    XmlNode tc = cell(rowIndex, column);
    // Each LF starts a paragraph: "a\nb" gives two segments, and an empty value gives one empty
    // segment.
    const QStringList segments = cleaned(value).split(QChar('\n'));
    QList<XmlNode> old = tc.elements();
    old.removeIf([](const XmlNode& n) { return n.name() == QLatin1String("w:tcPr"); });
    XmlNode first;
    for (const XmlNode& n : old) {
        if (n.name() == QLatin1String("w:p")) {
            first = n;
            break;
        }
    }
    if (!first) {
        first = tc.appendChild("w:p");
    }
    // New content is built before the old is removed, so the old formatting can be copied.
    const XmlNode rPr = runPropertiesOf(first, false);
    // When the value is one line and the cell holds only one paragraph, that paragraph is kept.
    // The new run is appended before the old runs are removed, and an empty value leaves only the
    // paragraph properties.
    if (segments.size() == 1 && old.size() == 1) {
        // One paragraph becomes one paragraph: keep it and replace its runs.
        QList<XmlNode> runs = first.elements();
        runs.removeIf(isPPr);
        if (!segments.first().isEmpty())
            makeRun(first, XmlNode(), segments.first(), rPr);
        for (const XmlNode& n : runs)
            first.removeChild(n);
        return;
    }
    // Otherwise each segment gets a new paragraph shaped like the first, placed in order after it.
    // Then everything old except tcPr goes, the first paragraph and any nested table included.
    XmlNode previous = first;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        XmlNode paragraph = newParagraphLike(tc, first, previous, true);
        if (!segments.at(i).isEmpty())
            makeRun(paragraph, XmlNode(), segments.at(i), rPr);
        previous = paragraph;
    }
    for (const XmlNode& n : old)
        tc.removeChild(n);
}

void WordTable::setNumber(int rowIndex, int column, qint64 value)
{
    setText(rowIndex, column, QString::number(value));
}

void WordTable::insertBefore(int rowIndex, int column, const QString& value)
{
    XmlNode tc = cell(rowIndex, column);
    XmlNode first = tc.child("w:p");
    if (!first)
        first = tc.appendChild("w:p");
    const QStringList segments = cleaned(value).split(QChar('\n'));
    const XmlNode rPr = runPropertiesOf(first, false);
    // All segments but the last become whole paragraphs placed before the first one. The last
    // segment joins the start of that first paragraph: "x\ny" before "z" gives paragraphs "x" and
    // "yz".
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        XmlNode paragraph = newParagraphLike(tc, first, first, false);
        if (!segments.at(i).isEmpty())
            makeRun(paragraph, XmlNode(), segments.at(i), rPr);
    }
    if (!segments.last().isEmpty()) {
        XmlNode reference;
        // The new run goes before the first child that is not paragraph properties; if there is
        // none, it is appended.
        for (const XmlNode& child : first.elements()) {
            if (!isPPr(child)) {
                reference = child;
                break;
            }
        }
        makeRun(first, reference, segments.last(), rPr);
    }
}

void WordTable::insertAfter(int rowIndex, int column, const QString& value)
{
    XmlNode tc = cell(rowIndex, column);
    const QList<XmlNode> paragraphs = tc.children("w:p");
    XmlNode last = paragraphs.isEmpty() ? tc.appendChild("w:p") : paragraphs.last();
    const QStringList segments = cleaned(value).split(QChar('\n'));
    const XmlNode rPr = runPropertiesOf(last, true);
    // The first segment extends the last paragraph using the last run's formatting; each later
    // segment becomes a new paragraph after it.
    if (!segments.first().isEmpty())
        makeRun(last, XmlNode(), segments.first(), rPr);
    XmlNode previous = last;
    for (qsizetype i = 1; i < segments.size(); ++i) {
        XmlNode paragraph = newParagraphLike(tc, last, previous, true);
        if (!segments.at(i).isEmpty())
            makeRun(paragraph, XmlNode(), segments.at(i), rPr);
        previous = paragraph;
    }
}

QString WordTable::text(int rowIndex, int column) const
{
    return paragraphsText(cell(rowIndex, column));
}

void WordTable::insertRowsBelow(int rowIndex, int count)
{
    // The row is checked before the count, so a bad row throws even when nothing is inserted.
    XmlNode source = row(rowIndex);
    if (count <= 0)
        return;
    XmlNode table = source.parent();
    // One cleared copy is made, and the rest copy that blank right after it, since all blanks are
    // alike. Count 3 gives source, blank, blank, blank.
    XmlNode blank = table.insertCopyAfter(source, source);
    clearRow(blank);
    stripParagraphIds(blank);
    for (int i = 1; i < count; ++i)
        table.insertCopyAfter(blank, blank);
    m_document->forgetRows();
}

void WordTable::repeatRows(int first, int count, int times)
{
    QList<XmlNode> block;
    // Every row is fetched first, so a block reaching past the table throws before anything
    // changes.
    for (int i = 0; i < count; ++i)
        block.append(row(first + i));
    if (times <= 0 || block.isEmpty())
        return;
    XmlNode table = block.first().parent();
    // Copies go before the block's first row, keeping their contents: block A B repeated twice
    // gives A' B' A' B' A B.
    for (int t = 0; t < times; ++t) {
        for (const XmlNode& source : block)
            prepareCopy(table.insertCopyBefore(source, block.first()));
    }
    m_document->forgetRows();
}

void WordTable::deleteRow(int rowIndex)
{
    XmlNode tr = row(rowIndex);
    XmlNode table = tr.parent();
    table.removeChild(tr);
    // Like Word, deleting the last row deletes the table.
    if (!table.child("w:tr"))
        table.parent().removeChild(table);
    m_document->forgetRows();
}

void WordTable::expandSingleRow(int first, int lines)
{
    // One template row becomes @p lines rows; one line or fewer leaves it as it is.
    if (lines - 1 > 0)
        insertRowsBelow(first, lines - 1);
}

void WordTable::expandTwoRows(int first, int lines)
{
    // A two-row template holds two lines. One line deletes the second row, two keep both, and five
    // add three blanks below the second row. Zero or fewer change nothing.
    if (lines == 1)
        deleteRow(first + 1);
    else if (lines >= 3)
        insertRowsBelow(first + 1, lines - 2);
}

// --- WordDocument ------------------------------------------------------------------------------

WordDocument::WordDocument() = default;
WordDocument::~WordDocument() = default;

bool WordDocument::open(const QString& path, QString* error)
{
    // Cache and header state from a document opened before are dropped first.
    m_rows.clear();
    m_header.reset();
    m_headerName.clear();
    if (!m_package.load(path, error))
        return false;
    m_mainName = m_package.mainPart();
    if (!m_package.parsePart(m_mainName, &m_main, error))
        return false;
    // The main part must be a w:document with a body; every later body lookup relies on it.
    if (m_main.root().name() != QLatin1String("w:document") || !body()) {
        *error = path + ": not a word-processing document";
        return false;
    }
    return true;
}

bool WordDocument::save(const QString& path, QString* error)
{
    m_package.zip().setPart(m_mainName, m_main.serialize());
    // The header part is written back only if headerTable loaded it.
    if (m_header)
        m_package.zip().setPart(m_headerName, m_header->serialize());
    return m_package.saveAs(path, error);
}

XmlNode WordDocument::body() const
{
    return m_main.root().child("w:body");
}

QList<XmlNode>& WordDocument::rowsOf(const XmlNode& table)
{
    // The list is returned by reference and stays until forgotten, so it only reflects row changes
    // made through calls that clear the cache.
    auto it = m_rows.find(table.id());
    if (it == m_rows.end())
        it = m_rows.insert(table.id(), table.children("w:tr"));
    return *it;
}

int WordDocument::tableCount() const
{
    return int(body().children("w:tbl").size());
}

WordTable WordDocument::table(int index)
{
    const QList<XmlNode> tables = body().children("w:tbl");
    if (index < 1 || index > tables.size())
        throw OfficeError(QStringLiteral("要求的集合成員不存在：第%1個表格").arg(index));
    return WordTable(this, tables.at(index - 1));
}

WordTable WordDocument::headerTable()
{
    if (!m_header) {
        // The first section's properties sit in its last paragraph, or at the end of the body.
        const XmlNode sectPr = body().firstDescendant("w:sectPr");
        QString target;
        for (const XmlNode& reference :
             sectPr ? sectPr.children("w:headerReference") : QList<XmlNode>()) {
            // The default header is chosen, or one with no type; when several match, the last one
            // wins.
            if (reference.attribute("w:type") == QLatin1String("default") ||
                reference.attribute("w:type").isEmpty())
                target = m_package.relationshipTarget(m_mainName, reference.attribute("r:id"));
        }
        auto header = std::make_unique<XmlPart>();
        QString error;
        // A failed load throws and leaves m_header empty, so the next call tries again.
        if (target.isEmpty() || !m_package.parsePart(target, header.get(), &error))
            throw OfficeError(QStringLiteral("範本沒有頁首"));
        m_header = std::move(header);
        m_headerName = target;
    }
    // A table directly in the header is preferred; otherwise the first one at any depth is used.
    XmlNode table = m_header->root().child("w:tbl");
    if (!table)
        table = m_header->root().firstDescendant("w:tbl");
    if (!table)
        throw OfficeError(QStringLiteral("要求的集合成員不存在：頁首沒有表格"));
    return WordTable(this, table);
}

void WordDocument::setBookmarkText(int index, const QString& value)
{
    QList<XmlNode> marks = body().descendants("w:bookmarkStart");
    // Names starting with "_" mark hidden bookmarks, so @p index counts only the visible ones, in
    // document order.
    marks.removeIf([](const XmlNode& n) { return n.attribute("w:name").startsWith('_'); });
    if (index < 1 || index > marks.size())
        throw OfficeError(QStringLiteral("要求的集合成員不存在：第%1個書籤").arg(index));
    XmlNode start = marks.at(index - 1);
    XmlNode end;
    for (const XmlNode& candidate : body().descendants("w:bookmarkEnd")) {
        if (candidate.attribute("w:id") == start.attribute("w:id")) {
            end = candidate;
            break;
        }
    }
    XmlNode container = start.parent();
    XmlNode rPr;
    // The new text takes the formatting of the run right after the bookmark start, if there is
    // one.
    if (const XmlNode next = start.nextSibling(); next && next.name() == QLatin1String("w:r"))
        rPr = next.child("w:rPr");
    // Collect what the bookmark spans inside its paragraph; runs are written before it goes.
    QList<XmlNode> old;
    // Everything after the start up to the end is replaced. If the end lies in another paragraph,
    // this reaches the end of the start's paragraph.
    for (XmlNode n = start.nextSibling(); n && !(n == end); n = n.nextSibling())
        old.append(n);
    // The run goes before the end when it shares the paragraph, else before the first old node,
    // else at the end.
    const XmlNode reference = end && end.parent() == container ? end : XmlNode();
    QString segment = cleaned(value);
    // Bookmark text stays inside one paragraph, so line feeds become line breaks.
    segment.replace(QChar('\n'), QChar('\v'));
    makeRun(container, reference.isNull() && !old.isEmpty() ? old.first() : reference, segment,
            rPr);
    for (const XmlNode& n : old)
        container.removeChild(n);
}

QString WordDocument::bookmarkText(int index) const
{
    QList<XmlNode> marks = body().descendants("w:bookmarkStart");
    marks.removeIf([](const XmlNode& n) { return n.attribute("w:name").startsWith('_'); });
    if (index < 1 || index > marks.size())
        throw OfficeError(QStringLiteral("要求的集合成員不存在：第%1個書籤").arg(index));
    const XmlNode start = marks.at(index - 1);
    QString result;
    // Reading stops at the first bookmark end of any bookmark, and only runs give text.
    for (XmlNode n = start.nextSibling(); n && n.name() != QLatin1String("w:bookmarkEnd");
         n = n.nextSibling()) {
        if (n.name() == QLatin1String("w:r"))
            collectText(n, &result);
    }
    return result;
}

WordClip WordDocument::copyTable(const WordTable& table)
{
    WordClip clip;
    // The clip owns its scratch XML through a shared holder, so clip copies share it and it lives
    // while any copy does.
    clip.m_holder = std::make_shared<XmlPart>();
    clip.m_blocks = clip.m_holder->scratch("clip");
    prepareCopy(clip.m_blocks.insertCopyAfter(table.m_table, XmlNode()));
    return clip;
}

WordClip WordDocument::copyStory()
{
    WordClip clip;
    clip.m_holder = std::make_shared<XmlPart>();
    clip.m_blocks = clip.m_holder->scratch("clip");
    for (const XmlNode& block : body().elements()) {
        // The body's section properties are left out so a paste cannot bring a second page setup.
        if (block.name() != QLatin1String("w:sectPr"))
            prepareCopy(clip.m_blocks.insertCopyAfter(block, XmlNode()));
    }
    return clip;
}

void WordDocument::pasteAtEnd(const WordClip& clip)
{
    if (clip.isEmpty())
        return;
    XmlNode container = body();
    // The end of the story is the last paragraph; an empty one stays last, after the paste.
    XmlNode reference = container.child("w:sectPr");
    QList<XmlNode> blocks = container.elements();
    blocks.removeIf([](const XmlNode& n) { return n.name() == QLatin1String("w:sectPr"); });
    if (!blocks.isEmpty() && blocks.last().name() == QLatin1String("w:p") &&
        blocks.last().descendants("w:t").isEmpty() && !blocks.last().firstDescendant("w:sectPr"))
        reference = blocks.last();
    for (const XmlNode& block : clip.m_blocks.elements()) {
        if (reference)
            container.insertCopyBefore(block, reference);
        else
            container.insertCopyAfter(block, XmlNode());
    }
    // Pasted tables that touch existing ones are merged, as in the application.
    joinAdjacentTables();
}

void WordDocument::joinAdjacentTables()
{
    XmlNode container = body();
    XmlNode current = container.child("w:tbl");
    while (current) {
        XmlNode next = current.nextSibling();
        if (next && next.name() == QLatin1String("w:tbl") &&
            current.name() == QLatin1String("w:tbl")) {
            // Only rows move across; the second table's other children go with it. The loop then
            // retries the same table, so three tables in a row become one.
            for (const XmlNode& tr : next.children("w:tr"))
                current.insertCopyAfter(tr, XmlNode());
            container.removeChild(next);
            continue;
        }
        current = next;
    }
    // Rows moved between tables, so every cached row list is dropped.
    m_rows.clear();
}

QString WordDocument::bodyText() const
{
    QStringList lines;
    // Paragraphs at every depth count, so each paragraph of each table cell gives its own line.
    for (const XmlNode& paragraph : body().descendants("w:p")) {
        QString line;
        collectText(paragraph, &line);
        lines.append(line);
    }
    return lines.join(QChar('\n'));
}

} // namespace office

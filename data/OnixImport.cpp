/*
 * Imports books from an ONIX file into the Book table. run reads the whole file once only to check
 * that it parses, rewinds it, then reads it again. For each product, decide matches it against
 * existing books by ISBN or bar-code key, fills only empty columns, and classifies it as new,
 * updated, unchanged, refused or a deletion notice. New and updated books are written in batches
 * by flush, each batch in one transaction with a change-log row; outcomes are counted and passed
 * to onOutcome only once their batch has been written. The subject map, the seen keys and the
 * running book number are member state reset at the start of each run.
 */
#include "data/OnixImport.h"

#include <QDateTime>
#include <QIODevice>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "data/Big5.h"
#include "data/BookIdentifier.h"
#include "data/Connection.h"
#include "data/LogItems.h"
#include "data/OnixReader.h"
#include "data/Schema.h"
#include "data/procedures/InsLogRec.h"

using namespace Qt::StringLiterals;

namespace {

// The kind written with every batch's change-log row.
const QString LogKind = u"ONIX匯入"_s;

/// Book codes of the currencies whose code in the books differs from the ISO one.
const QList<std::pair<QString, QString>>& currencyCodes()
{
    // Codes are looked up after trimming and upper-casing in isoCurrency; a code that is not
    // listed, such as "EUR", passes through unchanged.
    static const QList<std::pair<QString, QString>> codes = {
        {u"US"_s, u"USD"_s}, {u"HK"_s, u"HKD"_s}, {u"RMB"_s, u"CNY"_s},
        {u"DM"_s, u"DEM"_s}, {u"NT"_s, u"TWD"_s}};
    return codes;
}

int columnSize(const QString& column)
{
    // The declared size of a Book column. It limits the book number and the currency, and is the
    // Big5 byte limit for the texts written.
    return Schema::table(u"Book"_s)->column(column)->size;
}

// Thema and any unnamed value fall through to "THEMA"; the three names are the Scheme values that
// saveSubjectMap accepts.
QString schemeName(OnixProduct::SubjectScheme scheme)
{
    switch (scheme) {
    case OnixProduct::SubjectScheme::Bisac:
        return u"BISAC"_s;
    case OnixProduct::SubjectScheme::Bic:
        return u"BIC"_s;
    case OnixProduct::SubjectScheme::Thema:
        break;
    }
    return u"THEMA"_s;
}

} // namespace

/// A book as the import will write it.
struct OnixImport::Book
{
    // Decides whether write inserts or updates.
    bool isNew = false;
    QString bookNo, name, author, publisher, isbn, barCode, clsNo, currency;
    // Kept as QVariant so that a missing year or price can stay null.
    QVariant year, price;
};

OnixImport::OnixImport(Connection& connection, Options options)
    : m_con(connection), m_options(std::move(options))
{
}

OnixImport::~OnixImport() = default;

QString OnixImport::isoCurrency(const QString& bookCurrency)
{
    // " us" becomes "US" and then "USD"; "eur" becomes "EUR".
    const QString code = bookCurrency.trimmed().toUpper();
    for (const auto& [book, standard] : currencyCodes()) {
        if (book == code)
            return standard;
    }
    return code;
}

QString OnixImport::supplierCurrency(Connection& connection, const QString& supplier)
{
    // The most used non-NT currency among the supplier's books, with ties broken by code order.
    // The result is empty when the supplier has none or the query fails.
    QSqlQuery* q = connection.execPrepared(
        u"SELECT ORI_CR, COUNT(*) FROM Book WHERE VNo = ? AND ORI_CR <> 'NT' "
        "GROUP BY ORI_CR ORDER BY COUNT(*) DESC, ORI_CR"_s,
        {supplier});
    QString currency;
    if (q && q->next())
        currency = q->value(0).toString().trimmed();
    if (q)
        q->finish();
    return currency;
}

bool OnixImport::fail(const QString& error)
{
    // The message stays readable from m_error; every caller returns this false.
    m_error = error;
    return false;
}

bool OnixImport::checkOptions()
{
    // The options are normalised in place, so later steps and the log use the upper-cased values.
    m_options.prefix = m_options.prefix.trimmed().toUpper();
    m_options.supplier = m_options.supplier.trimmed().toUpper();
    m_options.currency = m_options.currency.trimmed().toUpper();
    static const QRegularExpression prefixShape(u"^[A-Z0-9]+$"_s);
    // The digits left for the running number after the prefix: a 10-byte BookNo column with the
    // prefix "AB" leaves 8.
    m_numberWidth = columnSize(u"BookNo"_s) - int(m_options.prefix.size());
    // The prefix must be letters and digits only and leave at least one digit, so a prefix as long
    // as the column is refused.
    if (!prefixShape.match(m_options.prefix).hasMatch() || m_numberWidth < 1)
        return fail(u"書碼字首須為 1 至 %1 個英文字母或數字"_s.arg(columnSize(u"BookNo"_s) - 1));
    if (m_options.currency.isEmpty() || m_options.currency.size() > columnSize(u"ORI_CR"_s))
        return fail(u"請指定幣別"_s);
    QSqlQuery* q =
        m_con.execPrepared(u"SELECT VNo FROM Vendor WHERE VNo = ?"_s, {m_options.supplier});
    // A failed query and an unknown supplier give different messages.
    if (!q)
        return fail(m_con.lastErrorText());
    const bool known = q->next();
    q->finish();
    if (!known)
        return fail(u"查無此供應商：%1"_s.arg(m_options.supplier));
    return true;
}

bool OnixImport::readSubjectMap(Connection& connection, QList<SubjectMapping>* rows,
                                QString* error)
{
    // A static read through a plain query. Rows are appended, trimmed, to the caller's list, and
    // error is set only on failure.
    QSqlQuery q(connection.database());
    if (!q.exec(u"SELECT Scheme, Code, ClsNo FROM SubjectCls ORDER BY Scheme, Code"_s)) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next())
        *rows << SubjectMapping{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                q.value(2).toString().trimmed()};
    return true;
}

bool OnixImport::saveSubjectMap(Connection& connection, const QList<SubjectMapping>& rows,
                                QString* error)
{
    if (!connection.open()) {
        *error = connection.lastErrorText();
        return false;
    }
    TransactionGuard guard(connection);
    QSqlQuery q(connection.database());
    // The whole table is replaced: every row is deleted and then reinserted. Any return before the
    // commit leaves the transaction uncommitted with the guard.
    if (!guard.begin() || !q.exec(u"DELETE FROM SubjectCls"_s)) {
        *error = q.lastError().isValid() ? q.lastError().text() : connection.lastErrorText();
        return false;
    }
    static const QStringList schemes = {u"BISAC"_s, u"BIC"_s, u"THEMA"_s};
    for (const SubjectMapping& row : rows) {
        const QString scheme = row.scheme.trimmed().toUpper();
        const QString code = row.code.trimmed().toUpper();
        const QString clsNo = row.clsNo.trimmed().toUpper();
        // Each row is upper-cased and must have one of the three schemes, a code and a class; the
        // first bad row stops the save.
        if (!schemes.contains(scheme) || code.isEmpty() || clsNo.isEmpty()) {
            *error = u"主題對照須有分類法（BISAC、BIC、THEMA）、代碼與科目：%1 %2 %3"_s.arg(
                row.scheme, row.code, row.clsNo);
            return false;
        }
        // The code length is measured in Big5 bytes against the SubjectCls column size.
        if (Big5::byteLength(code) > Schema::table(u"SubjectCls"_s)->column(u"Code"_s)->size) {
            *error = u"主題代碼過長：%1"_s.arg(code);
            return false;
        }
        QSqlQuery* insert = connection.execPrepared(
            u"INSERT INTO SubjectCls (Scheme, Code, ClsNo) VALUES (?, ?, ?)"_s,
            {scheme, code, clsNo});
        // A failed insert stops the whole save.
        if (!insert) {
            *error = u"主題對照 %1 %2 → %3 無法存檔（科目不存在或重複）"_s.arg(scheme, code, clsNo);
            return false;
        }
        insert->finish();
    }
    if (!guard.commit()) {
        *error = connection.lastErrorText();
        return false;
    }
    return true;
}

bool OnixImport::loadSubjectMap()
{
    QList<SubjectMapping> rows;
    QString error;
    if (!readSubjectMap(m_con, &rows, &error))
        return fail(error);
    for (const SubjectMapping& row : std::as_const(rows))
        m_subjects.insert(row.scheme.toUpper() + u':' + row.code.toUpper(), row.clsNo);
    return true;
}

QString OnixImport::mappedClass(const OnixProduct& product, QStringList* unmapped) const
{
    // A code maps through itself or its nearest mapped ancestor (its longest mapped beginning),
    // so staff map "POE" once for every poetry heading.
    for (const OnixProduct::Subject& subject : product.subjects) {
        const QString scheme = schemeName(subject.scheme);
        const QString code = subject.code.toUpper();
        // Shortens the code one character at a time: "POE023000" tries itself, then "POE02300",
        // and so on down to "P". The first subject that maps anywhere decides the class.
        for (qsizetype n = code.size(); n > 0; --n) {
            const auto found = m_subjects.constFind(scheme + u':' + code.left(n));
            if (found != m_subjects.constEnd())
                return *found;
        }
        *unmapped << scheme + u' ' + subject.code;
    }
    // The result is empty when no subject maps, and then unmapped lists every subject.
    return {};
}

bool OnixImport::nextBookNo(QString* bookNo)
{
    // The limit is 10 to the power of the width: a width of 4 gives 10000, so the numbers run from
    // 0001 to 9999 after the prefix.
    qint64 limit = 1;
    for (int i = 0; i < m_numberWidth; ++i)
        limit *= 10;
    // m_nextNumber persists through the run, so each search resumes after the last number handed
    // out. Numbers given to books not yet written are therefore never handed out twice.
    for (; m_nextNumber < limit; ++m_nextNumber) {
        const QString candidate =
            m_options.prefix + u"%1"_s.arg(m_nextNumber, m_numberWidth, 10, QLatin1Char('0'));
        QSqlQuery* q =
            m_con.execPrepared(u"SELECT BookNo FROM Book WHERE BookNo = ?"_s, {candidate});
        if (!q)
            return false;
        const bool taken = q->next();
        q->finish();
        if (!taken) {
            // Moves past the handed number so that the next call starts after it.
            ++m_nextNumber;
            *bookNo = candidate;
            return true;
        }
    }
    return false;
}

OnixImport::Outcome OnixImport::decide(const OnixProduct& product, Book* book)
{
    Outcome o;
    o.line = product.line;
    o.reference = product.reference;
    o.title = product.title;
    // The identifier shown in the outcome prefers ISBN-13, then ISBN-10, then GTIN-13.
    o.isbn = !product.isbn13.isEmpty() ? product.isbn13
             : !product.isbn10.isEmpty() ? product.isbn10
                                         : product.gtin13;
    const auto refuse = [&o](const QString& reason) {
        o.kind = Kind::Refused;
        o.reason = reason;
        return o;
    };
    // A deletion notice is reported and changes nothing; its keys are neither checked nor
    // recorded.
    if (product.isDelete()) {
        o.kind = Kind::Deleted;
        o.reason = u"刪除通知：書籍資料未變更"_s;
        return o;
    }

    QStringList keys;
    // Empty and duplicate keys are dropped, so an ISBN-13 and a GTIN-13 with the same key count
    // once.
    for (const QString& id : {product.isbn13, product.gtin13, product.isbn10}) {
        const QString key = BookIdentifier::key(id);
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    }
    if (keys.isEmpty())
        return refuse(u"沒有有效的 ISBN 或條碼"_s);
    // Any key seen earlier in the file refuses the product, naming the line where it first
    // appeared.
    for (const QString& key : keys) {
        const auto seen = m_seenKeys.constFind(key);
        if (seen != m_seenKeys.constEnd())
            return refuse(u"ISBN %1 在檔案第 %2 行已出現"_s.arg(key).arg(*seen));
    }
    // The keys are recorded here, so a product refused later in decide (for its price, say) still
    // blocks its keys for the rest of the file.
    for (const QString& key : keys)
        m_seenKeys.insert(key, product.line);

    // The ISBN as a book keeps it, and its bar code.
    const QString isbn = BookIdentifier::read(product.isbn13).isIsbn()   ? product.isbn13
                         : BookIdentifier::read(product.isbn10).isIsbn() ? product.isbn10
                         : BookIdentifier::read(product.gtin13).isIsbn() ? product.gtin13
                                                                          : QString();
    QString barCode = BookIdentifier::barCodeOf(isbn);
    // Without an ISBN, a valid GTIN-13 still supplies the bar code.
    if (barCode.isEmpty() && BookIdentifier::read(product.gtin13).valid)
        barCode = BookIdentifier::read(product.gtin13).number;
    const QString normalIsbn = BookIdentifier::read(isbn).number;

    // The title with its subtitle where the column holds both, else the title alone.
    QString name = product.title;
    if (!product.subtitle.isEmpty()) {
        const QString full = product.title + u"："_s + product.subtitle;
        // The subtitle is added only when the joined text fits the BookName column in Big5 bytes.
        if (Big5::byteLength(full) <= columnSize(u"BookName"_s))
            name = full;
    }
    // The authors; a book without one is known by its first contributor (an editor).
    const QString author = product.authors > 0
                               ? product.contributors.mid(0, product.authors).join(u"、"_s)
                               : product.contributors.value(0);

    QStringList notes;
    // The option's code is converted first, so the option "US" looks for a USD price.
    const OnixProduct::Price* price = product.priceIn(isoCurrency(m_options.currency));
    QVariant amount;
    if (price) {
        bool ok = false;
        const double value = price->amount.toDouble(&ok);
        // decimal(8,2): six whole digits and two after the point, never rounded.
        const qsizetype point = price->amount.indexOf(u'.');
        // "12.345" (three decimals), "1000000" and "abc" are all refused. An accepted amount is
        // kept as its original text.
        if (!ok || value < 0 || value >= 1e6 ||
            (point >= 0 && price->amount.size() - point - 1 > 2))
            return refuse(u"價格 %1 %2 不合原幣定價欄位"_s.arg(price->amount, price->currency));
        amount = price->amount;
    } else {
        // Without a price in that currency the book keeps its own price, and only a note is added.
        notes << u"沒有 %1 價格"_s.arg(isoCurrency(m_options.currency));
    }
    QStringList unmapped;
    const QString clsNo = mappedClass(product, &unmapped);
    // Unmapped subjects are noted only when no class was found.
    if (clsNo.isEmpty() && !unmapped.isEmpty())
        notes << u"未對應的主題：%1"_s.arg(unmapped.join(u", "_s));
    // The notes also travel with New, Updated and Unchanged outcomes.
    o.reason = notes.join(u"；"_s);

    // The book it matches, if any.
    QVariantList values;
    QStringList conditions;
    // Any key may match either the ISBNKey or the BarCodeKey column.
    for (const QString& key : keys) {
        conditions << u"ISBNKey = ? OR BarCodeKey = ?"_s;
        values << key << key;
    }
    QSqlQuery* q = m_con.execPrepared(
        u"SELECT BookNo, BookName, Author, BPublisher, PubYear, ISBN, BarCode, ClsNo, FPrice, "
        "ORI_CR FROM Book WHERE "_s +
            conditions.join(u" OR "_s) + u" ORDER BY BookNo"_s,
        values);
    if (!q)
        return refuse(m_con.lastErrorText());
    QStringList matches;
    Book existing;
    while (q->next()) {
        // Only the first row, the lowest BookNo, is loaded; every match is counted.
        if (matches.isEmpty()) {
            existing.bookNo = q->value(0).toString();
            existing.name = q->value(1).toString();
            existing.author = q->value(2).toString();
            existing.publisher = q->value(3).toString();
            existing.year = q->value(4);
            existing.isbn = q->value(5).toString();
            existing.barCode = q->value(6).toString();
            existing.clsNo = q->value(7).toString();
            existing.price = q->value(8);
            existing.currency = q->value(9).toString();
        }
        matches << q->value(0).toString();
    }
    q->finish();
    // Refused when more than one book matches, naming all of them.
    if (matches.size() > 1)
        return refuse(u"多本書籍同一 ISBN：%1"_s.arg(matches.join(u", "_s)));

    *book = existing;
    book->isNew = matches.isEmpty();
    const auto fill = [](QString& column, const QString& value) {
        // Only a blank column takes the file's value, so a value typed in the books is kept.
        if (column.trimmed().isEmpty())
            column = value;
    };
    if (book->isNew) {
        // A new book needs a title, and starts at NT 0 unless the file has a price.
        if (product.title.isEmpty())
            return refuse(u"沒有書名"_s);
        book->currency = u"NT"_s;
        book->price = 0;
    }
    fill(book->name, name);
    fill(book->author, author);
    fill(book->publisher, product.publisher);
    fill(book->isbn, normalIsbn);
    fill(book->barCode, barCode);
    fill(book->clsNo, clsNo);
    // The year is filled only when it is null or zero.
    if ((book->year.isNull() || book->year.toInt() == 0) && product.year > 0)
        book->year = product.year;
    // A price in the chosen currency always replaces the book's price and currency.
    if (price) {
        book->price = amount;
        book->currency = m_options.currency;
    }

    // Only what this import writes is measured: a typed value is kept as it is.
    const QList<std::pair<QString, const QString*>> written = {
        {u"BookName"_s, &book->name},    {u"Author"_s, &book->author},
        {u"BPublisher"_s, &book->publisher}, {u"ISBN"_s, &book->isbn},
        {u"BarCode"_s, &book->barCode}};
    // Only these text columns are measured, after filling; a book whose kept value is too long is
    // refused as well.
    for (const auto& [column, value] : written) {
        const int size = columnSize(column);
        if (Big5::byteLength(*value) > size)
            return refuse(u"%1 超過 %2 個字元寬（%3）：%4"_s.arg(column)
                              .arg(size)
                              .arg(Big5::byteLength(*value))
                              .arg(*value));
    }

    if (book->isNew) {
        // The number is taken only after every check has passed, so refused products use no
        // numbers.
        if (!nextBookNo(&book->bookNo))
            return refuse(u"字首 %1 的書碼已用盡"_s.arg(m_options.prefix));
        o.kind = Kind::New;
    } else {
        // Prices are compared as numbers, so "12.50" in the file equals a stored 12.5.
        const bool same = book->name == existing.name && book->author == existing.author &&
                          book->publisher == existing.publisher && book->isbn == existing.isbn &&
                          book->barCode == existing.barCode && book->clsNo == existing.clsNo &&
                          book->year == existing.year && book->currency == existing.currency &&
                          book->price.toDouble() == existing.price.toDouble();
        o.kind = same ? Kind::Unchanged : Kind::Updated;
    }
    o.bookNo = book->bookNo;
    return o;
}

bool OnixImport::write(const Book& book)
{
    const auto orNull = [](const QString& text) {
        // Empty text is written as a typed null string.
        return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
    };
    const QVariant year = book.year.isNull() ? QVariant(QMetaType(QMetaType::Int)) : book.year;
    // The order follows the first twelve placeholders of both statements. An insert adds BookNo
    // and VNo and fixes NTPrice 0, KDiscount 'A' and EKind 0; an update adds BookNo for its WHERE.
    const QVariantList common = {orNull(book.name),
                                 orNull(book.author),
                                 orNull(book.publisher),
                                 year,
                                 orNull(book.isbn),
                                 orNull(book.barCode),
                                 BookIdentifier::keyValue(book.isbn),
                                 BookIdentifier::keyValue(book.barCode),
                                 orNull(book.clsNo),
                                 book.price,
                                 book.currency,
                                 QDateTime::currentDateTime()};
    QSqlError error;
    QSqlQuery* q = nullptr;
    if (book.isNew) {
        q = m_con.execPrepared(
            u"INSERT INTO Book (BookName, Author, BPublisher, PubYear, ISBN, BarCode, ISBNKey, "
            "BarCodeKey, ClsNo, FPrice, ORI_CR, WDate, BookNo, VNo, NTPrice, KDiscount, EKind) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'A', 0)"_s,
            common + QVariantList{book.bookNo, m_options.supplier}, &error);
    } else {
        q = m_con.execPrepared(
            u"UPDATE Book SET BookName = ?, Author = ?, BPublisher = ?, PubYear = ?, ISBN = ?, "
            "BarCode = ?, ISBNKey = ?, BarCodeKey = ?, ClsNo = ?, FPrice = ?, ORI_CR = ?, "
            "WDate = ? WHERE BookNo = ?"_s,
            common + QVariantList{book.bookNo}, &error);
    }
    if (!q)
        return fail(error.text());
    q->finish();
    return true;
}

bool OnixImport::run(QIODevice* file)
{
    // The totals, seen keys and number counter restart for each run.
    m_totals = {};
    m_seenKeys.clear();
    m_nextNumber = 1;
    if (!m_con.open())
        return fail(m_con.lastErrorText());
    if (!checkOptions() || !loadSubjectMap())
        return false;

    // The whole file is read first: a bad file must change nothing.
    {
        OnixReader reader(file);
        OnixProduct product;
        int count = 0;
        // The first pass only parses. Progress covers the first half, reported every 1000
        // products.
        while (reader.readProduct(&product)) {
            if (onProgress && ++count % 1000 == 0)
                onProgress(0.5 * reader.progress());
        }
        if (reader.hasError())
            return fail(reader.errorString());
    }
    // The second pass needs a device that can rewind; one that cannot ends the run before anything
    // is written.
    if (!file->reset())
        return fail(file->errorString());

    OnixReader reader(file);
    OnixProduct product;
    QList<Outcome> outcomes; // of the batch, told once it is written
    QList<Book> books;
    // Counts and passes on the outcomes only after their batch is written or skipped, so a failed
    // batch reports none of them.
    const auto report = [this, &outcomes] {
        for (const Outcome& o : std::as_const(outcomes)) {
            switch (o.kind) {
            case Kind::New:
                ++m_totals.created;
                break;
            case Kind::Updated:
                ++m_totals.updated;
                break;
            case Kind::Unchanged:
                ++m_totals.unchanged;
                break;
            case Kind::Refused:
                ++m_totals.refused;
                break;
            case Kind::Deleted:
                ++m_totals.deleted;
                break;
            }
            if (onOutcome)
                onOutcome(o);
        }
        outcomes.clear();
    };
    const auto flush = [&]() {
        // A dry run writes nothing, but reports outcomes just as a real run does.
        if (books.isEmpty() || m_options.dryRun) {
            books.clear();
            report();
            return true;
        }
        TransactionGuard guard(m_con);
        if (!guard.begin())
            return fail(m_con.lastErrorText());
        qsizetype written = 0;
        int created = 0, updated = 0;
        for (const Book& book : std::as_const(books)) {
            // A failed write ends the run. Batches committed earlier stay, and this one is not
            // committed.
            if (!write(book)) {
                // Name the product that failed; the batch goes back whole.
                for (const Outcome& o : std::as_const(outcomes)) {
                    // Finds the outcome of the failing book to name its file line, reference and
                    // ISBN along with write's error.
                    if (o.bookNo == book.bookNo && (o.kind == Kind::New || o.kind == Kind::Updated))
                        return fail(u"第 %1 行的產品 %2（%3）無法寫入：%4"_s.arg(o.line)
                                        .arg(o.reference, o.isbn, m_error));
                }
                return false;
            }
            ++written;
            (book.isNew ? created : updated) += 1;
        }
        // The remark gives the file name, the line range of this batch's outcomes, and the created
        // and updated counts. outcomes is never empty here, because each book added one.
        const QString remark = u"%1 第 %2-%3 行：新增 %4 筆，更新 %5 筆"_s.arg(m_options.fileName)
                                   .arg(outcomes.first().line)
                                   .arg(outcomes.last().line)
                                   .arg(created)
                                   .arg(updated);
        const auto log =
            Procedures::InsLogRec(m_con, m_options.area, m_options.userCode, m_options.userName,
                                  LogItems::Books, LogKind, remark);
        // A failed log row fails the batch before its commit.
        if (!log)
            return fail(log.error.text);
        if (!guard.commit())
            return fail(m_con.lastErrorText());
        books.clear();
        report();
        return true;
    };

    while (reader.readProduct(&product)) {
        Book book;
        const Outcome outcome = decide(product, &book);
        outcomes << outcome;
        if (outcome.kind == Kind::New || outcome.kind == Kind::Updated)
            books << book;
        // Flushes when the books reach batchSize or the outcomes reach ten times that, so long
        // runs of refused or unchanged products are still reported. With batchSize 100 that means
        // 100 books or 1000 outcomes.
        if (books.size() >= m_options.batchSize || outcomes.size() >= 10 * m_options.batchSize) {
            if (!flush())
                return false;
            if (onProgress)
                onProgress(0.5 + 0.5 * reader.progress());
        }
    }
    if (reader.hasError())
        return fail(reader.errorString()); // the file changed while it was read
    // Writes and reports the last, partial batch.
    if (!flush())
        return false;
    if (onProgress)
        onProgress(1.0);
    return true;
}

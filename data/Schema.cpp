/*
 * Describes the database as data and turns it into PostgreSQL or SQLite statements. Table
 * definitions (columns, keys, indexes, checks, references) and view selects are built once into
 * static lists, masters before documents, and the same lists drive creating, checking and
 * upgrading a database. create writes every table with its indexes, then the views and the version
 * row, into a database that has none. upgrade re-creates each table under a temporary name, copies
 * the rows across, renames it back, restores indexes, identity sequences, book keys and views,
 * then stamps the new version. Per-branch stock columns on Book are named by branch codes that
 * addBranch adds and branchCodesInDatabase reads back from the Book columns.
 */
#include "data/Schema.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/BookIdentifier.h"
#include "data/Connection.h"
#include "data/LogItems.h"
#include "data/Privileges.h"
#include "data/SourceKinds.h"
#include "data/SqlDialect.h"

using namespace Qt::StringLiterals;

// Scans the columns in order and returns the first whose name matches case-insensitively, or
// nullptr. The pointer points into this definition's list, so it stays valid only while that list
// is not changed.
const ColumnDef* TableDef::column(const QString& columnName) const
{
    // A linear scan is enough here: a table holds a few dozen columns at most.
    for (const ColumnDef& c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

namespace Schema {
namespace {

// A text column whose size is its length limit: typeSql makes it VARCHAR(size) on PostgreSQL, and
// sqliteCheck adds length(name) <= size on SQLite.
ColumnDef text(const QString& name, int size, bool notNull = false)
{
    return {name, ColType::Text, size, 0, notNull, {}};
}
// Unbounded text with no size, so neither backend gets a length check for it.
ColumnDef longText(const QString& name)
{
    return {name, ColType::LongText, 0, 0, false, {}};
}
// The default is SQL text placed after DEFAULT as it stands; for example decimal("Disc", 6, 4,
// "1") gives NUMERIC(6,4) DEFAULT 1.
ColumnDef decimal(const QString& name, int precision, int scale, const QString& def = {})
{
    return {name, ColType::Decimal, precision, scale, false, def};
}
// The default is SQL text, so "0" gives DEFAULT 0 and an empty string gives no DEFAULT at all.
ColumnDef integer(const QString& name, const QString& def = {}, bool notNull = false)
{
    return {name, ColType::Integer, 0, 0, notNull, def};
}
ColumnDef smallInt(const QString& name, bool notNull = false)
{
    return {name, ColType::SmallInt, 0, 0, notNull, {}};
}
// Marked not null, but columnSql returns before it writes NOT NULL for an identity; on SQLite the
// column becomes the rowid key.
ColumnDef identity(const QString& name)
{
    return {name, ColType::Identity, 0, 0, true, {}};
}
ColumnDef dateTime(const QString& name)
{
    return {name, ColType::DateTime, 0, 0, false, {}};
}
// Stored as SMALLINT on both backends, never null, with default 1 or 0; columnSql adds CHECK (name
// IN (0,1)), so only those two values can be stored.
ColumnDef boolean(const QString& name, bool def = false)
{
    return {name, ColType::Boolean, 0, 0, true, def ? u"1"_s : u"0"_s};
}

// Six discount columns, DiscA to DiscF. Each is NUMERIC(6,4) with default 1, the same form as a
// line's Disc.
QList<ColumnDef> discounts()
{
    QList<ColumnDef> cols;
    // The loop runs over the six letters of the literal's QByteArray; its range does not include a
    // terminating zero.
    for (const char c : QByteArrayLiteral("ABCDEF"))
        cols << decimal(u"Disc"_s + QLatin1Char(c), 6, 4, u"1"_s);
    return cols;
}

// The name is built from table and suffix; for example index("BuyM", "CustNo", {"CustNo"}) gives
// IX_BuyM_CustNo, or UX_BuyM_CustNo when unique. A non-empty where makes it a partial index.
IndexDef index(const QString& table, const QString& suffix, const QStringList& columns,
               bool unique = false, const QString& where = {})
{
    return {(unique ? u"UX_"_s : u"IX_"_s) + table + u'_' + suffix, columns, unique, where};
}

/// The index a search of the master windows uses on one column.
IndexDef searchIndex(const QString& table, const QString& column)
{
    // The final true marks the index caseless, so indexStatements wraps the column in
    // SqlDialect::searchKey. For example ("Customer", "CustNo") gives IX_Customer_CustNo_search
    // over the search key of CustNo.
    return {u"IX_%1_%2_search"_s.arg(table, column), {column}, false, {}, true};
}

/*
 * References. A change of number (customer, supplier, book, class, agent) cascades into every row
 * that names it, so renumbering never strands a document. Deleting a row that is still named is
 * refused, so a document never points at nothing; the exceptions delete their dependants because
 * these have no meaning alone:
 *   - document lines go with their header (MasterDelete removes both in one step);
 *   - a customer's subject links go with the customer (the customer window deletes them first
 *     anyway) and with the class;
 *   - the recorded stock posting of a document goes with the posting record.
 * Inquiry lines may name books not yet in the catalogue and have no reference to Book; counter
 * lines name walk-in customers ("Guest") that need not be customer rows.
 */
ForeignKeyDef refersTo(const QStringList& columns, const QString& table,
                       const QStringList& refColumns, RefAction onDelete = RefAction::Refuse)
{
    // ON UPDATE is always CASCADE. ON DELETE is RESTRICT unless the caller passes Cascade.
    return {columns, table, refColumns, RefAction::Cascade, onDelete};
}
// A reference to a customer number; the column name differs only where a table names its customer
// otherwise.
ForeignKeyDef toCustomer(const QString& column = u"CustNo"_s)
{
    return refersTo({column}, u"Customer"_s, {u"CustNo"_s});
}
// BuyM passes "VNO", its own spelling of the supplier column.
ForeignKeyDef toVendor(const QString& column = u"VNo"_s)
{
    return refersTo({column}, u"Vendor"_s, {u"VNo"_s});
}
ForeignKeyDef toBook()
{
    return refersTo({u"BookNo"_s}, u"Book"_s, {u"BookNo"_s});
}

/// A document header: branch, number and partner first, as the change log records them.
TableDef header(const QString& name, const QString& partner, const QList<ColumnDef>& columns)
{
    // The key (SArea, PNo) makes a document number unique per branch only. The EDate and Open
    // indexes assume the given columns include EDate and EComplete, which every header built here
    // passes.
    TableDef t{name, {}, {u"SArea"_s, u"PNo"_s}, {}, {}, {}};
    // SArea and PNo are always the first two columns, ahead of the kind's own columns.
    t.columns << text(u"SArea"_s, 10, true) << integer(u"PNo"_s, {}, true) << columns;
    // Built from the table name: IX_<name>_EDate and IX_<name>_Open. The partner index below is
    // named after the partner column, for example IX_BuyM_VNO.
    t.indexes << index(name, u"EDate"_s, {u"SArea"_s, u"EDate"_s})
              << index(name, u"Open"_s, {u"SArea"_s, u"EComplete"_s});
    // A partner's history of one branch and period reads only its own rows; the partner alone
    // (references, all branches) uses the leading column.
    if (!partner.isEmpty())
        t.indexes << index(name, partner, {partner, u"SArea"_s, u"EDate"_s});
    // An empty partner, as the counter document has, adds no partner index.
    return t;
}

// PDNo is the line's own identity key. (SArea, PNo) names the header. The currency code is
// currencySize characters long: 3 by default, 10 for receipt lines.
QList<ColumnDef> lineColumns(int currencySize)
{
    // Disc and rate default to 1, so a line written without them is worth Price*Qty at rate 1.
    return {identity(u"PDNo"_s),
            text(u"SArea"_s, 10, true),
            integer(u"PNo"_s, {}, true),
            text(u"BookNo"_s, 11),
            decimal(u"Price"_s, 8, 2),
            integer(u"Qty"_s),
            decimal(u"Disc"_s, 6, 4, u"1"_s),
            text(u"ORI_CR"_s, currencySize),
            decimal(u"rate"_s, 8, 3, u"1"_s),
            decimal(u"UnSum"_s, 10, 2),
            text(u"ETime"_s, 8)};
}

/// The lines of a header-and-lines document, keyed by their own identity.
TableDef detail(const QString& name, const QString& headerTable, const QList<ColumnDef>& extra = {},
                int currencySize = 3)
{
    // Extra columns follow the standard line columns; for example BuyDetail adds the line's own
    // CustNo.
    TableDef t{name, lineColumns(currencySize) << extra, {u"PDNo"_s}, {}, {}, {}};
    // The Doc index reads a document's lines in ETime order within (SArea, PNo); the BookNo index
    // serves the Book reference and the per-book lookups.
    t.indexes << index(name, u"Doc"_s, {u"SArea"_s, u"PNo"_s, u"ETime"_s})
              << index(name, u"BookNo"_s, {u"BookNo"_s});
    // A discount is a factor: 0.9 stores ten percent off, and 1 stores none. Zero, negatives and
    // values above 1 are refused.
    t.constraints << u"CHECK (Disc > 0 AND Disc <= 1)"_s;
    // Deleting a header deletes its lines. A line's book can only be deleted once no line names
    // it.
    t.foreignKeys << refersTo({u"SArea"_s, u"PNo"_s}, headerTable, {u"SArea"_s, u"PNo"_s},
                              RefAction::Cascade)
                  << toBook();
    // Every detail table gets the same indexes, check and references. Anything particular to one
    // kind is added by its caller.
    return t;
}

// The order of this list matters: upgrade rebuilds tables in list order and relies on referenced
// tables coming first. So Vendor and Clases precede Book, and Customer precedes CustClsNo.
QList<TableDef> masterTables()
{
    QList<TableDef> t;

    // Has no key. storedVersion reads MAX(Version), so several rows would still give one answer.
    t << TableDef{u"SchemaInfo"_s, {integer(u"Version"_s)}, {}, {}, {}, {}};

    TableDef vendor{u"Vendor"_s, {}, {u"VNo"_s}, {}, {}, {}};
    // Alliance marks a supplier that is a branch; addBranch sets it to 1 and branchCodesInDatabase
    // reads it.
    vendor.columns << text(u"VNo"_s, 10, true) << text(u"VName"_s, 40) << discounts()
                   << text(u"Contact"_s, 30) << text(u"VAddress"_s, 80) << text(u"VTel"_s, 20)
                   << text(u"VFax"_s, 20) << boolean(u"MKind"_s) << dateTime(u"MDate"_s)
                   << text(u"VEmail"_s, 60) << text(u"VNetAdd"_s, 60) << dateTime(u"WDate"_s)
                   << integer(u"V_CR"_s) << boolean(u"Alliance"_s) << text(u"Remark"_s, 60);
    // A plain index on the supplier name. Unlike the search indexes it is not caseless.
    vendor.indexes << IndexDef{u"IX_Vendor_VName"_s, {u"VName"_s}, false, {}};
    t << vendor;

    t << TableDef{
        u"Clases"_s,  {text(u"ClsNo"_s, 6, true), text(u"ClsENm"_s, 66), text(u"ClsCNm"_s, 66)},
        {u"ClsNo"_s}, {},
        {},           {}};

    // Subject codes of publishers' catalogues (BISAC, BIC, THEMA) to the class of an imported
    // book; a code also maps every code that begins with it.
    TableDef subjectCls{u"SubjectCls"_s,
                        {text(u"Scheme"_s, 6, true), text(u"Code"_s, 20, true),
                         text(u"ClsNo"_s, 6, true)},
                        {u"Scheme"_s, u"Code"_s},
                        {},
                        {},
                        {}};
    // A mapping has no meaning without its class, so deleting the class deletes its codes.
    subjectCls.foreignKeys << refersTo({u"ClsNo"_s}, u"Clases"_s, {u"ClsNo"_s}, RefAction::Cascade);
    t << subjectCls;

    TableDef forwarder{u"Forwarder"_s, {}, {u"FNo"_s}, {}, {}, {}};
    forwarder.columns << text(u"FNo"_s, 6, true) << text(u"FName"_s, 60) << text(u"Contact"_s, 30)
                      << text(u"FTel"_s, 30) << text(u"FFax"_s, 30) << text(u"FEMail"_s, 60)
                      << longText(u"FAddress"_s) << text(u"FNetAdd"_s, 80) << text(u"Remark"_s, 60)
                      << dateTime(u"WDate"_s);
    t << forwarder;

    TableDef customer{u"Customer"_s, {}, {u"CustNo"_s}, {}, {}, {}};
    customer.columns << text(u"CustNo"_s, 10, true) << text(u"CustName"_s, 70)
                     << text(u"Contact"_s, 20) << text(u"VIPNo"_s, 13) << discounts()
                     << text(u"CTel"_s, 30) << text(u"CFax"_s, 20) << text(u"Uniform_id"_s, 10)
                     << dateTime(u"MDate"_s) << text(u"CAddress"_s, 60) << text(u"CEmail"_s, 60)
                     << dateTime(u"WDate"_s) << boolean(u"CLock"_s) << boolean(u"AllClsNo"_s)
                     << text(u"SArea"_s, 10) << text(u"Remark"_s, 60);
    // Partial and unique: only non-empty VIP numbers must differ. Any number of customers may have
    // a null or empty VIPNo.
    customer.indexes << IndexDef{u"UX_Customer_VIPNo"_s,
                                 {u"VIPNo"_s},
                                 true,
                                 u"VIPNo IS NOT NULL AND VIPNo <> ''"_s}
                     << IndexDef{u"IX_Customer_CustName"_s, {u"CustName"_s}, false, {}}
                     << searchIndex(u"Customer"_s, u"CustNo"_s)
                     << searchIndex(u"Customer"_s, u"CustName"_s)
                     << searchIndex(u"Customer"_s, u"VIPNo"_s);
    // Customer precedes CustClsNo in the list, as its reference needs.
    t << customer;

    TableDef custCls{u"CustClsNo"_s,
                     {text(u"CustNo"_s, 10, true), text(u"ClsNo"_s, 6, true)},
                     {u"CustNo"_s, u"ClsNo"_s},
                     {},
                     {},
                     {}};
    // (CustNo, ClsNo) is the key. This extra index finds the customers of a class, which the key's
    // column order does not serve.
    custCls.indexes << index(u"CustClsNo"_s, u"ClsNo"_s, {u"ClsNo"_s})
                    << searchIndex(u"CustClsNo"_s, u"ClsNo"_s);
    // Both references cascade on delete, so a link disappears with either its customer or its
    // class.
    custCls.foreignKeys << refersTo({u"CustNo"_s}, u"Customer"_s, {u"CustNo"_s}, RefAction::Cascade)
                        << refersTo({u"ClsNo"_s}, u"Clases"_s, {u"ClsNo"_s}, RefAction::Cascade);
    t << custCls;

    // The per-branch columns are not part of this definition: createTableSql appends them for each
    // branch code when it builds Book.
    TableDef book{u"Book"_s, {}, {u"BookNo"_s}, {}, {}, {}};
    book.columns << text(u"BookNo"_s, 11, true) << text(u"BookName"_s, 100) << text(u"Author"_s, 30)
                 << text(u"ISBN"_s, 13) << text(u"BarCode"_s, 13) << text(u"BPublisher"_s, 36)
                 << text(u"VNo"_s, 10) << text(u"ClsNo"_s, 6) << text(u"BShort"_s, 20)
                 << decimal(u"NTPrice"_s, 8, 2, u"0"_s) << decimal(u"FPrice"_s, 8, 2, u"0"_s)
                 << ColumnDef{u"ORI_CR"_s, ColType::Text, 3, 0, false, u"'NT'"_s}
                 << ColumnDef{u"KDiscount"_s, ColType::Text, 1, 0, false, u"'A'"_s}
                 << boolean(u"EKind"_s) << smallInt(u"PubYear"_s) << text(u"Edition"_s, 2)
                 << text(u"Edition1"_s, 10) << decimal(u"BWeight"_s, 10, 3)
                 << dateTime(u"In_Date"_s) << dateTime(u"WDate"_s) << longText(u"Summary"_s)
                 << text(u"Remark"_s, 100)
                 // The thirteen-digit form of ISBN and BarCode, so a scan in any form is an
                 // index look-up; NULL when the text is no valid identifier.
                 << text(BookIdentifier::IsbnKeyColumn, 13)
                 << text(BookIdentifier::BarCodeKeyColumn, 13);
    // Both the raw ISBN/BarCode and their key columns are indexed, so a lookup by typed text and a
    // lookup by normalized key each have an index.
    book.indexes << IndexDef{u"IX_Book_BarCode"_s, {u"BarCode"_s}, false, {}}
                 << IndexDef{u"IX_Book_ISBNKey"_s, {BookIdentifier::IsbnKeyColumn}, false, {}}
                 << IndexDef{u"IX_Book_BarCodeKey"_s, {BookIdentifier::BarCodeKeyColumn}, false, {}}
                 << IndexDef{u"IX_Book_ISBN"_s, {u"ISBN"_s}, false, {}}
                 << IndexDef{u"IX_Book_VNo"_s, {u"VNo"_s}, false, {}}
                 << IndexDef{u"IX_Book_ClsNo"_s, {u"ClsNo"_s}, false, {}}
                 << searchIndex(u"Book"_s, u"BookNo"_s) << searchIndex(u"Book"_s, u"BookName"_s)
                 << searchIndex(u"Book"_s, u"Author"_s) << searchIndex(u"Book"_s, u"ISBN"_s)
                 << searchIndex(u"Book"_s, u"BarCode"_s) << searchIndex(u"Book"_s, u"BShort"_s)
                 // The catalogue's subject, supplier and publisher criteria.
                 << searchIndex(u"Book"_s, u"ClsNo"_s) << searchIndex(u"Book"_s, u"VNo"_s)
                 << searchIndex(u"Book"_s, u"BPublisher"_s);
    // A book's supplier and class may not be deleted while a book names them. A change of number
    // cascades into Book.
    book.foreignKeys << toVendor() << refersTo({u"ClsNo"_s}, u"Clases"_s, {u"ClsNo"_s});
    t << book;

    // One rate per currency code, defaulting to 1.
    t << TableDef{u"ExRate"_s,
                  {text(u"ORI_CR"_s, 3, true), decimal(u"rate"_s, 10, 3, u"1"_s)},
                  {u"ORI_CR"_s},
                  {},
                  {},
                  {}};

    // UsHash holds the salted password hash; UsPass keeps its size for accounts not yet upgraded.
    TableDef user{u"UserPass"_s, {}, {u"UsCode"_s}, {}, {}, {}};
    // UsPriv holds one character per module right; other code reads it by position, as the
    // privilege positions of docKinds show.
    user.columns << text(u"UsCode"_s, 8, true) << text(u"UsName"_s, 12) << text(u"UsPass"_s, 10)
                 << text(u"SArea"_s, 10) << text(u"UsPriv"_s, 16) << text(u"UsHash"_s, 200);
    // An index over lower(UsCode) makes user codes unique regardless of case, so "Ann" and "ann"
    // cannot both exist.
    user.indexes << IndexDef{u"UX_UserPass_UsCode_lower"_s, {u"lower(UsCode)"_s}, true, {}};
    t << user;

    // LogNo is the record's own key: the change-log window deletes single records by it.
    TableDef log{u"LogRec"_s, {}, {u"LogNo"_s}, {}, {}, {}};
    // LogNo is an identity and the sole key, so columnSql declares the key inline and no
    // table-level key is added.
    log.columns << identity(u"LogNo"_s) << dateTime(u"OPDTime"_s) << text(u"OPUserC"_s, 8)
                << text(u"OPUserN"_s, 12) << text(u"OPItem"_s, 60) << text(u"OPKind"_s, 20)
                << longText(u"OPRemark"_s) << text(u"SArea"_s, 10);
    // The SArea index lists one branch's records in time order. The OPDTime index serves ranges
    // across all branches.
    log.indexes << IndexDef{u"IX_LogRec_OPDTime"_s, {u"OPDTime"_s}, false, {}}
                << index(u"LogRec"_s, u"SArea"_s, {u"SArea"_s, u"OPDTime"_s});
    t << log;

    // Stock adjustments are numbered by the database across all branches, so PNo alone is the key,
    // unlike the document headers.
    TableDef brStock{u"BRStock"_s, {}, {u"PNo"_s}, {}, {}, {}};
    brStock.columns << identity(u"PNo"_s) << text(u"BookNo"_s, 11, true) << text(u"SArea"_s, 10)
                    << dateTime(u"EDate"_s) << integer(u"Qty"_s) << text(u"UsCode"_s, 8)
                    << text(u"BRReason"_s, 60);
    // Leads with BookNo, so a book's adjustments are found per branch and date, and the reference
    // to Book is covered as well.
    brStock.indexes << IndexDef{u"IX_BRStock_BookNo"_s,
                                {u"BookNo"_s, u"SArea"_s, u"EDate"_s},
                                false,
                                {}}
                    << index(u"BRStock"_s, u"EDate"_s, {u"SArea"_s, u"EDate"_s});
    // A book with adjustments cannot be deleted; renumbering it cascades here.
    brStock.foreignKeys << toBook();
    t << brStock;

    return t;
}

// These documents follow masterTables in tables(), so the masters they reference are already built
// when create or upgrade reaches them.
QList<TableDef> documentTables()
{
    QList<TableDef> t;
    // Shared column definitions are copied into each header, so every document has the same size,
    // type and default for these columns.
    const ColumnDef custNo = text(u"CustNo"_s, 10);
    const ColumnDef vNo = text(u"VNo"_s, 10);
    const ColumnDef eDate = dateTime(u"EDate"_s);
    const ColumnDef eTime = text(u"ETime"_s, 8);
    const ColumnDef mKind = boolean(u"MKind"_s);
    // Not null with default 0: a new document is open until something sets EComplete to 1.
    const ColumnDef eComplete = boolean(u"EComplete"_s);
    const ColumnDef remark = text(u"Remark"_s, 60);
    const ColumnDef fCharge = decimal(u"FCharge"_s, 8, 2, u"0"_s);
    const ColumnDef sundries = decimal(u"Sundries"_s, 8, 2, u"0"_s);

    // A quote is a header-and-lines document, with freight and sundries charges on the header.
    TableDef quote = header(u"Quote"_s, u"CustNo"_s,
                            {custNo, eDate, eTime, mKind, fCharge, sundries, eComplete, remark});
    quote.foreignKeys << toCustomer();
    t << quote << detail(u"QuoteDetail"_s, u"Quote"_s);

    TableDef order = header(u"OrderM"_s, u"CustNo"_s,
                            {custNo, eDate, integer(u"SOrdNo"_s), mKind, eComplete, remark});
    order.foreignKeys << toCustomer();
    t << order << detail(u"OrdDetail"_s, u"OrderM"_s);

    // The purchase header spells its supplier column VNO; BuyYetImp aliases it back to VNo.
    TableDef buy = header(u"BuyM"_s, u"VNO"_s,
                          {text(u"VNO"_s, 10), custNo, eDate, dateTime(u"PreDate"_s), mKind,
                           boolean(u"CArea"_s), text(u"ShipMode"_s, 20), text(u"FNo"_s, 6),
                           text(u"OrderRef"_s, 10), eComplete, boolean(u"YetFlag"_s), remark});
    // BuyM's header also names a customer and a forwarder, so both columns get their own index and
    // reference.
    buy.indexes << index(u"BuyM"_s, u"CustNo"_s, {u"CustNo"_s}) << index(u"BuyM"_s, u"FNo"_s, {u"FNo"_s});
    buy.foreignKeys << toVendor(u"VNO"_s) << toCustomer()
                    << refersTo({u"FNo"_s}, u"Forwarder"_s, {u"FNo"_s});
    // The line's CustNo records the customer a line was bought for; BuyYetImpCust falls back to
    // the header's CustNo when the line's is empty or null.
    TableDef buyDetail = detail(u"BuyDetail"_s, u"BuyM"_s, {custNo});
    buyDetail.indexes << index(u"BuyDetail"_s, u"CustNo"_s, {u"CustNo"_s});
    buyDetail.foreignKeys << toCustomer();
    t << buy << buyDetail;

    // SOrdNo names the purchase a receipt fills. BuyYetImp's grouped subquery joins on (SArea,
    // SOrdNo), which is what the SOrdNo index covers.
    TableDef import =
        header(u"ImportM"_s, u"VNo"_s,
               {vNo, eDate, integer(u"SOrdNo"_s), integer(u"SExpNo"_s), text(u"Invoice"_s, 10),
                dateTime(u"InvDate"_s), mKind, eTime, eComplete, remark});
    import.indexes << index(u"ImportM"_s, u"SOrdNo"_s, {u"SArea"_s, u"SOrdNo"_s});
    import.foreignKeys << toVendor();
    // Receipt lines take a currency code up to 10 characters long; every other line table keeps 3.
    t << import << detail(u"ImpDetail"_s, u"ImportM"_s, {}, 10);

    TableDef impRet =
        header(u"ImpRet"_s, u"VNo"_s, {vNo, eDate, integer(u"ImpNo"_s), mKind, eComplete, remark});
    impRet.foreignKeys << toVendor();
    t << impRet << detail(u"IRDetail"_s, u"ImpRet"_s);

    TableDef exportM =
        header(u"ExportM"_s, u"CustNo"_s,
               {custNo, eDate, eTime, text(u"Invoice"_s, 10), dateTime(u"InvDate"_s), fCharge,
                sundries, integer(u"SOrdNo"_s), integer(u"SBuyNo"_s), mKind, eComplete, remark});
    // OrdYetExp joins shipments to orders by (SArea, SOrdNo), which this index serves.
    exportM.indexes << index(u"ExportM"_s, u"SOrdNo"_s, {u"SArea"_s, u"SOrdNo"_s});
    exportM.foreignKeys << toCustomer();
    t << exportM << detail(u"ExpDetail"_s, u"ExportM"_s);

    TableDef expRet =
        header(u"ExpRet"_s, u"CustNo"_s,
               {custNo, eDate, integer(u"ExpNo"_s), integer(u"SIRNo"_s), mKind, eComplete, remark});
    expRet.foreignKeys << toCustomer();
    t << expRet << detail(u"ERDetail"_s, u"ExpRet"_s);

    // One counter document per branch and day.
    TableDef counter = header(u"CounterM"_s, {}, {eDate, eComplete, remark});
    // Unique on (SArea, EDate): a second counter document for the same branch and date value is
    // refused.
    counter.indexes << index(u"CounterM"_s, u"Day"_s, {u"SArea"_s, u"EDate"_s}, true);
    t << counter << detail(u"CountDetail"_s, u"CounterM"_s, {custNo, text(u"Remark"_s, 30)});

    // Write-offs are numbered by the database; (SArea, PNo) stays their key.
    const QList<std::pair<QString, QString>> writeOffs = {{u"ImpWOff"_s, u"IWODetail"_s},
                                                          {u"ExpWOff"_s, u"EWODetail"_s}};
    // Payables and receivables write-offs share one layout; only the table names, partner column
    // and referenced master differ.
    for (const auto& [head, lines] : writeOffs) {
        const bool payables = head == u"ImpWOff"_s;
        const QString partner = payables ? u"VNo"_s : u"CustNo"_s;
        // Built by hand rather than by header(), because here PNo is an identity. On PostgreSQL
        // the key stays (SArea, PNo). On SQLite the identity becomes the rowid key and
        // createTableSql turns (SArea, PNo) into a UNIQUE constraint.
        TableDef h{head, {}, {u"SArea"_s, u"PNo"_s}, {}, {}, {}};
        h.columns << text(u"SArea"_s, 10, true) << identity(u"PNo"_s) << text(partner, 10)
                  << dateTime(u"BDate"_s) << eDate << decimal(u"POff"_s, 8, 2, u"0"_s) << eComplete
                  << remark;
        // Unlike document headers, the partner index here is on the partner column alone; the Open
        // index lists a branch's open write-offs.
        h.indexes << index(head, partner, {partner})
                  << index(head, u"Open"_s, {u"SArea"_s, u"EComplete"_s});
        h.foreignKeys << (payables ? toVendor() : toCustomer());
        TableDef d{lines, {}, {u"PDNo"_s}, {}, {}, {}};
        // SKind and SNo name the document a line settles. The reconciliation statements match them
        // against a view's UKind label and PNo, and weigh SPay - SumPay - OffMoney.
        d.columns << identity(u"PDNo"_s) << text(u"SArea"_s, 10, true)
                  << integer(u"PNo"_s, {}, true) << text(u"SKind"_s, 4) << integer(u"SNo"_s)
                  << eDate << decimal(u"SPay"_s, 10, 2, u"0"_s)
                  << decimal(u"SumPay"_s, 10, 2, u"0"_s) << decimal(u"OffMoney"_s, 10, 2, u"0"_s)
                  << text(u"Remark"_s, 20);
        // The Source index serves that match from a document to the write-off lines naming it.
        d.indexes << index(lines, u"Doc"_s, {u"SArea"_s, u"PNo"_s, u"EDate"_s})
                  << index(lines, u"Source"_s, {u"SArea"_s, u"SKind"_s, u"SNo"_s});
        // Write-off lines go with their header. They have no reference to the documents they name,
        // so a source document can be deleted without touching them.
        d.foreignKeys << refersTo({u"SArea"_s, u"PNo"_s}, head, {u"SArea"_s, u"PNo"_s},
                                  RefAction::Cascade);
        t << h << d;
    }

    // Inquiries: a branch's own (SubInquireM) and the head office's copy (InquireM), whose
    // number is unique on its own and whose rows keep the asking branch in SArea.
    const QList<ColumnDef> inquiryHead = {custNo,
                                          eDate,
                                          text(u"OpStat"_s, 4),
                                          eComplete,
                                          text(u"RemarkM"_s, 60),
                                          text(u"RemarkS"_s, 60)};
    // A branch's inquiry is an ordinary header keyed by (SArea, PNo).
    TableDef subInq = header(u"SubInquireM"_s, u"CustNo"_s, inquiryHead);
    subInq.foreignKeys << toCustomer();
    // The head office's copy puts SNo before the shared inquiry columns.
    TableDef inq =
        header(u"InquireM"_s, u"CustNo"_s, QList<ColumnDef>{integer(u"SNo"_s)} << inquiryHead);
    // The key is replaced by PNo alone, so head-office numbers are unique across all branches.
    // header() still leads its indexes with SArea.
    inq.primaryKey = {u"PNo"_s};
    // Leads with EComplete, so open inquiries of every branch can be listed in number order.
    inq.indexes << index(u"InquireM"_s, u"OpenAll"_s, {u"EComplete"_s, u"PNo"_s});
    inq.foreignKeys << toCustomer();
    const QList<ColumnDef> inquiryLine = {
        integer(u"SDNo"_s),          text(u"BookNo"_s, 11),       text(u"ORI_CR"_s, 3),
        decimal(u"NTPrice"_s, 8, 2), decimal(u"FPrice"_s, 8, 2),  text(u"BookName"_s, 100),
        text(u"Author"_s, 30),       text(u"ISBN"_s, 13),         text(u"BPublisher"_s, 36),
        text(u"BarCode"_s, 13),      decimal(u"FCharge"_s, 8, 2), integer(u"Qty"_s)};
    // Inquiry lines carry their own book name, author and ISBN, so a line can describe a book
    // absent from Book.
    TableDef subInqDetail{u"SubInqDetail"_s, {}, {u"PDNo"_s}, {}, {}, {}};
    subInqDetail.columns << identity(u"PDNo"_s) << text(u"SArea"_s, 10, true)
                         << integer(u"PNo"_s, {}, true) << inquiryLine;
    subInqDetail.indexes << index(u"SubInqDetail"_s, u"Doc"_s, {u"SArea"_s, u"PNo"_s});
    subInqDetail.foreignKeys << refersTo({u"SArea"_s, u"PNo"_s}, u"SubInquireM"_s,
                                         {u"SArea"_s, u"PNo"_s}, RefAction::Cascade);
    // Lines of the head-office copy reference InquireM by PNo alone, matching its replaced key,
    // and carry no SArea.
    TableDef inqDetail{u"InqDetail"_s, {}, {u"PDNo"_s}, {}, {}, {}};
    inqDetail.columns << identity(u"PDNo"_s) << integer(u"PNo"_s, {}, true) << inquiryLine;
    inqDetail.indexes << index(u"InqDetail"_s, u"Doc"_s, {u"PNo"_s});
    // Deleting a head-office inquiry deletes its lines.
    inqDetail.foreignKeys << refersTo({u"PNo"_s}, u"InquireM"_s, {u"PNo"_s}, RefAction::Cascade);
    t << subInq << subInqDetail << inq << inqDetail;

    // The last number given per branch and kind (AutoPNo). One row per pair, updated in place,
    // so that concurrent numbering queues on the row lock instead of reading the same MAX.
    t << TableDef{u"PNoCounter"_s,
                  {text(u"SArea"_s, 10, true), smallInt(u"DocKind"_s, true),
                   integer(u"LastNo"_s, u"0"_s, true)},
                  {u"SArea"_s, u"DocKind"_s},
                  {},
                  {},
                  {}};

    // What UpdateStock applied for a completed document, so that taking it back reverses exactly
    // that, and a second completion of the same document cannot post it twice.
    t << TableDef{u"StockPost"_s,
                  {text(u"SArea"_s, 10, true), smallInt(u"DocKind"_s, true),
                   integer(u"PNo"_s, {}, true), dateTime(u"PostTime"_s)},
                  {u"SArea"_s, u"DocKind"_s, u"PNo"_s},
                  {},
                  {},
                  {}};
    // One row per book per posting, keyed by the posting's key plus BookNo.
    TableDef postLine{u"StockPostLine"_s,
                      {text(u"SArea"_s, 10, true), smallInt(u"DocKind"_s, true),
                       integer(u"PNo"_s, {}, true), text(u"BookNo"_s, 11, true),
                       integer(u"Qty"_s, u"0"_s, true)},
                      {u"SArea"_s, u"DocKind"_s, u"PNo"_s, u"BookNo"_s},
                      {},
                      {},
                      {}};
    // The BookNo index serves the reference to Book, which refuses deleting a book that a posting
    // still names.
    postLine.indexes << index(u"StockPostLine"_s, u"BookNo"_s, {u"BookNo"_s});
    // A posting's lines go with their StockPost row.
    postLine.foreignKeys << refersTo({u"SArea"_s, u"DocKind"_s, u"PNo"_s}, u"StockPost"_s,
                                     {u"SArea"_s, u"DocKind"_s, u"PNo"_s}, RefAction::Cascade)
                         << toBook();
    t << postLine;
    return t;
}

// Masters first, then documents. create and upgrade both walk this order, so a table's references
// exist before it does.
QList<TableDef> buildTables()
{
    return masterTables() << documentTables();
}

/*
 * Outstanding lines. Ordered quantities are summed per document and book, and so are the
 * quantities already shipped (received) on documents that name the order (purchase) in SOrdNo,
 * each in its own grouped query: joining lines to lines would count every shipment once per order
 * line. Shipments and receipts count as soon as they exist, completed or not, so that lines turned
 * into a document are not offered again. Completed orders and purchases, and purchases marked
 * not to be followed (YetFlag), are left out.
 */
QString outstandingSelect(const QString& head, const QString& lines, const QString& next,
                          const QString& nextLines, const QString& partnerCols,
                          const QString& partnerJoin, const QString& extraCols,
                          const QString& extraWhere)
{
    // The arguments fill %1 to %8 in one pass: partner columns, extra columns, header, lines,
    // partner join, next header, next lines, extra condition. Worked example: order lines of 6 and
    // 4 of a book give SumQty 10; shipments of 3 and 2 naming the order give DoneQty 5; SurQty is
    // 5 and the row is listed. With 10 shipped the row drops out.
    return uR"(SELECT h.PNo, h.SArea, %1, h.EDate, l.BookNo, l.SumQty,
       l.SumQty - COALESCE(s.DoneQty, 0) AS SurQty%2
FROM %3 h
JOIN (SELECT SArea, PNo, BookNo, SUM(Qty) AS SumQty FROM %4 GROUP BY SArea, PNo, BookNo) l
  ON l.SArea = h.SArea AND l.PNo = h.PNo
%5
LEFT JOIN (SELECT m.SArea, m.SOrdNo, d.BookNo, SUM(d.Qty) AS DoneQty
           FROM %6 m JOIN %7 d ON d.SArea = m.SArea AND d.PNo = m.PNo
           WHERE m.SOrdNo IS NOT NULL
           GROUP BY m.SArea, m.SOrdNo, d.BookNo) s
  ON s.SArea = h.SArea AND s.SOrdNo = h.PNo AND s.BookNo = l.BookNo
WHERE h.EComplete = 0%8 AND l.SumQty - COALESCE(s.DoneQty, 0) > 0)"_s.arg(
        partnerCols, extraCols, head, lines, partnerJoin, next, nextLines, extraWhere);
}

// Declared here because buildViews adds its views and its definition follows further down.
QList<ViewDef> reconciliationViews();

// The order of this list matters: a view must follow every view it reads, because create makes
// them in list order and upgrade drops them in reverse.
QList<ViewDef> buildViews()
{
    // The NT value of a line is Round(UnSum*rate,0); totals add these, never a converted total.
    const QString totals =
        uR"(SELECT SArea, PNo, SUM(Qty) AS SumQty, SUM(Round(UnSum*rate,0)) AS SumPrice
FROM %1
GROUP BY SArea, PNo)"_s;
    QList<ViewDef> v;
    v << ViewDef{u"SumQuoteDetail"_s, totals.arg(u"QuoteDetail"_s)}
      << ViewDef{u"SumExpDetail"_s, totals.arg(u"ExpDetail"_s)};
    // Orders against shipments. The order's customer name comes through a left join, so an order
    // naming no customer row is still listed.
    v << ViewDef{u"OrdYetExp"_s,
                 outstandingSelect(u"OrderM"_s, u"OrdDetail"_s, u"ExportM"_s, u"ExpDetail"_s,
                                   u"h.CustNo, c.CustName"_s,
                                   u"LEFT JOIN Customer c ON c.CustNo = h.CustNo"_s, {}, {})};
    // Purchases against receipts. They also carry the expected date PreDate, and purchases with
    // YetFlag set are left out.
    v << ViewDef{u"BuyYetImp"_s,
                 outstandingSelect(u"BuyM"_s, u"BuyDetail"_s, u"ImportM"_s, u"ImpDetail"_s,
                                   u"h.VNO AS VNo, v.VName"_s,
                                   u"LEFT JOIN Vendor v ON v.VNo = h.VNO"_s,
                                   u",\n       h.PreDate"_s, u" AND h.YetFlag = 0"_s)};
    // Per customer a purchase was made for (the line's customer, else the header's): the
    // customer's quantity, and at most what is still outstanding of the book on that purchase.
    v << ViewDef{u"BuyYetImpCust"_s, uR"(SELECT y.PNo, y.SArea, y.VNo, y.VName, y.EDate, y.BookNo,
       c.CustQty AS SumQty,
       CASE WHEN c.CustQty < y.SurQty THEN c.CustQty ELSE y.SurQty END AS SurQty,
       y.PreDate, c.CustNo
FROM BuyYetImp y
JOIN (SELECT d.SArea, d.PNo, d.BookNo, COALESCE(NULLIF(d.CustNo, ''), m.CustNo) AS CustNo,
             SUM(d.Qty) AS CustQty
      FROM BuyDetail d JOIN BuyM m ON m.SArea = d.SArea AND m.PNo = d.PNo
      GROUP BY d.SArea, d.PNo, d.BookNo, COALESCE(NULLIF(d.CustNo, ''), m.CustNo)) c
  ON c.SArea = y.SArea AND c.PNo = y.PNo AND c.BookNo = y.BookNo
WHERE c.CustNo IS NOT NULL AND c.CustQty > 0)"_s};
    // The reconciliation views read no view listed earlier, so adding them last keeps the
    // reverse-drop order valid.
    v << reconciliationViews();
    return v;
}

/// One document kind's rows of a reconciliation view: documents with their partner, one row per
/// document (or per document and currency, or per counter customer), returns counted negative.
QString reconSelect(const SourceKind& r, const QString& columns, const QString& groupExtra)
{
    // The side decides the partner master: its table, key and the name, phone and address fields.
    const PartyDef& side = Schema::party(r.supplier ? PartySide::Supplier : PartySide::Customer);
    // A left join, so a document whose partner has no master row is still listed, with null name,
    // phone and address.
    const QString who = u"LEFT JOIN %1 p ON p.%2 = %3"_s.arg(side.table, side.key, r.partner);
    const QString name = u"p."_s + side.nameField;
    const QString tel = u"p."_s + side.telField;
    const QString address = u"p."_s + side.addressField;
    QString cols = columns;
    // Each placeholder is replaced by this kind's SQL. For example "$signSUM(d.Qty)" becomes
    // "-SUM(d.Qty)" for a kind with negative sign, and "SUM(d.Qty)" otherwise.
    cols.replace(u"$label"_s, u"'%1'"_s.arg(r.label))
        .replace(u"$partner"_s, r.partner)
        .replace(u"$name"_s, name)
        .replace(u"$tel"_s, tel)
        .replace(u"$address"_s, address)
        .replace(u"$nt"_s, r.ntAmount())
        .replace(u"$sign"_s, r.sign < 0 ? u"-"_s : QString());
    // The partner's name, phone and address are grouped so they can be selected unaggregated.
    // groupExtra adds the columns of a finer grain, for example d.ORI_CR for one row per currency.
    return uR"(SELECT %1
FROM %2 h JOIN %3 d ON d.SArea = h.SArea AND d.PNo = h.PNo
%4
WHERE %5
GROUP BY h.SArea, h.PNo, h.EDate, %6, %7, %8, %9%10)"_s.arg(
        cols, r.head, r.lines, who, r.countedCondition(), r.partner,
        name, tel, address, groupExtra);
}

// UNION ALL keeps every row, and each part has the same column list, so the kinds line up in one
// view.
QString reconUnion(const QList<SourceKind>& kinds, const QString& columns,
                   const QString& groupExtra = {})
{
    QStringList parts;
    for (const SourceKind& r : kinds)
        parts << reconSelect(r, columns, groupExtra);
    // An empty list would give an empty select; the kinds() lists used here are not empty in the
    // shown code.
    return parts.join(u"\nUNION ALL\n"_s);
}

/*
 * Reconciliation. Receipts, returns and shipments count once completed (their stock is posted);
 * purchase orders and counter sales count as they stand. Returns count negative, so a partner's
 * total is what is owed. NTPrice adds the lines' NT values as the document totals do; the ORI
 * views give the amount per original currency.
 */
QList<ViewDef> reconciliationViews()
{
    // One row per document with its quantity and NT amount. MIN(d.ORI_CR) picks one currency code
    // for a document whose lines mix currencies.
    const QString document =
        u"h.SArea, $label AS UKind, h.PNo, h.EDate, $partner AS aNo, $name AS aName, "
        "$tel AS aTel, $address AS aAdd, $signSUM(d.Qty) AS SumQty, "
        "$nt AS NTPrice, MIN(d.ORI_CR) AS ori_cr"_s;
    // The date, name and area let a statement's conditions select the same documents here.
    const QString perCurrency =
        u"h.SArea, $label AS UKind, h.PNo, h.EDate, $partner AS aNo, $name AS aName, "
        "d.ORI_CR AS Ori_cr, $signSUM(d.UnSum) AS sumprice"_s;
    // Purchases also carry the area column CArea, which the purchase statements filter on. It is
    // spliced in by replacing text, so the anchor "AS aAdd, " must appear exactly once in the
    // column list.
    QString purchase = document;
    purchase.replace(u"AS aAdd, "_s, u"AS aAdd, h.CArea, "_s);
    QString purchasePerCurrency = perCurrency;
    purchasePerCurrency.replace(u"AS aName, "_s, u"AS aName, h.CArea, "_s);
    // Dated by the invoice date when there is one, else the document date. Grouped down to invoice
    // and currency, so a receipt with two currencies gives two rows.
    QString invoice =
        u"h.SArea, $label AS UKind, h.PNo, COALESCE(h.InvDate, h.EDate) AS EDate, h.Invoice, "
        "$partner AS aNo, $name AS aName, $tel AS aTel, $address AS aAdd, d.ORI_CR AS ori_cr, "
        "$signSUM(d.Qty) AS SumQty, $nt AS NTPrice, "
        "$signSUM(d.UnSum) AS sumprice"_s;
    using namespace SourceKinds;
    QList<ViewDef> v;
    // The ORI views group by currency and keep SArea, EDate, aNo, aName (and CArea for purchases),
    // so a statement's conditions select the same documents in both views.
    v << ViewDef{u"ImpComView"_s, reconUnion(payables(), document)}
      << ViewDef{u"ImpComView2"_s,
                 reconSelect(receipts(), invoice, u", h.InvDate, h.Invoice, d.ORI_CR"_s)}
      << ViewDef{u"ImpORIComView"_s,
                 reconUnion(payables(), perCurrency, u", d.ORI_CR"_s)}
      << ViewDef{u"BuyComView"_s, reconSelect(purchases(), purchase, u", h.CArea"_s)}
      << ViewDef{u"BuyORIComView"_s,
                 reconSelect(purchases(), purchasePerCurrency, u", d.ORI_CR, h.CArea"_s)}
      << ViewDef{u"ExpComView"_s, reconUnion(receivables(), document)}
      << ViewDef{u"ExpORIComView"_s,
                 reconUnion(receivables(), perCurrency, u", d.ORI_CR"_s)};
    return v;
}


// Worked example: a Text column of size 10 is VARCHAR(10) on PostgreSQL and TEXT on SQLite. A
// DateTime is TIMESTAMP(0) on PostgreSQL and TEXT on SQLite.
QString typeSql(Backend backend, const ColumnDef& c)
{
    // Every ColType case returns; the empty string after the switch is reached only for a value
    // outside the enum.
    const bool pg = backend == Backend::Postgres;
    switch (c.type) {
    case ColType::Text:
        return pg ? u"VARCHAR(%1)"_s.arg(c.size) : u"TEXT"_s;
    case ColType::LongText:
        return u"TEXT"_s;
    case ColType::Decimal:
        return u"NUMERIC(%1,%2)"_s.arg(c.size).arg(c.scale);
    case ColType::Integer:
        return u"INTEGER"_s;
    case ColType::SmallInt:
        return u"SMALLINT"_s;
    case ColType::Identity:
        // On SQLite an identity is a plain INTEGER here; columnSql adds PRIMARY KEY AUTOINCREMENT
        // to it.
        return pg ? u"INTEGER GENERATED BY DEFAULT AS IDENTITY"_s : u"INTEGER"_s;
    case ColType::DateTime:
        return pg ? u"TIMESTAMP(0)"_s : u"TEXT"_s;
    case ColType::Boolean:
        return u"SMALLINT"_s;
    }
    return {};
}

/// SQLite keeps whatever it is given; these checks refuse what PostgreSQL's types refuse.
QString sqliteCheck(const ColumnDef& c)
{
    const QString& n = c.name;
    switch (c.type) {
    case ColType::Text:
        return u"length(%1) <= %2"_s.arg(n).arg(c.size);
    case ColType::Decimal: {
        // Worked example: NUMERIC(8,2) leaves 6 integer digits, so the limit is 1000000, and
        // 999999.99 passes while 1000000 is refused.
        QString limit = u"1"_s + QString(c.size - c.scale, u'0');
        return u"typeof(%1) IN ('integer','real','null') AND abs(%1) < %2"_s.arg(n, limit);
    }
    case ColType::Integer:
        // The bounds are those of a 32-bit INTEGER, so a value PostgreSQL would refuse is refused
        // here too.
        return u"typeof(%1) IN ('integer','null') AND %1 BETWEEN -2147483648 AND 2147483647"_s.arg(
            n);
    case ColType::SmallInt:
        return u"typeof(%1) IN ('integer','null') AND %1 BETWEEN -32768 AND 32767"_s.arg(n);
    case ColType::DateTime:
        // datetime() returns null for text it cannot read as a date, so such text is refused.
        return u"%1 IS NULL OR datetime(%1) IS NOT NULL"_s.arg(n);
    case ColType::LongText:
    case ColType::Identity:
    case ColType::Boolean:
        break;
    }
    return {};
}

// Anything but Cascade becomes RESTRICT.
QString action(RefAction a)
{
    return a == RefAction::Cascade ? u"CASCADE"_s : u"RESTRICT"_s;
}

// Worked example: toBook() gives "FOREIGN KEY (BookNo) REFERENCES Book (BookNo) ON UPDATE CASCADE
// ON DELETE RESTRICT".
QString foreignKeySql(const ForeignKeyDef& fk)
{
    return u"FOREIGN KEY (%1) REFERENCES %2 (%3) ON UPDATE %4 ON DELETE %5"_s.arg(
        fk.columns.join(u','), fk.refTable, fk.refColumns.join(u','), action(fk.onUpdate),
        action(fk.onDelete));
}

// Used only for SQLite, where an identity column takes the primary key from the declared one.
bool hasIdentity(const TableDef& t)
{
    for (const ColumnDef& c : t.columns) {
        if (c.type == ColType::Identity)
            return true;
    }
    return false;
}

// name may differ from t.name: upgrade builds "<table>_new". The definition's own name still
// decides whether the branch columns are added. Book gets three columns per branch code, appended
// after its own.
QString createTableSql(Backend backend, const TableDef& t, const QString& name,
                       const QStringList& branchCodes)
{
    QStringList parts;
    QList<ColumnDef> cols = t.columns;
    if (t.name == u"Book"_s) {
        for (const QString& code : branchCodes)
            cols << branchBookColumns(code);
    }
    // An identity that is the table's only key column is declared PRIMARY KEY inline by columnSql,
    // so no table-level key must follow.
    bool identityKey = false;
    for (const ColumnDef& c : cols) {
        parts << columnSql(backend, t, c);
        identityKey =
            identityKey || (c.type == ColType::Identity && t.primaryKey == QStringList{c.name});
    }
    // Example: ImpWOff's identity PNo sits in the key (SArea, PNo). PostgreSQL gets PRIMARY KEY
    // (SArea, PNo); SQLite gets UNIQUE (SArea, PNo) beside the rowid key.
    if (!t.primaryKey.isEmpty() && !identityKey) {
        // SQLite hands out identities only through the rowid, which must then be the key; the
        // declared key stays unique.
        const bool sqliteIdentity = backend == Backend::Sqlite && hasIdentity(t);
        parts << (sqliteIdentity ? u"UNIQUE (%1)"_s : u"PRIMARY KEY (%1)"_s)
                     .arg(t.primaryKey.join(u','));
    }
    // Table checks come after the columns and keys, then the references, in the order they were
    // added.
    parts << t.constraints;
    for (const ForeignKeyDef& fk : t.foreignKeys)
        parts << foreignKeySql(fk);
    return u"CREATE TABLE %1 (\n  %2\n)"_s.arg(name, parts.join(u",\n  "_s));
}

// The statements name the definition's table, not a temporary name, so upgrade runs them only
// after the rebuilt table has its final name.
QStringList indexStatements(Backend backend, const TableDef& t)
{
    QStringList out;
    for (const IndexDef& ix : t.indexes) {
        QStringList columns = ix.columns;
        // A caseless index is built on the search key expression, so a search that compares that
        // expression can use the index.
        if (ix.caseless) {
            for (QString& c : columns)
                c = SqlDialect::searchKey(backend, c);
        }
        QString sql = u"CREATE %1INDEX %2 ON %3 (%4)"_s.arg(ix.unique ? u"UNIQUE "_s : QString(),
                                                            ix.name, t.name, columns.join(u','));
        if (!ix.where.isEmpty())
            sql += u" WHERE "_s + ix.where;
        out << sql;
    }
    return out;
}

// Writes the text only when the caller asked for it, and returns false so a caller can write
// "return fail(...)".
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The message carries the failing statement after the driver's error, so a failed create or
// upgrade shows which statement broke.
bool exec(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.exec(sql))
        return true;
    return fail(error, q.lastError().text() + u"\n"_s + sql);
}

// Compared without case, because PostgreSQL lists unquoted names folded to lower case.
bool tableExists(Connection& con, const QString& name)
{
    return con.database().tables().contains(name, Qt::CaseInsensitive);
}

// A table that does not exist gives an empty record, so this returns an empty list.
QStringList columnNames(Connection& con, const QString& table)
{
    // The PostgreSQL driver looks the name up as given, and the catalogue holds it folded.
    const QSqlRecord record = con.database().record(con.isPostgres() ? table.toLower() : table);
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

/// Sets the identifier keys of every book whose stored keys do not match its ISBN and bar code
/// (all of them, on a database from before the keys).
bool fillBookKeys(Connection& con, QString* error)
{
    QSqlQuery read(con.database());
    read.setForwardOnly(true);
    if (!exec(read,
              u"SELECT BookNo, ISBN, BarCode, %1, %2 FROM Book"_s.arg(
                  BookIdentifier::IsbnKeyColumn, BookIdentifier::BarCodeKeyColumn),
              error))
        return false;
    // Holds one stale book: its number and the two keys it should have.
    struct Keys
    {
        QVariant bookNo, isbn, barCode;
    };
    QList<Keys> stale;
    while (read.next()) {
        const QVariant isbn = BookIdentifier::keyValue(read.value(1));
        const QVariant barCode = BookIdentifier::keyValue(read.value(2));
        if (isbn.toString() != read.value(3).toString() ||
            barCode.toString() != read.value(4).toString())
            stale.append({read.value(0), isbn, barCode});
    }
    // The read query is finished before the writes begin, so no result set is open on the
    // connection while rows are updated.
    read.finish();
    QSqlQuery write(con.database());
    // Prepared once and bound again for each book; the first failure stops the loop, and the books
    // written before it stay written.
    if (!write.prepare(u"UPDATE Book SET %1 = ?, %2 = ? WHERE BookNo = ?"_s.arg(
            BookIdentifier::IsbnKeyColumn, BookIdentifier::BarCodeKeyColumn)))
        return fail(error, write.lastError().text());
    for (const Keys& k : std::as_const(stale)) {
        write.addBindValue(k.isbn);
        write.addBindValue(k.barCode);
        write.addBindValue(k.bookNo);
        if (!write.exec())
            return fail(error, write.lastError().text());
    }
    return true;
}

} // namespace

// A display label for a column name, matched without case; a name not in the table comes back as
// it was given.
QString columnLabel(const QString& column)
{
    // clang-format off
    static const char* const labels[][2] = {
        {"ClsNo", "科目編號"},   {"VNo", "供應商編號"},  {"CustNo", "客戶編號"}, {"BookNo", "書籍編號"},
        {"FNo", "船務商編號"},   {"ORI_CR", "幣別"},     {"UsCode", "使用者代號"}, {"SArea", "公司編號"},
        {"PNo", "單據編號"},     {"QTY", "數量"},        {"Price", "單價"},       {"Disc", "折扣"},
        {"rate", "匯率"},        {"Amount", "金額"},
    };
    // clang-format on
    for (const auto& label : labels) {
        if (column.compare(QLatin1String(label[0]), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(label[1]);
    }
    return column;
}

// The version create stamps and upgrade moves to. A database holding a lower number is rebuilt by
// upgrade; one holding a higher number is refused.
int version()
{
    return 7;
}

// Built on first use and kept for the program's life, so the pointers that table() and
// TableDef::column return stay valid.
const QList<TableDef>& tables()
{
    static const QList<TableDef> all = buildTables();
    return all;
}

// A case-insensitive linear search, returning nullptr when no table has the name.
const TableDef* table(const QString& name)
{
    for (const TableDef& t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Built once on first use, in the reader-after-source order that buildViews keeps.
const QList<ViewDef>& views()
{
    static const QList<ViewDef> all = buildViews();
    return all;
}

// Several kinds share a privilege position, and the counter has -1. The stock sign is 1 for
// receipts and sales returns, -1 for shipments and purchase returns, and 0 otherwise. Only the
// head-office inquiry is not numbered per branch.
const QList<DocKindDef>& docKinds()
{
    using K = DocKindCode;
    using P = PartySide;
    using F = DocFamily;
    namespace L = LogItems;
    const QString fromNetwork = u"不可修改網路傳來單據"_s;
    // kind, header, lines, partner column, numbered per branch, side, datasets (header, lines,
    // totals), privilege position, log item, menu item, print form, stock sign, family, network
    // copies (source column, refusal)
    // clang-format off
    static const QList<DocKindDef> kinds = {
        {kindNumber(K::StockAdjustment), u"BRStock"_s, {}, {}, true, P::None,
         u"BRStockDS"_s, {}, {},
         11, L::StockAdjustment, u"BRStockItem"_s, 0, 0, F::Adjustment, {}},
        {kindNumber(K::Quote), u"Quote"_s, u"QuoteDetail"_s, u"CustNo"_s, true, P::Customer,
         u"QuoteDS"_s, u"QuoteDDS"_s, u"QuoteTDS"_s,
         7, L::Quotations, u"QuoteItem"_s, 1, 0, F::Trade, {}},
        {kindNumber(K::Purchase), u"BuyM"_s, u"BuyDetail"_s, u"VNO"_s, true, P::Supplier,
         u"BuyDS"_s, u"BuyDDS"_s, u"BuyTDS"_s,
         13, L::Purchases, u"BuyItem"_s, 3, 0, F::Trade, {}},
        {kindNumber(K::Shipment), u"ExportM"_s, u"ExpDetail"_s, u"CustNo"_s, true, P::Customer,
         u"ExportDS"_s, u"ExportDDS"_s, u"ExportTDS"_s,
         10, L::Shipments, u"ExportItem"_s, 6, -1, F::Trade, {}},
        {kindNumber(K::Receipt), u"ImportM"_s, u"ImpDetail"_s, u"VNo"_s, true, P::Supplier,
         u"ImportDS"_s, u"ImportDDS"_s, u"ImportTDS"_s,
         9, L::Receipts, u"ImportItem"_s, 4, 1, F::Trade,
         {u"SExpNo"_s, fromNetwork}},
        {kindNumber(K::SalesReturn), u"ExpRet"_s, u"ERDetail"_s, u"CustNo"_s, true, P::Customer,
         u"ExpRetDS"_s, u"ExpRetDDS"_s, u"ExpRetTDS"_s,
         10, L::SalesReturns, u"ExpRetItem"_s, 7, 1, F::Trade,
         {u"SIRNo"_s, fromNetwork}},
        {kindNumber(K::PurchaseReturn), u"ImpRet"_s, u"IRDetail"_s, u"VNo"_s, true, P::Supplier,
         u"ImpRetDS"_s, u"ImpRetDDS"_s, u"ImpRetTDS"_s,
         9, L::PurchaseReturns, u"ImpRetItem"_s, 5, -1, F::Trade, {}},
        {kindNumber(K::Order), u"OrderM"_s, u"OrdDetail"_s, u"CustNo"_s, true, P::Customer,
         u"OrderDS"_s, u"OrderDDS"_s, u"OrderTDS"_s,
         8, L::Orders, u"OrderItem"_s, 2, 0, F::Trade,
         {u"SOrdNo"_s, u"不可修改網路傳來客戶訂單"_s}},
        {kindNumber(K::PayablesWriteOff), u"ImpWOff"_s, u"IWODetail"_s, u"VNo"_s, true,
         P::Supplier, u"IWOffDS"_s, u"IWOffDDS"_s, u"IWOffTDS"_s,
         9, L::PayablesWriteOff, u"IWOFFItem"_s, 0, 0, F::WriteOff, {}},
        {kindNumber(K::ReceivablesWriteOff), u"ExpWOff"_s, u"EWODetail"_s, u"CustNo"_s, true,
         P::Customer, u"EWOffDS"_s, u"EWOffDDS"_s, u"EWOffTDS"_s,
         10, L::ReceivablesWriteOff, u"EWoffItem"_s, 0, 0, F::WriteOff, {}},
        {kindNumber(K::BranchInquiry), u"SubInquireM"_s, u"SubInqDetail"_s, u"CustNo"_s, true,
         P::Customer, u"SubInqMDS"_s, u"SubInqDDS"_s, {},
         6, L::Inquiries, u"InquireItem"_s, 0, 0, F::Inquiry, {}},
        {kindNumber(K::HeadOfficeInquiry), u"InquireM"_s, u"InqDetail"_s, u"CustNo"_s, false,
         P::Customer, u"InquireMDS"_s, u"InquireDDS"_s, {},
         6, L::Inquiries, u"InquireItem"_s, 0, 0, F::Inquiry, {}},
        {kindNumber(K::Counter), u"CounterM"_s, u"CountDetail"_s, {}, true, P::Customer,
         u"CounterMDS"_s, u"CountDDS"_s, u"CountTDS"_s,
         -1, L::Counter, u"CntItem"_s, 0, 0, F::Counter, {}},
    };
    // clang-format on
    return kinds;
}

// PartySide::None returns a default-constructed definition whose names are empty.
const PartyDef& party(PartySide side)
{
    static const PartyDef none;
    static const PartyDef customer{PartySide::Customer, u"Customer"_s, u"CustNo"_s, u"CustName"_s,
                                   u"CTel"_s,           u"CAddress"_s, u"CustDS"_s, u'C',
                                   u"客戶名稱"_s,       u"客戶編號"_s};
    static const PartyDef supplier{PartySide::Supplier, u"Vendor"_s,   u"VNo"_s,   u"VName"_s,
                                   u"VTel"_s,           u"VAddress"_s, u"VenDS"_s, u'V',
                                   u"供應商名稱"_s,     u"供應商號"_s};
    switch (side) {
    case PartySide::Customer:
        return customer;
    case PartySide::Supplier:
        return supplier;
    case PartySide::None:
        break;
    }
    return none;
}

// Empty dataset names are skipped, so searching for an empty name matches no kind that lacks a
// totals dataset. The first kind whose header, line or totals dataset matches wins.
const DocKindDef* docKindOfDataSet(const QString& dataSetName)
{
    for (const DocKindDef& k : docKinds()) {
        for (const QString* name : {&k.headerDataSet, &k.detailDataSet, &k.totalsDataSet}) {
            if (!name->isEmpty() && name->compare(dataSetName, Qt::CaseInsensitive) == 0)
                return &k;
        }
    }
    return nullptr;
}

// Returns nullptr for a number no kind has.
const DocKindDef* docKind(int kind)
{
    for (const DocKindDef& k : docKinds()) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

// Dereferences the lookup without checking it, so a code missing from docKinds() would dereference
// null.
const DocKindDef& docKind(DocKindCode kind)
{
    // The table holds a row for every code.
    return *docKind(kindNumber(kind));
}

// 1 to 10 ASCII letters or digits. The code is concatenated into column names and DDL text, so no
// other character reaches that SQL.
bool isValidBranchCode(const QString& code)
{
    static const QRegularExpression pattern(u"^[A-Za-z0-9]{1,10}$"_s);
    return pattern.match(code).hasMatch();
}

// Worked example: code "B1" gives StockB1 and SStockB1, integers defaulting to 0, and LocB1, text
// of 10. The assertion fires in debug builds only.
QList<ColumnDef> branchBookColumns(const QString& code)
{
    Q_ASSERT(isValidBranchCode(code));
    return {integer(u"Stock"_s + code, u"0"_s), integer(u"SStock"_s + code, u"0"_s),
            text(u"Loc"_s + code, 10)};
}

// Worked example: the Boolean MKind gives "MKind SMALLINT NOT NULL DEFAULT 0 CHECK (MKind IN
// (0,1))". A text key such as VNo on PostgreSQL gives "VNo VARCHAR(10) NOT NULL CHECK (VNo <>
// '')".
QString columnSql(Backend backend, const TableDef& table, const ColumnDef& c)
{
    QString sql = c.name + u' ' + typeSql(backend, c);
    // An identity returns here, before NOT NULL, the default and every check are added.
    if (c.type == ColType::Identity) {
        // SQLite hands out identities only through its rowid alias.
        if (backend == Backend::Sqlite)
            return sql + u" PRIMARY KEY AUTOINCREMENT"_s;
        // On PostgreSQL an identity inside a composite key gets no PRIMARY KEY here;
        // createTableSql declares the whole key at table level.
        const bool soleKey = table.primaryKey.size() == 1 &&
                             table.primaryKey.first().compare(c.name, Qt::CaseInsensitive) == 0;
        return sql + (soleKey ? u" PRIMARY KEY"_s : QString());
    }
    if (c.notNull)
        sql += u" NOT NULL"_s;
    if (!c.defaultValue.isEmpty())
        sql += u" DEFAULT "_s + c.defaultValue;
    QStringList checks;
    if (backend == Backend::Sqlite) {
        const QString check = sqliteCheck(c);
        if (!check.isEmpty())
            checks << check;
    }
    // Both backends get the 0/1 check, since both store a boolean as SMALLINT.
    if (c.type == ColType::Boolean)
        checks << u"%1 IN (0,1)"_s.arg(c.name);
    // A key typed by a user must say something: an empty number is a missing one.
    if (c.type == ColType::Text && table.primaryKey.contains(c.name))
        checks << u"%1 <> ''"_s.arg(c.name);
    for (const QString& check : checks)
        sql += u" CHECK (%1)"_s.arg(check);
    return sql;
}

// Each table is followed by its indexes, then all views follow, then the version row, so a view
// never runs before the tables it reads.
QStringList createStatements(Backend backend, const QStringList& branchCodes)
{
    QStringList out;
    for (const TableDef& t : tables()) {
        out << createTableSql(backend, t, t.name, branchCodes);
        out << indexStatements(backend, t);
    }
    for (const ViewDef& v : views())
        out << u"CREATE VIEW %1 AS\n%2"_s.arg(v.name, v.select);
    out << u"INSERT INTO SchemaInfo (Version) VALUES (%1)"_s.arg(version());
    return out;
}

// A database counts as having a schema exactly when SchemaInfo exists.
bool exists(Connection& connection)
{
    return tableExists(connection, u"SchemaInfo"_s);
}

// Returns 0 when SchemaInfo is missing or cannot be read, the same value upgrade treats as no
// schema.
int storedVersion(Connection& connection)
{
    if (!exists(connection))
        return 0;
    QSqlQuery q(connection.database());
    if (!q.exec(u"SELECT MAX(Version) FROM SchemaInfo"_s) || !q.next())
        return 0;
    return q.value(0).toInt();
}

// Branch codes are checked before anything is opened or written. A database that already has
// SchemaInfo is refused. Statements run in createStatements order and stop at the first failure,
// whose SQL comes back in error.
bool create(Connection& connection, const QStringList& branchCodes, QString* error)
{
    for (const QString& code : branchCodes) {
        if (!isValidBranchCode(code))
            return fail(error, u"invalid branch code: %1"_s.arg(code));
    }
    if (!connection.open())
        return fail(error, connection.lastErrorText());
    if (exists(connection))
        return fail(error, u"the database already holds a schema"_s);
    QSqlQuery q(connection.database());
    for (const QString& sql : createStatements(connection.backend(), branchCodes)) {
        if (!exec(q, sql, error))
            return false;
    }
    return true;
}

// Reports missing tables, columns and views only: column types, extra columns and the per-branch
// Book columns are not compared. A missing table's columns are not listed separately.
QStringList missingObjects(Connection& connection)
{
    QStringList missing;
    const QStringList presentTables = connection.database().tables(QSql::Tables);
    for (const TableDef& t : tables()) {
        if (!presentTables.contains(t.name, Qt::CaseInsensitive)) {
            missing << u"table %1"_s.arg(t.name);
            continue;
        }
        const QStringList columns = columnNames(connection, t.name);
        for (const ColumnDef& c : t.columns) {
            if (!columns.contains(c.name, Qt::CaseInsensitive))
                missing << u"column %1.%2"_s.arg(t.name, c.name);
        }
    }
    const QStringList presentViews = connection.database().tables(QSql::Views);
    for (const ViewDef& v : views()) {
        if (!presentViews.contains(v.name, Qt::CaseInsensitive))
            missing << u"view %1"_s.arg(v.name);
    }
    return missing;
}

// Worked example: Book columns StockB1, SStockB1 and LocB1 give the code B1. A Stock column
// without both partners, or with an invalid code, is skipped.
QStringList branchCodesInDatabase(Connection& connection)
{
    const QStringList columns = columnNames(connection, u"Book"_s);
    const auto has = [&](const QString& name) {
        return columns.contains(name, Qt::CaseInsensitive);
    };
    // PostgreSQL folds column names to lower case: take the code's spelling from Vendor.
    QStringList vendorCodes;
    QSqlQuery q(connection.database());
    // If this query fails, no vendor spellings are known, and the codes come only from the column
    // names.
    if (q.exec(u"SELECT VNo FROM Vendor WHERE Alliance = 1 ORDER BY VNo"_s)) {
        while (q.next())
            vendorCodes << q.value(0).toString();
    }
    QStringList codes;
    for (const QString& column : columns) {
        if (!column.startsWith(u"Stock"_s, Qt::CaseInsensitive))
            continue;
        QString code = column.mid(5);
        if (!isValidBranchCode(code) || !has(u"SStock"_s + code) || !has(u"Loc"_s + code))
            continue;
        // Replaces a folded code such as "b1" with the branch supplier's own spelling, for example
        // "B1".
        for (const QString& v : vendorCodes) {
            if (v.compare(code, Qt::CaseInsensitive) == 0)
                code = v;
        }
        // On PostgreSQL an all-lower-case code with no matching branch supplier is turned to upper
        // case.
        if (code == code.toLower() && connection.isPostgres())
            code = code.toUpper();
        codes << code;
    }
    return codes;
}

// Idempotent: running it again for the same code writes nothing. *changed reports whether a
// supplier, customer or column was added.
bool addBranch(Connection& connection, const QString& code, const QString& name, bool* changed,
               QString* error)
{
    if (changed)
        *changed = false;
    if (!isValidBranchCode(code))
        return fail(error, u"invalid branch code \"%1\": 1 to 10 letters or digits"_s.arg(code));
    if (!connection.open())
        return fail(error, connection.lastErrorText());
    QSqlQuery q(connection.database());
    q.prepare(u"SELECT VNo, Alliance FROM Vendor WHERE VNo = ?"_s);
    q.addBindValue(code);
    if (!q.exec())
        return fail(error, q.lastError().text());
    // An existing supplier with this number is reused only if it is already marked as a branch
    // (Alliance = 1).
    if (q.next()) {
        if (q.value(1).toInt() != 1)
            return fail(error, u"supplier %1 exists and is not a branch"_s.arg(code));
    } else {
        // A new branch supplier gets MKind 0; its other columns take their defaults.
        q.prepare(u"INSERT INTO Vendor (VNo, VName, Alliance, MKind) VALUES (?, ?, 1, 0)"_s);
        q.addBindValue(code);
        q.addBindValue(name);
        if (!q.exec())
            return fail(error, q.lastError().text());
        if (changed)
            *changed = true;
    }
    // A branch buys from the head office as its customer; the head office is no customer of
    // itself. A customer already numbered as the branch is kept as it is.
    if (code.compare(Privileges::HeadOffice, Qt::CaseInsensitive) != 0) {
        // INSERT ... SELECT with NOT EXISTS inserts nothing when the number is already a customer,
        // so numRowsAffected below tells whether a row was added. The customer's SArea is the head
        // office.
        q.prepare(u"INSERT INTO Customer (CustNo, CustName, SArea, CLock, AllClsNo) "
                  "SELECT VNo, VName, ?, 0, 0 FROM Vendor WHERE VNo = ? AND NOT EXISTS "
                  "(SELECT 1 FROM Customer WHERE CustNo = ?)"_s);
        q.addBindValue(Privileges::HeadOffice);
        q.addBindValue(code);
        q.addBindValue(code);
        if (!q.exec())
            return fail(error, q.lastError().text());
        if (changed && q.numRowsAffected() > 0)
            *changed = true;
    }
    // Only the branch columns that Book lacks are added, so a partly completed earlier run is
    // finished here rather than failing on a duplicate column.
    const QStringList existing = columnNames(connection, u"Book"_s);
    const TableDef* book = table(u"Book"_s);
    for (const ColumnDef& c : branchBookColumns(code)) {
        if (existing.contains(c.name, Qt::CaseInsensitive))
            continue;
        // Column text comes from the Book definition, so SQLite gets the same type checks a fresh
        // create would give.
        if (!exec(q, u"ALTER TABLE Book ADD COLUMN "_s + columnSql(connection.backend(), *book, c),
                  error))
            return false;
        if (changed)
            *changed = true;
    }
    return true;
}

// *fromVersion is set as soon as the stored version is read, even when the upgrade then fails.
bool upgrade(Connection& connection, int* fromVersion, QString* error)
{
    if (!connection.open())
        return fail(error, connection.lastErrorText());
    const int from = storedVersion(connection);
    if (fromVersion)
        *fromVersion = from;
    if (from == 0)
        return fail(error, u"the database holds no schema"_s);
    if (from > version())
        return fail(error,
                    u"the database is of version %1, newer than this program's %2"_s.arg(from).arg(
                        version()));
    if (from == version())
        return true;

    const Backend backend = connection.backend();
    // Read before any rebuild, so the new Book definition keeps a column for every branch and the
    // copy step below finds a place for each.
    const QStringList branches = branchCodesInDatabase(connection);
    QSqlQuery q(connection.database());
    // A view may read an earlier one (BuyYetImpCust reads BuyYetImp): the readers go first.
    for (auto v = views().crbegin(); v != views().crend(); ++v) {
        if (!exec(q, u"DROP VIEW IF EXISTS %1"_s.arg(v->name), error))
            return false;
    }
    // Parents come before children in tables(), so every reference of a rebuilt table finds its
    // target already in its final form.
    for (const TableDef& t : tables()) {
        // A table added in this version is created fresh, with no rows to copy.
        if (!tableExists(connection, t.name)) {
            if (!exec(q, createTableSql(backend, t, t.name, branches), error))
                return false;
        } else {
            // The fresh table takes this version's definition under a temporary name. Every old
            // column must exist there, so an upgrade can add columns but never drops one. Columns
            // only the new table has take their defaults.
            const QString fresh = t.name + u"_new"_s;
            if (!exec(q, createTableSql(backend, t, fresh, branches), error))
                return false;
            const QStringList oldColumns = columnNames(connection, t.name);
            const QStringList newColumns = columnNames(connection, fresh);
            QStringList common;
            for (const QString& old : oldColumns) {
                if (!newColumns.contains(old, Qt::CaseInsensitive))
                    return fail(error,
                                u"the upgrade has no place for column %1 of %2"_s.arg(old, t.name));
                common << old;
            }
            const QString list = common.join(u',');
            // Identity values are copied as they are, so document lines and log records keep their
            // numbers.
            if (!exec(q, u"INSERT INTO %1 (%2) SELECT %2 FROM %3"_s.arg(fresh, list, t.name),
                      error))
                return false;
            // On PostgreSQL, CASCADE also drops the references other tables hold to this one.
            // Those tables follow later in tables() and are rebuilt with their references declared
            // again.
            if (!exec(q,
                      u"DROP TABLE %1%2"_s.arg(t.name, backend == Backend::Postgres ? u" CASCADE"_s
                                                                                    : QString()),
                      error))
                return false;
            if (!exec(q, u"ALTER TABLE %1 RENAME TO %2"_s.arg(fresh, t.name), error))
                return false;
            if (backend == Backend::Postgres) {
                // Keep the key's index name free for the next rebuild.
                if (!exec(q,
                          u"ALTER INDEX IF EXISTS %1_pkey RENAME TO %2_pkey"_s.arg(
                              fresh.toLower(), t.name.toLower()),
                          error))
                    return false;
                for (const ColumnDef& c : t.columns) {
                    if (c.type != ColType::Identity)
                        continue;
                    // Copied rows kept their numbers: the next one must follow them.
                    if (!exec(q,
                              u"SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                              "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)"_s.arg(
                                  t.name.toLower(), c.name.toLower()),
                              error))
                        return false;
                }
            }
        }
        // The old indexes went with the dropped table, so recreating them under their fixed names
        // does not clash.
        for (const QString& sql : indexStatements(backend, t)) {
            if (!exec(q, sql, error))
                return false;
        }
    }
    // Run after every table exists, so newly added key columns are filled for all books.
    if (!fillBookKeys(connection, error))
        return false;
    // Views come back in list order, once all the tables they read exist.
    for (const ViewDef& v : views()) {
        if (!exec(q, u"CREATE VIEW %1 AS\n%2"_s.arg(v.name, v.select), error))
            return false;
    }
    // Replaces every version row with the single current one.
    if (!exec(q, u"DELETE FROM SchemaInfo"_s, error) ||
        !exec(q, u"INSERT INTO SchemaInfo (Version) VALUES (%1)"_s.arg(version()), error))
        return false;
    if (backend == Backend::Sqlite) {
        if (!exec(q, u"PRAGMA foreign_key_check"_s, error))
            return false;
        if (q.next())
            return fail(error,
                        u"table %1 row %2 refers to a missing row of %3"_s.arg(
                            q.value(0).toString(), q.value(1).toString(), q.value(2).toString()));
    }
    return true;
}

} // namespace Schema

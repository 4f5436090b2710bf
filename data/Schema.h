#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "data/DbConfig.h"

class Connection;

enum class ColType { Text, LongText, Decimal, Integer, SmallInt, Identity, DateTime, Boolean };

struct ColumnDef
{
    QString name;
    ColType type = ColType::Text;
    int size = 0;  ///< characters of a Text, digits of a Decimal
    int scale = 0; ///< digits after the point of a Decimal
    bool notNull = false;
    QString defaultValue; ///< an SQL literal valid on both backends
};

struct IndexDef
{
    QString name;
    QStringList columns; ///< a column may carry " DESC"
    bool unique = false;
    QString where; ///< partial index condition, portable SQL
    /// Each column is indexed as searches compare it (SqlDialect::searchKey), so that a search
    /// ignoring letter case, by whole text or by prefix, uses the index.
    bool caseless = false;
};

/// What a reference does when the referenced row changes its number or is deleted.
enum class RefAction { Refuse, Cascade };

/**
 * @brief A reference to another table's key.
 *
 * A NULL in the referencing columns points at nothing and is allowed: an optional partner is
 * stored as NULL, never as an empty text.
 */
struct ForeignKeyDef
{
    QStringList columns;
    QString refTable;
    QStringList refColumns;
    RefAction onUpdate = RefAction::Cascade;
    RefAction onDelete = RefAction::Refuse;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<IndexDef> indexes;
    QStringList constraints; ///< extra table constraints, portable SQL (uniques, checks)
    QList<ForeignKeyDef> foreignKeys;

    const ColumnDef* column(const QString& name) const;
};

struct ViewDef
{
    QString name;
    QString select; ///< portable SQL
};

/**
 * The document kinds by the code stored in `DocKind` columns, numbering counters and the change
 * log, and passed to the procedures; the values never change.
 */
enum class DocKindCode : int {
    StockAdjustment = 0,
    Quote = 1,
    Purchase = 2,
    Shipment = 3,
    Receipt = 4,
    SalesReturn = 5,
    PurchaseReturn = 6,
    Order = 7,
    PayablesWriteOff = 8,
    ReceivablesWriteOff = 9,
    BranchInquiry = 10,
    HeadOfficeInquiry = 11,
    Counter = 12,
};

/// The stored number of a kind.
constexpr int kindNumber(DocKindCode code)
{
    return static_cast<int>(code);
}

/// Whose documents a kind keeps: its partner is a customer or a supplier (or nobody).
enum class PartySide { None, Customer, Supplier };

/**
 * @brief Where one side of trade keeps its partners and how they are shown, in one row.
 *
 * Windows, the data module, the reports and the queries read the table, key, columns, dataset and
 * captions of a side here instead of choosing between customer and supplier themselves.
 */
struct PartyDef
{
    PartySide side = PartySide::None;
    QString table;         ///< Customer | Vendor
    QString key;           ///< CustNo | VNo
    QString nameField;     ///< CustName | VName
    QString telField;      ///< CTel | VTel
    QString addressField;  ///< CAddress | VAddress
    QString dataSet;       ///< CustDS | VenDS: the shared dataset following a header's partner
    QChar priceSide;       ///< 'C' | 'V': whose discounts price a book line
    QString nameCaption;   ///< 客戶名稱 | 供應商名稱
    QString numberCaption; ///< 客戶編號 | 供應商號
};

/**
 * Which family of windows and rules a kind belongs to: the seven trade documents share their
 * window class, priced book lines and the line check; write-offs and head-office inquiries are
 * made elsewhere and never started in their windows; the counter and the stock adjustment keep
 * rules of their own.
 */
enum class DocFamily { Adjustment, Trade, WriteOff, Inquiry, Counter };

/**
 * @brief Everything the program knows about one document kind (`DocKind`), in one row.
 *
 * Tables and numbering serve the procedures; datasets, side, privilege position, change-log item,
 * menu item, print form and stock sign serve the data module, the windows and the reports. Every
 * place that needs a fact of a kind reads it here instead of keeping its own list.
 */
struct DocKindDef
{
    int kind = -1;
    QString header;
    QString detail;                ///< empty for stock adjustments
    QString partner;               ///< partner column of the header, empty when there is none
    bool numberedPerBranch = true; ///< false: `PNo` is unique on its own (head-office inquiries)
    PartySide party = PartySide::None;
    QString headerDataSet; ///< the shared dataset of TMainDM holding the headers
    QString detailDataSet; ///< ... the lines of the current header, empty when none
    QString totalsDataSet; ///< ... the totals of the current header, empty when none
    int privIndex = -1;    ///< position of the module's character in the privilege string
    QString logItem;       ///< the window's caption and change-log item
    QString menuItem;      ///< object name of the main window's menu item opening the window
    int printKind = 0;     ///< the standard form of the document (PrintKind), 0 when none
    int stockSign = 0;     ///< +1 completing brings books in, -1 takes them out, 0 stock stays
    DocFamily family = DocFamily::Trade;
    /// Headers received over the network: the column naming the sender's document (empty when
    /// the kind never arrives that way) and the message refusing a change of such a header, which
    /// keeps everything but its completion.
    struct NetworkCopy
    {
        QString sourceColumn;
        QString refusal;
    } network;

    bool is(DocKindCode code) const { return kind == kindNumber(code); }

    /// Headers come from elsewhere (a transfer, the database): a window never starts a new one.
    bool madeElsewhere() const
    {
        return family == DocFamily::WriteOff || (family == DocFamily::Inquiry && !numberedPerBranch);
    }
};
/**
 * @brief The one definition of the database, from which both backends' statements are made.
 *
 * Identifiers are written unquoted, so PostgreSQL folds them to lower case; clients look columns
 * up ignoring case. Booleans are small integers holding 0 or 1 on both backends, so conditions
 * such as `Alliance=1` read the same everywhere. SQLite does not enforce types or text sizes by
 * itself: every sized text column carries a length check, every number column a type and range
 * check, every date-time column a check that it holds a date.
 *
 * Amounts are NUMERIC: exact on PostgreSQL; on SQLite they are doubles, and the connection's
 * `round()` is replaced by a decimal one (SqlDialect::installSqliteFunctions) so that
 * `Round(UnSum*rate,0)` gives the same whole dollars on both backends.
 */
namespace Schema {

/// The version a database created now carries (table SchemaInfo).
int version();

const QList<TableDef>& tables();
const TableDef* table(const QString& name);
const QList<ViewDef>& views();

/// Every document kind, by kind code.
const QList<DocKindDef>& docKinds();
/// The row of a document kind, or null for an unknown kind (a number read from a row or given to
/// a procedure).
const DocKindDef* docKind(int kind);
const DocKindDef& docKind(DocKindCode kind);
/// The row of a side of trade; both rows are empty for PartySide::None.
const PartyDef& party(PartySide side);

/// The name a message gives a column the user fills in; the column's own name otherwise.
QString columnLabel(const QString& column);

/// The kind whose header, line or totals dataset has this name (ignoring case), or null.
const DocKindDef* docKindOfDataSet(const QString& dataSetName);

/// A branch code may enter column names only when it passes this test.
bool isValidBranchCode(const QString& code);
/// `Stock`, `SStock` and `Loc` followed by the code.
QList<ColumnDef> branchBookColumns(const QString& code);

QString columnSql(Backend backend, const TableDef& table, const ColumnDef& column);
/// CREATE TABLE, indexes and views for a fresh database holding the given branches' columns.
QStringList createStatements(Backend backend, const QStringList& branchCodes);

/// Creates the whole schema inside the caller's transaction; false with a readable error when
/// anything fails or the database already holds the schema.
bool create(Connection& connection, const QStringList& branchCodes, QString* error);
bool exists(Connection& connection);

/// The version stored in the database, 0 when it holds no schema.
int storedVersion(Connection& connection);

/// The tables, columns and views of the current definition that the database lacks, one line each
/// ("table Quote", "column Book.ISBNKey", "view SumQuoteDetail"); empty when it has them all.
QStringList missingObjects(Connection& connection);

/// The branch codes whose three `Book` columns exist.
QStringList branchCodesInDatabase(Connection& connection);

/**
 * Moves an older database to the current version inside the caller's transaction, keeping every
 * row: each table is rebuilt from the current definition and its rows copied over. Rows that
 * break a rule of the new definition make the upgrade fail with the database's error. On SQLite
 * the caller turns foreign keys off before its transaction (they cannot change inside one); the
 * upgrade checks every reference itself before it returns. *fromVersion receives the old version.
 */
bool upgrade(Connection& connection, int* fromVersion, QString* error);

/**
 * Adds a branch inside the caller's transaction: its `Vendor` row (`Alliance` = 1), its
 * `Customer` row (the branch buys from the head office as a customer; none for the head office
 * itself) and its three `Book` columns. Whatever already exists is kept, so a second run changes
 * nothing and a run on an older database adds only what it lacks. *changed tells whether anything
 * was added.
 */
bool addBranch(Connection& connection, const QString& code, const QString& name, bool* changed,
               QString* error);

} // namespace Schema

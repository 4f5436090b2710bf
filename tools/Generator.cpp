/*
 * Fills an empty database with a large, reproducible trade history whose size follows
 * Options::scale and whose content follows Options::seed. Filler first plans every document and
 * line in memory, so that each book's stock at each branch is known before any Book row is
 * written. It then writes master data, books, each document kind, stock postings and number
 * counters through Batch, which sends multi-row INSERTs, and Load, which commits every 250,000
 * rows. Tables are created without their secondary indexes, views and, on PostgreSQL, foreign
 * keys; finishSchema adds these after the load, restores the normal settings and analyses. Values
 * come from splitmix64 through Rng, drawn in sequence while planning, and through hashOf,
 * recomputed per row on demand.
 */
#include "tools/Generator.h"
#include "tools/StandingData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <limits>
#include <vector>

#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

#include "data/BookIdentifier.h"
#include "data/Connection.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace {

using K = DocKindCode;

// Branches are C0 to C9. books() passes s[0] to s[9] one by one, so changing this count means
// changing that row as well.
constexpr int BranchCount = 10;
// Day indexes run from 0 to 1825 and select entries of m_dates.
constexpr int Days = 1826; // five years
const QDate FirstDay(2021, 12, 1);

/// splitmix64: small, fast, and the same on every compiler and library.
quint64 mix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

class Rng
{
public:
    // The state starts at the mixed seed. Each next() adds the fixed increment and mixes the
    // result, which is the splitmix64 sequence.
    explicit Rng(quint64 seed) : m_state(mix(seed)) {}
    quint64 next()
    {
        m_state += 0x9E3779B97F4A7C15ULL;
        return mix(m_state);
    }
    /// 0 .. n-1
    qint64 below(qint64 n) { return n <= 1 ? 0 : qint64(next() % quint64(n)); }
    // True with the given percentage. For example, 97 succeeds when below(100) returns 0 to 96.
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

/// A value that depends only on the seed, a table's tag and a row: book attributes are computed
/// where they are needed instead of being kept for a million rows.
quint64 hashOf(quint64 seed, quint64 tag, quint64 row)
{
    // The tag keeps tables apart: 1 branches, 2 suppliers, 3 users, 4 customers, 5 prices, 6
    // titles, 7 authors, 8 publishers, 9 book rows, 10 ISBN forms. The same book index therefore
    // gets independent values in each table.
    return mix(mix(seed ^ (tag * 0x632BE59BD9B4E019ULL)) ^ row);
}

// Picks an entry by h modulo the list's size. Callers shift h between picks (h, h >> 16, …) so
// that the choices in one row differ.
template <std::size_t N> QString pick(const char* const (&list)[N], quint64 h)
{
    return QString::fromUtf8(list[h % N]);
}

const char* const Surnames[] = {"陳", "林", "黃", "張", "李", "王", "吳", "劉", "蔡", "楊",
                                "許", "鄭", "謝", "郭", "洪", "曾", "邱", "廖", "賴", "周",
                                "徐", "蘇", "葉", "莊", "呂", "江", "何", "蕭", "羅", "高"};
const char* const Given[] = {"志明", "雅婷", "家豪", "淑芬", "俊傑", "美玲", "建宏",
                             "怡君", "冠宇", "佳穎", "宗翰", "欣怡", "承恩", "文雄",
                             "秀英", "子涵", "柏翰", "詠晴", "明哲", "靜宜"};
const char* const TitleHead[] = {
    "春天的", "山中", "城市", "海上",   "夜行", "遙遠的", "古典", "現代",     "寂靜的", "風中的",
    "島嶼",   "東方", "青春", "時間的", "夢裡", "無聲的", "森林", "星空下的", "河畔",   "老街"};
const char* const TitleTail[] = {"故事",   "旅人", "散文", "小說",  "歷史", "地圖", "筆記",
                                 "花園",   "手記", "研究", "導論",  "入門", "日記", "對話",
                                 "回憶錄", "畫冊", "百科", "詩集",  "評論", "札記", "圖鑑",
                                 "講義",   "年代", "書信", "工作室"};
const char* const Publishers[] = {"青禾出版社",
                                  "海灣文化",
                                  "北辰書業",
                                  "遠流書房",
                                  "晨星文庫",
                                  "大雅出版",
                                  "南山書局",
                                  "立新文化",
                                  "光華圖書",
                                  "文心出版社",
                                  "Harbor Academic Press",
                                  "Pacific Rim Books"};
const char* const Cities[] = {"台北市", "新北市", "桃園市", "台中市", "台南市", "高雄市",
                              "新竹市", "基隆市", "嘉義市", "宜蘭縣", "花蓮縣", "屏東縣"};
const char* const Roads[] = {"中正路", "民生路", "中山路",   "和平東路", "復興北路",
                             "建國路", "光復路", "忠孝東路", "信義路",   "成功路"};
const char* const CustomerKinds[] = {"書店",       "圖書館",           "國民小學", "高級中學",
                                     "大學圖書館", "文化事業有限公司", "補習班",   "書坊"};
const char* const SupplierKinds[] = {"出版社", "文化事業有限公司", "書業股份有限公司", "圖書公司",
                                     "出版有限公司"};
// Each subject gives ClassesPerSubject classes, LIT1 to LIT5 and so on: 12 × 5 = 60 classes in
// all.
const char* const Subjects[][3] = {
    {"LIT", "Literature", "文學"},   {"HIS", "History", "歷史"},
    {"SCI", "Science", "自然科學"},  {"LAN", "Languages", "語言學習"},
    {"ART", "Art", "藝術設計"},      {"CHI", "Children", "兒童讀物"},
    {"BUS", "Business", "商業管理"}, {"COM", "Computing", "電腦資訊"},
    {"PHI", "Philosophy", "哲學"},   {"TRA", "Travel", "旅遊"},
    {"COO", "Cooking", "飲食"},      {"MED", "Medicine", "醫學保健"}};
constexpr int SubjectCount = int(sizeof(Subjects) / sizeof(Subjects[0]));
constexpr int ClassesPerSubject = 5;

struct Rate
{
    const char* code;
    double rate;
};
// Index 0 is NT. addLines prices every foreign line in index 1 (US), so this order must stay.
const Rate Rates[] = {{"NT", 1},     {"US", 31.5},  {"GBP", 41.32}, {"EUR", 34.2},
                      {"JPY", 0.21}, {"HKD", 4.05}, {"RMB", 4.4}};

// Appends the EAN-13 check digit computed for a 12-digit string.
QString withCheckDigit(const QString& twelve)
{
    return twelve + QChar(u'0' + BookIdentifier::ean13Check(twelve));
}

/// One document, compact: two million lines are held until the books' stock is known.
struct Doc
{
    // A Doc made with Doc d{} keeps the zero kind, which the Plans comment calls a stock
    // adjustment; planDocuments' opening counts rely on this.
    DocKindCode kind;
    // An index into m_branches.
    int branch;
    // Numbered per kind and branch from 1, except head-office inquiries, which are numbered across
    // all branches.
    int pno;
    // A day index into m_dates.
    int day;
    // A customer or supplier index, chosen by the kind's partner column. For stock adjustments it
    // is 0, or OpeningCount for an opening count.
    int partner;
    // firstLine and lineCount pick a slice of m_lines.
    int firstLine;
    int lineCount;
    bool complete;
};

/// The partner of a stock adjustment that brings a book's stock up to what its trade needs.
constexpr int OpeningCount = 1;

struct Line
{
    // The book index; 0 is the book every history document starts with.
    int book;
    int qty;
    // In the cents of the line's currency.
    int priceCents;
    // Runs from 60 to 100 in steps of 5; counter sales use 90, and stock adjustments 100.
    int discPercent;
    int currency; ///< index into Rates
};

struct KindPlan
{
    DocKindCode kind;
    qint64 count; ///< at scale 1
    // qtyLow and qtyHigh are both inclusive, so a stock adjustment draws from -5 to 20.
    int qtyLow;
    int qtyHigh;
};

// About 400,000 documents at scale 1; stock adjustments (kind 0) have no lines.
const KindPlan Plans[] = {{K::Quote, 30000, 1, 20},           {K::Order, 40000, 1, 30},
                          {K::Purchase, 30000, 5, 60},        {K::Receipt, 50000, 10, 100},
                          {K::PurchaseReturn, 8000, 1, 5},    {K::Shipment, 150000, 1, 12},
                          {K::SalesReturn, 15000, 1, 3},      {K::Counter, 18000, 1, 3},
                          {K::BranchInquiry, 15000, 1, 10},   {K::HeadOfficeInquiry, 5000, 1, 10},
                          {K::StockAdjustment, 39000, -5, 20}};

int stockSign(DocKindCode kind)
{
    return Schema::docKind(kind).stockSign;
}

QString partnerColumn(DocKindCode kind)
{
    return Schema::docKind(kind).partner;
}

/// The loader: multi-row INSERTs with bound values, and a commit every so many rows.
class Load
{
public:
    // No transaction is opened here; begin must be called before any rows are written.
    Load(Connection& con) : m_con(con) {}

    // On failure the error is the driver's text followed by the statement on a second line.
    bool exec(const QString& sql)
    {
        QSqlQuery q(m_con.database());
        if (q.exec(sql))
            return true;
        m_error = q.lastError().text() + u"\n"_s + sql;
        return false;
    }

    // Counts rows since the last commit. At 250,000 it commits and at once opens a new
    // transaction, so the caller always stays inside one. A failure here ends the load with the
    // earlier batches already kept.
    bool wrote(qint64 rows)
    {
        m_sinceCommit += rows;
        if (m_sinceCommit < 250000)
            return true;
        m_sinceCommit = 0;
        return commit() && begin();
    }
    bool begin()
    {
        if (m_con.beginWrite())
            return true;
        m_error = m_con.lastErrorText();
        return false;
    }
    bool commit()
    {
        if (m_con.commit())
            return true;
        m_error = m_con.lastErrorText();
        return false;
    }

    Connection& con() { return m_con; }
    // Public, because Batch and Filler write their own errors into it.
    QString m_error;

private:
    Connection& m_con;
    qint64 m_sinceCommit = 0;
};

// Collects the values of rows for one table and sends them as one INSERT of m_perStatement rows at
// a time. The rows counted by finish's caller include every row written so far.
class Batch
{
public:
    Batch(Load& load, const QString& table, const QStringList& columns)
        : m_load(load), m_table(table), m_columns(columns), m_full(load.con().database())
    {
        // Both backends cap the bound values of one statement (SQLite at 32766).
        m_perStatement = std::max<int>(1, std::min<int>(500, 30000 / int(columns.size())));
        m_values.reserve(m_perStatement * columns.size());
    }

    template <class... T> bool row(const T&... values)
    {
        (m_values.append(QVariant(values)), ...);
        return endRow();
    }
    /// A row whose columns vary, given as a list.
    bool rowOf(const QVariantList& values)
    {
        m_values.append(values);
        return endRow();
    }

    // Rows still pending stay unwritten until this call, so every loop ends with finish() or
    // done().
    bool finish() { return m_pending == 0 || flush(); }
    qint64 rows() const { return m_rows; }

private:
    bool endRow()
    {
        ++m_rows;
        // A statement is sent as soon as a full set of rows has been collected.
        if (++m_pending == m_perStatement)
            return flush();
        return true;
    }

    QString sql(int rows) const
    {
        // For example, two columns and three rows give "INSERT INTO t (a,b) VALUES
        // (?,?),(?,?),(?,?)".
        const QString one = u"("_s + QStringList(m_columns.size(), u"?"_s).join(u',') + u')';
        return u"INSERT INTO %1 (%2) VALUES "_s.arg(m_table, m_columns.join(u',')) +
               QStringList(rows, one).join(u',');
    }

    bool flush()
    {
        // A full statement reuses m_full, which is prepared only once. The last, shorter statement
        // is prepared into a temporary query sized to the rows still pending.
        const bool full = m_pending == m_perStatement;
        QSqlQuery partial(m_load.con().database());
        QSqlQuery& q = full ? m_full : partial;
        if (!full || !m_prepared) {
            if (!q.prepare(sql(m_pending))) {
                m_load.m_error = m_table + u": "_s + q.lastError().text();
                return false;
            }
            // Only a full statement marks m_full as prepared; a partial prepare goes into the
            // temporary query.
            m_prepared = m_prepared || full;
        }
        for (int i = 0; i < m_values.size(); ++i)
            q.bindValue(i, m_values[i]);
        if (!q.exec()) {
            m_load.m_error = m_table + u": "_s + q.lastError().text();
            return false;
        }
        const int written = m_pending;
        m_values.clear();
        m_pending = 0;
        // Counting the rows may commit and begin a new transaction.
        return m_load.wrote(written);
    }

    Load& m_load;
    QString m_table;
    QStringList m_columns;
    QSqlQuery m_full;
    bool m_prepared = false;
    int m_perStatement = 1;
    int m_pending = 0;
    qint64 m_rows = 0;
    QVariantList m_values;
};

// A null value typed as a string, so the driver binds a text NULL.
const QVariant NullText{QMetaType::fromType<QString>()};

class Filler
{
public:
    Filler(Connection& con, const Generator::Options& options, QTextStream& out)
        : m_load(con), m_options(options), m_out(out), m_backend(con.backend())
    {
        // For example, scale 0.01 gives 10,000 books, 500 customers and 50 suppliers. The floors
        // of 20, 10 and 5 apply only at very small scales.
        const double s = options.scale;
        m_books = Generator::bookCount(s);
        m_customers = std::max<qint64>(10, std::llround(50000 * s));
        m_suppliers = std::max<qint64>(5, std::llround(5000 * s));
        m_classes = SubjectCount * ClassesPerSubject;
        // Every day's date value is made once here, and the rows index into this list.
        for (int d = 0; d < Days; ++d)
            m_dates << SqlDialect::dateValue(FirstDay.addDays(d));
        for (int b = 0; b < BranchCount; ++b)
            m_branches << u"C%1"_s.arg(b);
    }

    // error is dereferenced on failure, so it must not be null. Only the open transaction is
    // rolled back; batches that Load has already committed stay.
    bool run(QString* error)
    {
        m_total.start();
        const bool ok = fill();
        if (!ok) {
            if (m_load.con().inTransaction())
                m_load.con().rollback();
            *error = m_load.m_error;
        }
        return ok;
    }

private:
    // The plan is made in memory before the first transaction, because Book rows need the stock it
    // computes. The steps then follow the order in which tables refer to one another.
    bool fill()
    {
        if (!createTables())
            return false;
        planDocuments();
        if (!m_load.begin())
            return false;
        if (!step(u"Vendor"_s, [this] { return vendors(); }) ||
            !step(u"Clases"_s, [this] { return classes(); }) ||
            !step(u"ExRate"_s, [this] { return rates(); }) ||
            !step(u"UserPass"_s, [this] { return users(); }) ||
            !step(u"Customer"_s, [this] { return customers(); }) ||
            !step(u"Book"_s, [this] { return books(); }))
            return false;
        for (const KindPlan& plan : Plans) {
            const DocKindDef& def = Schema::docKind(plan.kind);
            if (!step(plan.kind == K::StockAdjustment ? def.header
                                                      : def.header + u" + "_s + def.detail,
                      [this, &plan] { return documents(plan.kind); }))
                return false;
        }
        if (!step(u"StockPost + StockPostLine"_s, [this] { return postings(); }) ||
            !step(u"PNoCounter"_s, [this] { return counters(); }) || !m_load.commit())
            return false;
        return finishSchema();
    }

    // work must add its rows to m_rows; done() does this, and it is what the progress line prints.
    template <class F> bool step(const QString& name, F work)
    {
        QElapsedTimer t;
        t.start();
        m_rows = 0;
        m_out << name << ": " << Qt::flush;
        if (!work())
            return false;
        m_out << m_rows << " rows in " << QString::number(t.elapsed() / 1000.0, 'f', 1) << " s\n"
              << Qt::flush;
        return true;
    }

    // ---- schema ---------------------------------------------------------------------------

    bool createTables()
    {
        // The connection is opened here, and a database that already holds a schema is refused.
        Connection& con = m_load.con();
        if (!con.open()) {
            m_load.m_error = con.lastErrorText();
            return false;
        }
        if (Schema::exists(con)) {
            m_load.m_error = u"the database already holds a schema: generate needs an empty one"_s;
            return false;
        }
        // On PostgreSQL the two settings apply only to this session.
        if (m_backend == Backend::Sqlite) {
            // A bulk load into a new file: no journal, no syncing, no reference checks (the rows
            // are made consistent); the normal settings come back at the end.
            for (const QString& pragma :
                 {u"PRAGMA foreign_keys=OFF"_s, u"PRAGMA journal_mode=OFF"_s,
                  u"PRAGMA synchronous=OFF"_s, u"PRAGMA cache_size=-262144"_s,
                  u"PRAGMA temp_store=MEMORY"_s}) {
                if (!m_load.exec(pragma))
                    return false;
            }
        } else if (!m_load.exec(u"SET synchronous_commit TO OFF"_s) ||
                   !m_load.exec(u"SET maintenance_work_mem TO '256MB'"_s)) {
            return false;
        }
        // Secondary indexes and views are made after the load: building an index once is much
        // faster than keeping it up to date row by row.
        if (!m_load.begin())
            return false;
        // Indexes and views are kept in m_deferred. PostgreSQL tables lose their foreign keys,
        // which are kept in m_references.
        for (QString sql : Schema::createStatements(m_backend, m_branches)) {
            if (sql.startsWith(u"CREATE INDEX"_s) || sql.startsWith(u"CREATE UNIQUE INDEX"_s) ||
                sql.startsWith(u"CREATE VIEW"_s)) {
                m_deferred << sql;
                continue;
            }
            if (m_backend == Backend::Postgres && sql.startsWith(u"CREATE TABLE"_s))
                sql = withoutReferences(sql);
            if (!m_load.exec(sql))
                return false;
        }
        return m_load.commit();
    }

    /**
     * PostgreSQL checks a reference row by row while loading, and all at once, much faster, when
     * it is added to a filled table. The references are taken out of the table's statement and
     * added after the load in their order, so they get the names the statement gives them.
     */
    QString withoutReferences(const QString& createTable)
    {
        // This relies on the layout of Schema's statements: "CREATE TABLE name (", then one column
        // or constraint per line indented by two spaces, then a closing ")" on its own line.
        const QString separator = u",\n  "_s;
        const qsizetype open = createTable.indexOf(u"(\n  "_s);
        // 12 is the length of "CREATE TABLE", so what lies between it and " (" is the table name.
        const QString table = createTable.mid(12, open - 12).trimmed();
        // The body starts after "(\n  " (4 characters) and stops before the final "\n)".
        QStringList parts =
            createTable.mid(open + 4, createTable.size() - open - 6).split(separator);
        for (qsizetype i = 0; i < parts.size();) {
            if (parts[i].startsWith(u"FOREIGN KEY"_s)) {
                // For example, "ALTER TABLE Book ADD FOREIGN KEY (…) REFERENCES …".
                m_references << u"ALTER TABLE %1 ADD %2"_s.arg(table, parts[i]);
                parts.removeAt(i);
            } else {
                ++i;
            }
        }
        return createTable.left(open + 4) + parts.join(separator) + u"\n)"_s;
    }

    bool finishSchema()
    {
        QElapsedTimer t;
        t.start();
        m_out << "references, indexes and views: " << Qt::flush;
        if (!m_load.begin())
            return false;
        // The foreign keys are added first, then the deferred indexes and views, all in one
        // transaction.
        for (const QString& sql : std::as_const(m_references) + m_deferred) {
            if (!m_load.exec(sql))
                return false;
        }
        if (!m_load.commit())
            return false;
        m_out << m_references.size() + m_deferred.size() << " in "
              << QString::number(t.elapsed() / 1000.0, 'f', 1) << " s\n";
        t.restart();
        m_out << "analyze: " << Qt::flush;
        // The settings are returned to normal before ANALYZE, so the file is left in WAL mode with
        // foreign keys on.
        if (m_backend == Backend::Sqlite) {
            for (const QString& pragma :
                 {u"PRAGMA journal_mode=WAL"_s, u"PRAGMA synchronous=NORMAL"_s,
                  u"PRAGMA foreign_keys=ON"_s, u"PRAGMA cache_size=-2000"_s, u"ANALYZE"_s}) {
                if (!m_load.exec(pragma))
                    return false;
            }
        } else if (!m_load.exec(u"ANALYZE"_s)) {
            return false;
        }
        m_out << QString::number(t.elapsed() / 1000.0, 'f', 1) << " s\n"
              << "total " << QString::number(m_total.elapsed() / 1000.0, 'f', 1) << " s\n"
              << Qt::flush;
        return true;
    }

    // ---- master data ----------------------------------------------------------------------

    QString personName(quint64 h) const { return pick(Surnames, h) + pick(Given, h >> 16); }
    // House numbers run from 1 to 300.
    QString address(quint64 h) const
    {
        return pick(Cities, h) + pick(Roads, h >> 8) + u"%1號"_s.arg(1 + (h >> 20) % 300);
    }
    // The area digit runs from 2 to 8 and the number from 20000000 to 99999998.
    QString phone(quint64 h) const
    {
        return u"0%1-%2"_s.arg(2 + h % 7).arg(20000000 + (h >> 8) % 79999999);
    }
    // A random day drawn from the whole range.
    QVariant day(quint64 h) const { return m_dates[int(h % Days)]; }

    // The ten branches are written first, with C0 named as the head office, and then the suppliers
    // S00000 onward, one in ten of them foreign. Credit terms are 30, 45, 60 or 75 days, and names
    // are cut to 40 characters.
    bool vendors()
    {
        Batch b(m_load, u"Vendor"_s,
                {u"VNo"_s, u"VName"_s, u"Contact"_s, u"VAddress"_s, u"VTel"_s, u"MKind"_s,
                 u"V_CR"_s, u"Alliance"_s, u"WDate"_s});
        for (int i = 0; i < BranchCount; ++i) {
            const quint64 h = hashOf(m_options.seed, 1, quint64(i));
            const QString name =
                i == 0 ? u"禾嶼圖書總公司"_s : u"禾嶼圖書%1分公司"_s.arg(pick(Cities, h));
            if (!b.row(m_branches[i], name, personName(h), address(h >> 3), phone(h >> 5), 0, 30, 1,
                       m_dates[0]))
                return false;
        }
        for (qint64 i = 0; i < m_suppliers; ++i) {
            const quint64 h = hashOf(m_options.seed, 2, quint64(i));
            const bool foreign = h % 10 == 0;
            const QString name = foreign ? u"%1 Press %2"_s.arg(pick(Publishers, h)).arg(i)
                                         : pick(Cities, h >> 4).left(2) + pick(Given, h >> 9) +
                                               pick(SupplierKinds, h >> 13) + QString::number(i);
            if (!b.row(Generator::supplierNo(i), name.left(40), personName(h >> 17),
                       address(h >> 21), phone(h >> 25), foreign ? 1 : 0,
                       int(30 + (h >> 33) % 4 * 15), 0, day(h >> 37)))
                return false;
        }
        return done(b);
    }

    bool classes()
    {
        Batch b(m_load, u"Clases"_s, {u"ClsNo"_s, u"ClsENm"_s, u"ClsCNm"_s});
        for (int i = 0; i < m_classes; ++i) {
            const auto& s = Subjects[i / ClassesPerSubject];
            const int n = i % ClassesPerSubject + 1;
            // For example, i = 7 is HIS3, with the names "History 3" and the Chinese subject name
            // followed by 3.
            if (!b.row(classNo(i), u"%1 %2"_s.arg(QString::fromUtf8(s[1])).arg(n),
                       u"%1%2"_s.arg(QString::fromUtf8(s[2])).arg(n)))
                return false;
        }
        return done(b);
    }

    static QString classNo(int i)
    {
        // Must produce the same numbers as classes(), because books pick classes by index through
        // this function.
        return QString::fromLatin1(Subjects[i / ClassesPerSubject][0]) +
               QString::number(i % ClassesPerSubject + 1);
    }

    bool rates()
    {
        Batch b(m_load, u"ExRate"_s, {u"ORI_CR"_s, u"rate"_s});
        for (const Rate& r : Rates) {
            if (!b.row(QString::fromLatin1(r.code), r.rate))
                return false;
        }
        return done(b);
    }

    bool users()
    {
        // An administrator, a manager per branch and a clerk at the head office; the password is
        // the code in lower case. Each hash is deliberately slow: there are few accounts, and
        // their hashes are made side by side.
        struct Account
        {
            QString code;
            QString name;
            QString area;
            QString priv;
        };
        // Twelve accounts: ADMIN, CLK0 and MGR0 to MGR9. adjustments() uses the MGR codes as
        // UsCode.
        QList<Account> accounts = {
            {u"ADMIN"_s, u"陳總經理"_s, m_branches[0], u"1FFFFF7777771727"_s},
            {u"CLK0"_s, personName(hashOf(m_options.seed, 3, BranchCount)), m_branches[0],
             u"0300N07777730710"_s}};
        for (int i = 0; i < BranchCount; ++i)
            accounts.append({u"MGR%1"_s.arg(i), personName(hashOf(m_options.seed, 3, quint64(i))),
                             m_branches[i], u"1330N07777770720"_s});
        std::vector<std::future<QString>> hashes;
        for (const Account& a : std::as_const(accounts))
            hashes.push_back(std::async(std::launch::async, PasswordHash::make, a.code.toLower()));
        Batch b(m_load, u"UserPass"_s,
                {u"UsCode"_s, u"UsName"_s, u"SArea"_s, u"UsPriv"_s, u"UsHash"_s});
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            const Account& a = accounts[i];
            if (!b.row(a.code, a.name, a.area, a.priv, hashes[size_t(i)].get()))
                return false;
        }
        return done(b);
    }

    bool customers()
    {
        Batch b(m_load, u"Customer"_s,
                {u"CustNo"_s, u"CustName"_s, u"Contact"_s, u"VIPNo"_s, u"CTel"_s, u"CAddress"_s,
                 u"SArea"_s, u"MDate"_s, u"WDate"_s});
        // Customer numbers run from K000000. Every fifth customer has a VIP number, for example i
        // = 5 gives "VIP00000005", and the others get a text NULL.
        for (qint64 i = 0; i < m_customers; ++i) {
            const quint64 h = hashOf(m_options.seed, 4, quint64(i));
            const QString name = pick(Cities, h).left(2) + pick(TitleHead, h >> 5).left(2) +
                                 pick(CustomerKinds, h >> 11) + QString::number(i);
            const QVariant vip =
                i % 5 == 0 ? QVariant(u"VIP%1"_s.arg(i, 8, 10, QLatin1Char('0'))) : NullText;
            if (!b.row(Generator::customerNo(i), name, personName(h >> 15), vip, phone(h >> 21),
                       address(h >> 27), m_branches[int((h >> 35) % BranchCount)], day(h >> 39),
                       day(h >> 41)))
                return false;
        }
        // Walk-in customers at the counter, as every database has them.
        return done(b) && StandingData::addGuest(m_load.con(), &m_load.m_error);
    }

    // ---- books ----------------------------------------------------------------------------

    int priceCents(qint64 book) const
    {
        // NT dollars from 100 to 990 in steps of 10, returned in cents: 10,000 to 99,000.
        return int(100 + hashOf(m_options.seed, 5, quint64(book)) % 90 * 10) * 100;
    }
    QString bookName(qint64 i) const
    {
        const quint64 h = hashOf(m_options.seed, 6, quint64(i));
        QString name = pick(TitleHead, h) + pick(TitleTail, h >> 8);
        // Half the titles get a volume number from 1 to 12.
        if ((h >> 16) & 1)
            name += u" 第%1卷"_s.arg(1 + (h >> 17) % 12);
        return name;
    }
    QString author(qint64 i) const { return personName(hashOf(m_options.seed, 7, quint64(i))); }
    QString publisher(qint64 i) const
    {
        return pick(Publishers, hashOf(m_options.seed, 8, quint64(i)));
    }
    /// The ISBN as staff typed it: the bar code's number, or for older stock its ISBN-10, plain
    /// or hyphenated. One book in a thousand carries a mistyped digit, one in two thousand the
    /// ISBN of the next book (typed from the wrong cover).
    QVariant isbn(qint64 i) const
    {
        // One book in twenty has no ISBN; barCode gives these books a house code instead.
        if (i % 20 == 19)
            return NullText;
        // A book with index 1234 modulo 2000 carries the next book's ISBN.
        const QString ean = Generator::isbn(i % 2000 == 1234 ? i + 1 : i);
        const QString ten = BookIdentifier::isbn13To10(ean);
        QString typed = ean;
        // Forms 0 and 1 keep the 13 digits, form 2 uses the ISBN-10 and form 3 the hyphenated
        // ISBN-10. A 979 title has no ISBN-10, so it always stays in 13-digit form.
        const quint64 form = hashOf(m_options.seed, 10, quint64(i)) % 4;
        if (form == 2 && !ten.isEmpty())
            typed = ten;
        else if (form == 3 && !ten.isEmpty())
            typed = u"%1-%2-%3-%4"_s.arg(ten.left(3), ten.mid(3, 2), ten.mid(5, 4), ten.right(1));
        if (i % 1000 == 503) {
            const int at = typed.size() - 3;
            // The third character from the end is raised by one, modulo 10, so a 9 there becomes
            // 0. In each form that position is a digit.
            typed[at] = QChar(u'0' + (typed[at].digitValue() + 1) % 10);
        }
        return typed;
    }
    // House codes are "200" followed by the index padded to nine digits, plus the check digit;
    // index 19 gives 200000000019 and its check digit.
    QString barCode(qint64 i) const
    {
        // Books without an ISBN carry the house's own EAN.
        return i % 20 == 19 ? withCheckDigit(u"200%1"_s.arg(i, 9, 10, QLatin1Char('0')))
                            : Generator::isbn(i);
    }

    // Stock values come from m_stock, so planDocuments must have run first.
    bool books()
    {
        QStringList columns = {u"BookNo"_s,  u"BookName"_s,   u"Author"_s,  u"ISBN"_s,
                               u"BarCode"_s, u"BPublisher"_s, u"VNo"_s,     u"ClsNo"_s,
                               u"NTPrice"_s, u"FPrice"_s,     u"ORI_CR"_s,  u"KDiscount"_s,
                               u"PubYear"_s, u"BWeight"_s,    u"In_Date"_s, u"WDate"_s};
        columns << BookIdentifier::IsbnKeyColumn << BookIdentifier::BarCodeKeyColumn;
        for (const QString& code : std::as_const(m_branches))
            columns << u"Stock"_s + code;
        Batch b(m_load, u"Book"_s, columns);
        const QString kDiscount = u"ABCDEF"_s;
        for (qint64 i = 0; i < m_books; ++i) {
            const quint64 h = hashOf(m_options.seed, 9, quint64(i));
            const int price = priceCents(i);
            const bool foreign = h % 8 == 0;
            // Points at the ten stock values of this book, one per branch.
            const int* s = &m_stock[size_t(i) * BranchCount];
            const QVariant typedIsbn = isbn(i);
            const QString bar = barCode(i);
            // One book in eight is foreign and priced in US. FPrice is the NT price over 31.5,
            // rounded to cents; 50,000 cents gives 15.87. Publication years run from 1990 to 2025
            // and weights from 0.2 to 1.099.
            if (!b.row(Generator::bookNo(i, m_books), bookName(i), author(i), typedIsbn, bar,
                       publisher(i), Generator::supplierNo(qint64((h >> 3) % quint64(m_suppliers))),
                       classNo(int((h >> 17) % quint64(m_classes))), price / 100.0,
                       foreign ? std::round(price / 31.5) / 100.0 : 0.0,
                       foreign ? u"US"_s : u"NT"_s, QString(kDiscount[int((h >> 25) % 6)]),
                       int(1990 + (h >> 28) % 36), 0.2 + double((h >> 35) % 900) / 1000.0,
                       day(h >> 40), day(h >> 44), BookIdentifier::keyValue(typedIsbn),
                       BookIdentifier::keyValue(bar), s[0], s[1], s[2], s[3], s[4], s[5], s[6],
                       s[7], s[8], s[9]))
                return false;
        }
        return done(b);
    }

    // ---- documents ------------------------------------------------------------------------

    /// Every document and line, so that the books' stock is known before the books are written.
    void planDocuments()
    {
        // One counter per book and branch, starting at zero.
        m_stock.assign(size_t(m_books) * BranchCount, 0);
        // One sequential stream serves the whole plan, so changing the order of any draw changes
        // everything after it.
        Rng rng(m_options.seed ^ 0xD0C5);
        qint64 serial = 0;
        for (const KindPlan& plan : Plans) {
            // At least one document of each kind.
            const qint64 count = std::max<qint64>(1, std::llround(plan.count * m_options.scale));
            int inquiryNo = 0;
            for (int branch = 0; branch < BranchCount; ++branch) {
                // The head office does three tenths of the trade; one counter sale per branch and
                // day at most, so counter sales are shared evenly.
                qint64 mine;
                // For example, 18,000 counter sales give 1,800 per branch, which is below the
                // 1,826-day cap.
                if (plan.kind == K::Counter) {
                    mine = count / BranchCount + (branch < count % BranchCount ? 1 : 0);
                    mine = std::min<qint64>(mine, Days);
                } else {
                    // For example, 150,000 shipments give 45,000 to C0. The other 105,000 give
                    // 11,666 to each branch, plus one more for branches 1 to 6, since 105,000 % 9
                    // = 6.
                    const qint64 head = std::llround(count * 0.3);
                    const qint64 rest = count - head;
                    mine = branch == 0 ? head : rest / 9 + (branch - 1 < rest % 9 ? 1 : 0);
                }
                for (qint64 j = 0; j < mine; ++j) {
                    Doc d{};
                    d.kind = plan.kind;
                    d.branch = branch;
                    // These numbers match what counters() writes for each kind and branch.
                    d.pno = plan.kind == K::HeadOfficeInquiry ? ++inquiryNo : int(j + 1);
                    // Spreads the documents evenly over the days: document j falls on day floor(j
                    // × 1826 / mine).
                    d.day = int(j * Days / mine);
                    d.partner = int(rng.below(
                        partnerColumn(plan.kind).startsWith(u'V') ? m_suppliers : m_customers));
                    // The last two months are still partly open.
                    const bool recent = d.day > Days - 60;
                    // 97% of documents are completed, and 50% of those in the last 60 days.
                    d.complete = rng.chance(recent ? 50 : 97);
                    d.firstLine = int(m_lines.size());
                    const bool longShipment = plan.kind == K::Shipment && branch == 0 &&
                                              d.pno == Generator::LongShipmentPNo;
                    // The long shipment is always left open.
                    if (longShipment)
                        d.complete = false;
                    if (plan.kind == K::StockAdjustment) {
                        // A stock adjustment: one book, a quantity that is never zero.
                        int qty = int(plan.qtyLow + rng.below(plan.qtyHigh - plan.qtyLow + 1));
                        // A drawn 0 becomes 1, so an adjustment never leaves stock unchanged.
                        if (qty == 0)
                            qty = 1;
                        // Every 97th document adjusts book 0.
                        const int book = serial % 97 == 0 ? 0 : int(rng.below(m_books));
                        m_lines.push_back({book, qty, 0, 100, 0});
                        d.lineCount = 1;
                        d.complete = true;
                        d.partner = 0;
                        // Stock adjustments are always complete, so they move stock at once.
                        m_stock[size_t(book) * BranchCount + size_t(branch)] += qty;
                    } else {
                        int lines =
                            longShipment ? Generator::LongShipmentLines : int(1 + rng.below(10));
                        // Every 97th document, and the long shipment, starts with book 0.
                        const bool history = serial % 97 == 0 || longShipment;
                        addLines(rng, plan, d, lines, history);
                    }
                    ++serial;
                    m_docs.push_back(d);
                }
            }
        }
        // What a branch still lacks after all its trade was found at its opening count.
        for (qint64 book = 0; book < m_books; ++book) {
            for (int branch = 0; branch < BranchCount; ++branch) {
                int& stock = m_stock[size_t(book) * BranchCount + size_t(branch)];
                if (stock >= 0)
                    continue;
                Doc d{};
                d.branch = branch;
                d.complete = true;
                d.firstLine = int(m_lines.size());
                d.lineCount = 1;
                d.partner = OpeningCount;
                m_lines.push_back({int(book), -stock, 0, 100, 0});
                m_docs.push_back(d);
                stock = 0;
            }
        }
    }

    /// Distinct books on one document: a run with a random start and stride.
    void addLines(Rng& rng, const KindPlan& plan, Doc& d, int lines, bool history)
    {
        // Book 0 is kept out of the run, so it appears only as a history line.
        const qint64 others = m_books - 1;
        // The number of lines is capped at half the other books.
        lines = int(std::min<qint64>(lines, std::max<qint64>(1, others / 2)));
        // The stride is at most others / lines, so (lines − 1) × stride stays below others and the
        // books on one document are all different.
        const qint64 stride = 1 + rng.below(std::max<qint64>(1, others / lines));
        const qint64 start = rng.below(others);
        // One receipt or purchase in five is priced in US.
        const bool foreign =
            (plan.kind == K::Receipt || plan.kind == K::Purchase) && rng.chance(20);
        // Only completed documents move stock.
        const int sign = d.complete ? stockSign(plan.kind) : 0;
        // Shipments and purchase returns take books the branch has received.
        const std::vector<int>& received = m_received[size_t(d.branch)];
        // The taken array has 10 slots, so longer documents, such as the long shipment, do not
        // draw from stock.
        const bool fromStock = (plan.kind == K::Shipment || plan.kind == K::PurchaseReturn) &&
                               !received.empty() && lines <= 10;
        std::array<int, 10> taken{};
        for (int j = 0; j < lines; ++j) {
            int book = history && j == 0
                           ? 0
                           : int(1 + (start + (j - (history ? 1 : 0)) * stride) % others);
            int available = std::numeric_limits<int>::max();
            // Up to four tries to find a received book that is not already on the document and,
            // when the document moves stock, still has stock. If all fail the line is dropped and
            // the loop repeats the same index.
            if (fromStock && !(history && j == 0)) {
                // A completed document takes only what is there; a few tries, else a line less.
                book = -1;
                for (int attempt = 0; attempt < 4 && book < 0; ++attempt) {
                    const int candidate = received[size_t(rng.below(qint64(received.size())))];
                    const int stock = m_stock[size_t(candidate) * BranchCount + size_t(d.branch)];
                    if (std::find(taken.begin(), taken.begin() + j, candidate) ==
                            taken.begin() + j &&
                        (sign == 0 || stock > 0)) {
                        book = candidate;
                        if (sign != 0)
                            available = stock;
                    }
                }
                if (book < 0) {
                    --lines;
                    --j;
                    continue;
                }
                taken[size_t(j)] = book;
            }
            Line l;
            l.book = book;
            // For a completed shipment or return from stock the quantity is capped at the stock on
            // hand. Other lines have no cap.
            l.qty =
                std::min(available, int(plan.qtyLow + rng.below(plan.qtyHigh - plan.qtyLow + 1)));
            l.currency = foreign ? 1 : 0;
            // For example, 50,000 NT cents over 31.5 is 1,587 US cents.
            l.priceCents =
                foreign ? int(std::lround(priceCents(book) / Rates[1].rate)) : priceCents(book);
            // 60 + 5 × (0 to 8) gives 60 to 100.
            l.discPercent = plan.kind == K::Counter ? 90 : int(60 + 5 * rng.below(9));
            m_lines.push_back(l);
            // Every receipt line, open or completed, adds its book to the branch's list, and a
            // book may be listed more than once.
            if (plan.kind == K::Receipt)
                m_received[size_t(d.branch)].push_back(book);
            if (sign != 0)
                m_stock[size_t(book) * BranchCount + size_t(d.branch)] += sign * l.qty;
        }
        d.lineCount = lines;
    }

    QString time(const Doc& d, int line) const
    {
        const int seconds = 9 * 3600 + (d.pno * 137 % 28800) + line;
        return QTime(0, 0).addSecs(seconds).toString(u"HH:mm:ss"_s);
    }

    double unSum(const Line& l) const
    {
        // NT amounts are whole dollars, foreign ones cents.
        const double cents = double(l.qty) * l.priceCents * l.discPercent / 100.0;
        // For example, 3 × 45,000 × 80% = 108,000 cents, which gives 1,080 NT. In US, 2 × 1,587 ×
        // 75% = 2,380.5 cents, which gives 23.81.
        return l.currency == 0 ? std::round(cents / 100.0) : std::round(cents) / 100.0;
    }

    bool documents(DocKindCode kind)
    {
        // The column list and each row's values are built with the same conditions, so they stay
        // in the same order.
        const DocKindDef& def = Schema::docKind(kind);
        if (kind == K::StockAdjustment)
            return adjustments();
        const QString partner = partnerColumn(kind);
        QStringList columns = {u"SArea"_s, u"PNo"_s, u"EDate"_s, u"EComplete"_s};
        if (!partner.isEmpty())
            columns << partner;
        const bool mKind =
            kind != K::Counter && kind != K::BranchInquiry && kind != K::HeadOfficeInquiry;
        if (mKind)
            columns << u"MKind"_s;
        if (kind == K::Quote || kind == K::Shipment || kind == K::Receipt)
            columns << u"ETime"_s;
        if (kind == K::Purchase)
            columns << u"PreDate"_s << u"CArea"_s << u"YetFlag"_s;
        if (kind == K::BranchInquiry || kind == K::HeadOfficeInquiry)
            columns << u"OpStat"_s;
        Batch head(m_load, def.header, columns);
        for (const Doc& d : m_docs) {
            if (d.kind != kind)
                continue;
            QVariantList v = {m_branches[d.branch], d.pno, m_dates[d.day], d.complete ? 1 : 0};
            if (!partner.isEmpty())
                v << (partner.startsWith(u'V') ? Generator::supplierNo(d.partner)
                                               : Generator::customerNo(d.partner));
            if (mKind)
                v << (d.partner % 7 == 0 ? 1 : 0);
            if (kind == K::Quote || kind == K::Shipment || kind == K::Receipt)
                v << time(d, 0);
            if (kind == K::Purchase)
                v << m_dates[std::min(Days - 1, d.day + 30)] << 0 << 0;
            if (kind == K::BranchInquiry || kind == K::HeadOfficeInquiry)
                v << (d.complete ? u"完成"_s : u"詢價"_s);
            if (!head.rowOf(v))
                return false;
        }
        if (!head.finish())
            return false;
        m_rows += head.rows();
        return kind == K::BranchInquiry || kind == K::HeadOfficeInquiry ? inquiryLines(kind)
                                                                        : documentLines(kind);
    }

    bool documentLines(DocKindCode kind)
    {
        const DocKindDef& def = Schema::docKind(kind);
        QStringList columns = {u"SArea"_s, u"PNo"_s,    u"BookNo"_s, u"Price"_s, u"Qty"_s,
                               u"Disc"_s,  u"ORI_CR"_s, u"rate"_s,   u"UnSum"_s, u"ETime"_s};
        // Only purchase lines and counter lines have a CustNo column.
        const bool customer = kind == K::Purchase || kind == K::Counter;
        if (customer)
            columns << u"CustNo"_s;
        Batch b(m_load, def.detail, columns);
        QVariantList v;
        for (const Doc& d : m_docs) {
            if (d.kind != kind)
                continue;
            for (int j = 0; j < d.lineCount; ++j) {
                const Line& l = m_lines[size_t(d.firstLine + j)];
                const Rate& r = Rates[l.currency];
                v = {m_branches[d.branch],
                     d.pno,
                     Generator::bookNo(l.book, m_books),
                     l.priceCents / 100.0,
                     l.qty,
                     l.discPercent / 100.0,
                     QString::fromLatin1(r.code),
                     r.rate,
                     unSum(l),
                     time(d, j)};
                // Some lines of a purchase or counter sale name the customer they are for.
                if (customer)
                    v << (j % 3 == 0
                              ? QVariant(Generator::customerNo((d.partner + j) % m_customers))
                              : NullText);
                if (!b.rowOf(v))
                    return false;
            }
        }
        if (!b.finish())
            return false;
        m_rows += b.rows();
        return true;
    }

    /// Inquiry lines copy the book's description, as a request for a title not yet stocked does.
    bool inquiryLines(DocKindCode kind)
    {
        // Only branch inquiry lines are keyed by SArea. The lines are numbered from 1 in SDNo, and
        // the price is always the NT list price, whatever currency the line holds.
        const DocKindDef& def = Schema::docKind(kind);
        QStringList columns;
        if (kind == K::BranchInquiry)
            columns << u"SArea"_s;
        columns << u"PNo"_s << u"SDNo"_s << u"BookNo"_s << u"ORI_CR"_s << u"NTPrice"_s
                << u"BookName"_s << u"Author"_s << u"ISBN"_s << u"BPublisher"_s << u"BarCode"_s
                << u"Qty"_s;
        Batch b(m_load, def.detail, columns);
        for (const Doc& d : m_docs) {
            if (d.kind != kind)
                continue;
            for (int j = 0; j < d.lineCount; ++j) {
                const Line& l = m_lines[size_t(d.firstLine + j)];
                QVariantList v;
                if (kind == K::BranchInquiry)
                    v << m_branches[d.branch];
                v << d.pno << j + 1 << Generator::bookNo(l.book, m_books) << u"NT"_s
                  << priceCents(l.book) / 100.0 << bookName(l.book) << author(l.book)
                  << isbn(l.book) << publisher(l.book) << barCode(l.book) << l.qty;
                if (!b.rowOf(v))
                    return false;
            }
        }
        if (!b.finish())
            return false;
        m_rows += b.rows();
        return true;
    }

    bool adjustments()
    {
        Batch b(m_load, u"BRStock"_s,
                {u"BookNo"_s, u"SArea"_s, u"EDate"_s, u"Qty"_s, u"UsCode"_s, u"BRReason"_s});
        for (const Doc& d : m_docs) {
            if (d.kind != K::StockAdjustment)
                continue;
            const Line& l = m_lines[size_t(d.firstLine)];
            // The reason is chosen from the opening marker first and then from the sign of qty.
            if (!b.row(Generator::bookNo(l.book, m_books), m_branches[d.branch], m_dates[d.day],
                       l.qty, u"MGR%1"_s.arg(d.branch),
                       d.partner == OpeningCount ? u"期初盤點"_s
                       : l.qty > 0               ? u"盤點盤盈"_s
                                                 : u"盤點短少"_s))
                return false;
        }
        return done(b);
    }

    /// What the completion recorded for every completed stock document.
    bool postings()
    {
        // One header per completed stock document, and then its lines with signed quantities; both
        // use the same conditions, so every line has its header.
        Batch post(m_load, u"StockPost"_s, {u"SArea"_s, u"DocKind"_s, u"PNo"_s, u"PostTime"_s});
        for (const Doc& d : m_docs) {
            if (d.complete && stockSign(d.kind) != 0 &&
                !post.row(m_branches[d.branch], kindNumber(d.kind), d.pno, m_dates[d.day]))
                return false;
        }
        if (!post.finish())
            return false;
        Batch lines(m_load, u"StockPostLine"_s,
                    {u"SArea"_s, u"DocKind"_s, u"PNo"_s, u"BookNo"_s, u"Qty"_s});
        for (const Doc& d : m_docs) {
            const int sign = stockSign(d.kind);
            if (!d.complete || sign == 0)
                continue;
            for (int j = 0; j < d.lineCount; ++j) {
                const Line& l = m_lines[size_t(d.firstLine + j)];
                if (!lines.row(m_branches[d.branch], kindNumber(d.kind), d.pno,
                               Generator::bookNo(l.book, m_books), sign * l.qty))
                    return false;
            }
        }
        if (!lines.finish())
            return false;
        m_rows += post.rows() + lines.rows();
        return true;
    }

    bool counters()
    {
        // The last PNo per kind number and branch. Kind numbers must stay below 13 to fit in this
        // array.
        std::array<std::array<int, BranchCount>, 13> last{};
        for (const Doc& d : m_docs) {
            if (d.kind != K::StockAdjustment) {
                int& n = last[size_t(kindNumber(d.kind))][size_t(d.branch)];
                n = std::max(n, d.pno);
            }
        }
        Batch b(m_load, u"PNoCounter"_s, {u"SArea"_s, u"DocKind"_s, u"LastNo"_s});
        // Head-office inquiries get a single row with the area "*", holding their highest number.
        // A kind and branch with no documents gets no row.
        for (int kind = kindNumber(K::Quote); kind <= kindNumber(K::Counter); ++kind) {
            if (kind == kindNumber(K::HeadOfficeInquiry)) {
                // Head-office inquiries are numbered across branches.
                const auto& all = last[size_t(kind)];
                const int n = *std::max_element(all.begin(), all.end());
                if (n > 0 && !b.row(u"*"_s, kind, n))
                    return false;
                continue;
            }
            for (int branch = 0; branch < BranchCount; ++branch) {
                const int n = last[size_t(kind)][size_t(branch)];
                if (n > 0 && !b.row(m_branches[branch], kind, n))
                    return false;
            }
        }
        return done(b);
    }

    // Sends the last rows of the batch and adds its count to the step's total.
    bool done(Batch& b)
    {
        if (!b.finish())
            return false;
        m_rows += b.rows();
        return true;
    }

    Load m_load;
    Generator::Options m_options;
    QTextStream& m_out;
    Backend m_backend;
    QElapsedTimer m_total;
    qint64 m_books = 0;
    qint64 m_customers = 0;
    qint64 m_suppliers = 0;
    int m_classes = 0;
    // C0 to C9, in the same order as the stock slots.
    QStringList m_branches;
    // Date values for day indexes 0 to 1825.
    QVariantList m_dates;
    // Index and view statements, run after the load.
    QStringList m_deferred;
    // Foreign keys taken out of PostgreSQL tables, added after the load.
    QStringList m_references;
    // Every planned document, in plan order, with the opening counts last.
    std::vector<Doc> m_docs;
    // Every line, referred to by the documents' firstLine and lineCount.
    std::vector<Line> m_lines;
    std::vector<int> m_stock;                             ///< book * BranchCount + branch
    std::array<std::vector<int>, BranchCount> m_received; ///< books on each branch's receipts
    // Rows written by the current step, reset by step().
    qint64 m_rows = 0;
};

} // namespace

Generator::Generator(Connection& connection, const Options& options, QTextStream& out)
    : m_con(connection), m_options(options), m_out(out)
{
}

bool Generator::run(QString* error)
{
    // A new Filler for each run, so no planned data is kept between runs.
    Filler filler(m_con, m_options, m_out);
    return filler.run(error);
}

// The same codes as Filler's m_branches.
QStringList Generator::branchCodes()
{
    QStringList codes;
    for (int b = 0; b < BranchCount; ++b)
        codes << u"C%1"_s.arg(b);
    return codes;
}

qint64 Generator::bookCount(double scale)
{
    return std::max<qint64>(20, std::llround(1000000 * scale));
}

QString Generator::bookNo(qint64 index, qint64 count)
{
    // Key order follows the index: two letters, then the book's place within them.
    const qint64 perPrefix = (count + 675) / 676;
    const qint64 prefix = index / perPrefix;
    const QChar first(u'A' + int(prefix / 26 % 26));
    const QChar second(u'A' + int(prefix % 26));
    return QString(first) + second + u"%1"_s.arg(index % perPrefix, 6, 10, QLatin1Char('0'));
}

QString Generator::customerNo(qint64 index)
{
    // For example, index 42 gives "K000042".
    return u"K%1"_s.arg(index, 6, 10, QLatin1Char('0'));
}

QString Generator::supplierNo(qint64 index)
{
    // For example, index 42 gives "S00042".
    return u"S%1"_s.arg(index, 5, 10, QLatin1Char('0'));
}

QString Generator::isbn(qint64 index)
{
    // One title in fifty comes from a 979-10 publisher: it has no ISBN-10.
    if (index % 50 == 7)
        return withCheckDigit(u"97910%1"_s.arg(index, 7, 10, QLatin1Char('0')));
    // For example, index 5 gives "978957000005" followed by its check digit.
    return withCheckDigit(u"978%1"_s.arg(957000000 + index, 9, 10, QLatin1Char('0')));
}

// Several workstations saving and completing shipments at the same time, on books they share.
//
//   bench_concurrent (--config DBSet.INI | --sqlite FILE) [--clients 16] [--seconds 20]
//                    [--lines 20] [--pool 200] [--branches C1,C2,C3,C4] [--mode both|ours|floor]
//                    [--rounds 1]
//
// The parent picks a pool of books (giving them stock by an opening count where they lack it),
// then starts the clients: copies of this program, each a workstation of its own with its own
// data module, connection and message sink, logged in at one of the branches in turn. Each types
// shipments until its time is up; the parent then checks the database against what they said.
//   ours   header, lines typed by book number and quantity, completion: the shipment window's
//          datasets and rules (numbering, pricing, stock posting, log);
//   floor  the same rows written straight by statements prepared once, one transaction a
//          document.
// This writes documents and moves stock: run it on a database of its own.

#include <algorithm>
#include <random>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/common/BenchHarness.h"
#include "data/LogItems.h"
#include "data/SqlDialect.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"

namespace {

// The DocKind used for shipments in PNoCounter, StockPost and StockPostLine. The checks in check()
// write the literal 3 into their SQL, so the two must change together.
constexpr int ShipmentKind = 3;
// Suffix of the log remarks the floor writes. check() counts completion log records by an OPRemark
// ending in this text, so the two must stay the same.
const QString StockRemark = QStringLiteral("/修改庫存");

// Command-line settings. The parent reads the first group. It hands the timing settings and the
// last four fields to each client it starts.
struct Options
{
    int clients = 16;
    int seconds = 20;
    int lines = 20;
    int pool = 200;
    int rounds = 1;
    // Clients are spread over these branches in turn: client k goes to branch k % size.
    QStringList branches = {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"),
                            QStringLiteral("C4")};
    // The default both runs ours and the floor one after the other in each round.
    QString mode = QStringLiteral("both");
    // Client only.
    int client = -1;
    QString branch;
    // Paths of the tab-separated pool file and the customer file that the parent writes into a
    // temporary folder.
    QString books;
    QString customers;
};

// Every option takes exactly one value, so arguments are consumed in pairs. An unknown option or a
// number that does not parse fails with a message naming it.
bool parseOptions(const QStringList& rest, Options* o, QString* error)
{
    for (int i = 0; i < rest.size(); ++i) {
        const QString& a = rest.at(i);
        // An option given last, with no value after it, is an error.
        if (i + 1 >= rest.size()) {
            *error = QStringLiteral("missing value after %1").arg(a);
            return false;
        }
        const QString v = rest.at(++i);
        bool ok = true;
        if (a == QLatin1String("--clients"))
            o->clients = v.toInt(&ok);
        else if (a == QLatin1String("--seconds"))
            o->seconds = v.toInt(&ok);
        else if (a == QLatin1String("--lines"))
            o->lines = v.toInt(&ok);
        else if (a == QLatin1String("--pool"))
            o->pool = v.toInt(&ok);
        else if (a == QLatin1String("--rounds"))
            o->rounds = v.toInt(&ok);
        else if (a == QLatin1String("--branches"))
            o->branches = v.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a == QLatin1String("--mode"))
            o->mode = v;
        else if (a == QLatin1String("--client"))
            o->client = v.toInt(&ok);
        else if (a == QLatin1String("--branch"))
            o->branch = v;
        else if (a == QLatin1String("--books"))
            o->books = v;
        else if (a == QLatin1String("--customers"))
            o->customers = v;
        else
            ok = false;
        if (!ok) {
            *error = QStringLiteral("bad option %1 %2").arg(a, v);
            return false;
        }
    }
    const QStringList modes = {QStringLiteral("both"), QStringLiteral("ours"),
                               QStringLiteral("floor")};
    // The pool must hold at least as many books as a document has lines, because nextDocument
    // takes that many distinct books from it.
    if (o->clients < 1 || o->seconds < 1 || o->lines < 1 || o->rounds < 1 || o->pool < o->lines ||
        o->branches.isEmpty() || !modes.contains(o->mode)) {
        *error = QStringLiteral(
            "need clients, seconds, lines, rounds >= 1, a pool of at least the lines, "
            "branches, and mode both, ours or floor");
        return false;
    }
    return true;
}

struct Book
{
    QString no;
    double price = 0;
};

/// What a client did with one document, as it reports it to the parent.
struct Document
{
    QString branch;
    // Zero until the header is saved and numbered. A floor document rolled back after numbering
    // keeps its number but is never reported.
    int pno = 0;
    // True only when the completion, or the floor's commit, succeeded. check() expects exactly
    // these headers to be complete in the database.
    bool complete = false;
    QList<std::pair<QString, int>> lines; ///< book, quantity
};

// Turns line breaks into spaces so that a database message stays on one report line. The parent
// splits client output on newlines.
QString clean(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// --- a client ------------------------------------------------------------------------------------

/// The client's share of the work: its books and customers, and what it reports.
class Client
{
public:
    // The seed depends only on the client index: client 0 gets 17 and client 1 gets 7936. Each
    // client therefore has its own sequence, and every run of the same client repeats it.
    Client(const Options& o, QList<Book> books, QStringList customers)
        : m_o(o), m_books(std::move(books)), m_customers(std::move(customers)),
          m_random(std::mt19937(quint32(o.client) * 7919u + 17u))
    {
        // m_order starts as the identity permutation of the pool. nextDocument shuffles it in
        // place.
        m_order.resize(m_books.size());
        for (int i = 0; i < m_books.size(); ++i) {
            m_order[i] = i;
            m_prices.insert(m_books.at(i).no, m_books.at(i).price);
        }
    }

    /// Picks the next document's books (distinct) and quantities (1 to 3).
    void nextDocument(Document* d)
    {
        // Shuffling the whole order and taking its first m_o.lines entries gives distinct books
        // for each document.
        std::shuffle(m_order.begin(), m_order.end(), m_random);
        d->branch = m_o.branch;
        d->pno = 0;
        d->complete = false;
        d->lines.clear();
        for (int i = 0; i < m_o.lines; ++i)
            d->lines.append({m_books.at(m_order.at(i)).no, 1 + int(m_random() % 3)});
    }
    QString customer(int document) const
    {
        // Clients and documents spread over the customers: with 100 customers, client 2 uses
        // customer 41 for its document 3 (2 + 39).
        return m_customers.at((m_o.client + document * 13) % m_customers.size());
    }
    // A book not in the pool gives price 0 (the QHash default).
    double priceOf(const QString& book) const { return m_prices.value(book); }

    /// Milliseconds spent in a phase of a completed document: 0 header, 1 lines, 2 completion
    /// (the floor's whole document counts as its completion).
    void phase(int which, double ms) { m_phaseMs[which] += ms; }

    // Writes a DOC line: branch, number, 1 or 0 for complete, then book:qty pairs joined by
    // commas. Only complete documents count toward the completed and line totals in DONE.
    void report(const Document& d)
    {
        QStringList lines;
        for (const auto& [book, qty] : d.lines)
            lines << QStringLiteral("%1:%2").arg(book).arg(qty);
        m_report << QStringLiteral("DOC %1 %2 %3 %4")
                        .arg(d.branch)
                        .arg(d.pno)
                        .arg(d.complete ? 1 : 0)
                        .arg(lines.join(QLatin1Char(',')));
        if (d.complete) {
            ++m_completed;
            m_lines += int(d.lines.size());
        }
    }
    // Every failure is counted in DONE, but only the FAIL text goes to the parent. A failed
    // document is reported separately as DOC only where its caller also calls report.
    void failure(const Document& d, const QString& phase, const QString& text)
    {
        ++m_failures;
        m_report
            << QStringLiteral("FAIL %1 %2 %3 %4").arg(d.branch).arg(d.pno).arg(phase, clean(text));
    }
    /// Written after the timing, so that a full pipe never holds a client up.
    void finish(QTextStream& out, qint64 elapsedMs)
    {
        for (const QString& line : std::as_const(m_report))
            out << line << '\n';
        out << "DONE " << m_completed << ' ' << m_lines << ' ' << m_failures << ' ' << elapsedMs;
        for (const double ms : m_phaseMs)
            out << ' ' << QString::number(ms, 'f', 1);
        out << Qt::endl;
    }

private:
    // Held by reference, so the Options passed in must outlive the Client. In clientMain they are
    // the caller's.
    const Options& m_o;
    QList<Book> m_books;
    QStringList m_customers;
    QList<int> m_order;
    QHash<QString, double> m_prices;
    std::mt19937 m_random;
    QStringList m_report;
    int m_completed = 0;
    int m_lines = 0;
    int m_failures = 0;
    // Milliseconds summed per phase over completed documents only.
    double m_phaseMs[3] = {0, 0, 0};
};

/// Waits for the parent's word, so that every client starts at once.
bool waitForStart(QTextStream& out)
{
    out << "READY" << Qt::endl;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return false;
    return in.readLine().trimmed() == "GO";
}

/// A user at the shipment window: a new header, the lines typed, then the completion saved.
int runOurs(TMainDM& dm, Client& client, const Options& o, QTextStream& out)
{
    // The sink records the messages the data module would show. This code reads its problems count
    // and its last text to judge each step.
    Bench::Refusals messages;
    TDialogs::setSink(&messages);
    TDataSet& head = dm.ExportDS;
    TDataSet& lines = dm.ExportDDS;
    TDataSet& totals = dm.ExportTDS;
    // The datasets are opened before the start signal, so opening costs no timed time.
    if (!head.open() || !lines.open() || !totals.open()) {
        out << "ERROR open: " << clean(head.lastError().text()) << Qt::endl;
        return 1;
    }
    dm.LinkPartner(head);
    // Taken once, before timing. A run that crosses midnight keeps the date it started with.
    const QDateTime today = QDate::currentDate().startOfDay();
    if (!waitForStart(out))
        return 1;

    QElapsedTimer timer;
    timer.start();
    Document d;
    QElapsedTimer phase;
    // The deadline is checked only between documents. A document begun just before it runs to the
    // end, which is why runClients allows extra time.
    for (int n = 0; timer.elapsed() < o.seconds * 1000; ++n) {
        client.nextDocument(&d);
        // Reset for each document, so a message from an earlier one cannot fail this one.
        messages.problems = 0;
        double ms[3] = {0, 0, 0};
        phase.start();
        // The && chain stops at the first step that fails, so no later field is set on a failed
        // append.
        const bool saved =
            head.append() &&
            head.fieldByName(QStringLiteral("CustNo")).setEditText(client.customer(n)) &&
            head.fieldByName(QStringLiteral("EDate")).setValue(today) && head.post();
        ms[0] = phase.nsecsElapsed() / 1e6;
        if (saved)
            d.pno = int(head.fieldByName(QStringLiteral("PNo")).asInteger());
        // A message fails the header even when post() returned true. Such a header is still saved,
        // so it is reported as incomplete and check() finds it in the database as expected.
        if (!saved || messages.problems) {
            client.failure(d, QStringLiteral("header"), messages.last + head.lastError().text());
            // Cancels only an edit still open; a posted header is left as it is.
            if (head.isEditing())
                head.cancel();
            if (saved)
                client.report(d);
            continue;
        }
        bool typed = true;
        phase.start();
        // Lines are typed one by one, as a user would, and typing stops at the first line that
        // fails or draws a message.
        for (const auto& [book, qty] : std::as_const(d.lines)) {
            typed = lines.append() &&
                    lines.fieldByName(QStringLiteral("BookNo")).setEditText(book) &&
                    lines.fieldByName(QStringLiteral("Qty")).setEditText(QString::number(qty)) &&
                    lines.post() && !messages.problems;
            if (!typed)
                break;
        }
        ms[1] = phase.nsecsElapsed() / 1e6;
        if (!typed) {
            client.failure(d, QStringLiteral("line"), messages.last + lines.lastError().text());
            if (lines.isEditing())
                lines.cancel();
            // The header is already saved, so the document is reported as incomplete; the lines
            // typed so far stay behind it.
            client.report(d);
            continue;
        }
        phase.start();
        // Completion sets EComplete on the header already saved and posts it again.
        d.complete = head.edit() && head.fieldByName(QStringLiteral("EComplete")).setValue(true) &&
                     head.post();
        ms[2] = phase.nsecsElapsed() / 1e6;
        if (!d.complete || messages.problems) {
            client.failure(d, QStringLiteral("complete"), messages.last + head.lastError().text());
            if (head.isEditing())
                head.cancel();
            // A completion that said it failed must have left the stock alone; the parent checks.
            d.complete = false;
        }
        // Only completed documents add their phase times, so the parent's averages divide by
        // completed documents.
        if (d.complete) {
            for (int i = 0; i < 3; ++i)
                client.phase(i, ms[i]);
        }
        client.report(d);
    }
    client.finish(out, timer.elapsed());
    TDialogs::setSink(nullptr);
    return 0;
}

// Prints the prepare error to the output that the parent reads, where an ERROR line is echoed.
bool prepared(QSqlQuery& q, const QString& sql, QTextStream& out)
{
    if (q.prepare(sql))
        return true;
    out << "ERROR prepare: " << clean(q.lastError().text()) << Qt::endl;
    return false;
}

// Binds by position, so the values must follow the order of the ? marks in the statement.
bool run(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    return q.exec();
}

/// The floor: the rows the window writes for a completed shipment, straight, one transaction.
int runFloor(TMainDM& dm, Client& client, const Options& o, QTextStream& out)
{
    // The floor writes the rows that the shipment window's save and completion produce, all in one
    // transaction, with no dataset in between.
    Connection& con = dm.MainADOCon;
    QSqlDatabase db = con.database();
    const Backend backend = con.backend();
    const QString area = o.branch;
    // Each branch has its own stock column: branch C1 uses StockC1.
    const QString stock = QStringLiteral("Stock") + area;
    const QString now = SqlDialect::now(backend);
    QSqlQuery counter(db), insHead(db), insLine(db), insPost(db), updStock(db), insPostLine(db),
        insLog(db);
    // The counter statement raises LastNo to one above the greater of itself and the highest
    // ExportM number at the branch, and returns it. The subquery's ? comes first in the text,
    // which is why the call below binds the area twice and then the kind.
    const bool ok =
        prepared(
            counter,
            QStringLiteral("UPDATE PNoCounter SET LastNo = %1 + 1 WHERE SArea = ? AND "
                           "DocKind = ? RETURNING LastNo")
                .arg(SqlDialect::greatest(
                    backend, QStringLiteral("LastNo"),
                    QStringLiteral("(SELECT COALESCE(MAX(PNo), 0) FROM ExportM WHERE SArea = ?)"))),
            out) &&
        prepared(insHead,
                 QStringLiteral("INSERT INTO ExportM (SArea, PNo, CustNo, EDate, FCharge, "
                                "Sundries, EComplete) VALUES (?, ?, ?, ?, 0, 0, 1)"),
                 out) &&
        prepared(
            insLine,
            QStringLiteral("INSERT INTO ExpDetail (SArea, PNo, BookNo, Price, Qty, Disc, "
                           "ORI_CR, rate, UnSum, ETime) VALUES (?, ?, ?, ?, ?, 1, 'NT', 1, ?, ?)"),
            out) &&
        prepared(insPost,
                 QStringLiteral("INSERT INTO StockPost (SArea, DocKind, PNo, PostTime) VALUES "
                                "(?, ?, ?, %1)")
                     .arg(now),
                 out) &&
        prepared(
            updStock,
            QStringLiteral("UPDATE Book SET %1 = COALESCE(%1, 0) + ? WHERE BookNo = ?").arg(stock),
            out) &&
        prepared(insPostLine,
                 QStringLiteral("INSERT INTO StockPostLine (SArea, DocKind, PNo, BookNo, Qty) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 out) &&
        prepared(insLog,
                 QStringLiteral("INSERT INTO LogRec (OPDTime, SArea, OPUserC, OPUserN, OPItem, "
                                "OPKind, OPRemark) VALUES (%1, ?, ?, ?, ?, ?, ?)")
                     .arg(now),
                 out);
    if (!ok)
        return 1;
    // Formatted once for the backend and bound to every header as EDate.
    const QVariant today = SqlDialect::dateTimeValue(QDate::currentDate().startOfDay());
    if (!waitForStart(out))
        return 1;

    QElapsedTimer timer;
    timer.start();
    Document d;
    QElapsedTimer whole;
    for (int n = 0; timer.elapsed() < o.seconds * 1000; ++n) {
        client.nextDocument(&d);
        whole.start();
        const QString customer = client.customer(n);
        QSqlQuery* failed = nullptr;
        // Once one statement fails, every later step is skipped. failed keeps the first failing
        // query, so its error text is what gets reported.
        const auto step = [&](QSqlQuery& q, const QVariantList& values) {
            if (failed)
                return false;
            if (!run(q, values))
                failed = &q;
            return !failed;
        };
        // If the transaction cannot begin, the document gets no number and is not reported, so
        // check() expects nothing of it.
        if (!con.beginWrite()) {
            client.failure(d, QStringLiteral("begin"), con.lastErrorText());
            continue;
        }
        // The counter must hand back a row. Without one the document cannot be numbered, and the
        // whole transaction fails.
        if (step(counter, {area, area, ShipmentKind}) && counter.next())
            d.pno = counter.value(0).toInt();
        else
            failed = &counter;
        // Releases the result of RETURNING before other statements run on the connection.
        counter.finish();
        // For example, area C1, number 42 and customer K001 give C1/42/K001/修改庫存.
        const QString remark =
            QStringLiteral("%1/%2/%3").arg(area).arg(d.pno).arg(customer) + StockRemark;
        // One clock reading serves every line of the document.
        const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        step(insHead, {area, d.pno, customer, today});
        // The new record is written before the lines and the update record after the stock.
        // check() counts only the 更新 records.
        step(insLog, {area, QStringLiteral("BENCH"), QString(), LogItems::Shipments,
                      QStringLiteral("新增"), remark});
        for (const auto& [book, qty] : std::as_const(d.lines)) {
            const double price = client.priceOf(book);
            // UnSum is price times quantity: 480 × 3 = 1440.
            step(insLine, {area, d.pno, book, price, qty, price * qty, time});
        }
        step(insPost, {area, ShipmentKind, d.pno});
        // In book order, as the posting does, so that concurrent documents cannot deadlock.
        QList<std::pair<QString, int>> moves = d.lines;
        // Pairs compare by book number first, so the updates run in ascending book order.
        std::sort(moves.begin(), moves.end());
        for (const auto& [book, qty] : std::as_const(moves)) {
            // An update that touches no row means the book is missing; that counts as a failure,
            // so the transaction rolls back.
            if (step(updStock, {-qty, book}) && updStock.numRowsAffected() != 1)
                failed = &updStock;
            // Shipped quantities are posted as negative amounts. check() negates their sum to
            // compare with the stock drop.
            step(insPostLine, {area, ShipmentKind, d.pno, book, -qty});
        }
        step(insLog, {area, QStringLiteral("BENCH"), QString(), LogItems::Shipments,
                      QStringLiteral("更新"), remark});
        // A rolled-back document is counted as a failure but not reported, so check() expects
        // neither its header nor its stock change.
        if (failed) {
            client.failure(d, QStringLiteral("floor"), failed->lastError().text());
            con.rollback();
            continue;
        }
        // A commit that fails is treated like a rollback: it is not reported, and no header is
        // expected.
        d.complete = con.commit();
        if (!d.complete) {
            client.failure(d, QStringLiteral("commit"), con.lastErrorText());
            continue;
        }
        // The floor has no separate phases, so the whole document counts as completion (phase 2).
        client.phase(2, whole.nsecsElapsed() / 1e6);
        client.report(d);
    }
    client.finish(out, timer.elapsed());
    return 0;
}

// Each line holds a book number and a price separated by a tab. Lines of another shape are
// skipped, and a file that yields no book counts as a failure.
bool readBooks(const QString& path, QList<Book>* books)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!f.atEnd()) {
        const QList<QByteArray> parts = f.readLine().trimmed().split('\t');
        if (parts.size() == 2)
            books->append({QString::fromUtf8(parts.at(0)), parts.at(1).toDouble()});
    }
    return !books->isEmpty();
}

// Blank lines are dropped. An empty result counts as a failure, as Client::customer divides by the
// count.
bool readLines(const QString& path, QStringList* lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine().trimmed());
        if (!line.isEmpty())
            *lines << line;
    }
    return !lines->isEmpty();
}

// Runs inside a client process. It needs the two files the parent wrote, a login at its branch,
// and an open connection before any work starts.
int clientMain(const Bench::Target& target, const Options& o, QTextStream& out)
{
    QList<Book> books;
    QStringList customers;
    if (!readBooks(o.books, &books) || !readLines(o.customers, &customers)) {
        out << "ERROR no books or customers" << Qt::endl;
        return 1;
    }
    TMainDM dm;
    Bench::login(dm, target, o.branch);
    // Opens the connection only if login did not already open it.
    if (!dm.MainADOCon.isOpen() && !dm.MainADOCon.open()) {
        out << "ERROR connect: " << clean(dm.MainADOCon.lastErrorText()) << Qt::endl;
        return 1;
    }
    Client client(o, books, customers);
    // Any mode other than floor runs ours; the parent only ever passes ours or floor.
    return o.mode == QLatin1String("floor") ? runFloor(dm, client, o, out)
                                            : runOurs(dm, client, o, out);
}

// --- the parent ----------------------------------------------------------------------------------

/// The database before a run, per branch: where the new numbers start, the stock of the pool.
struct Snapshot
{
    // New headers are those with a number above this base; check() looks only above it.
    QHash<QString, int> base;                     ///< branch -> highest shipment number
    QHash<QString, QHash<QString, qint64>> stock; ///< branch -> book -> stock
    // The highest LogNo before the run; check() counts only log records after it.
    qint64 lastLog = 0;
};

// Sets *ok to false on failure and never back to true, so one flag can collect many calls. A
// failed call returns 0.
qint64 scalar(QSqlDatabase db, const QString& sql, const QVariantList& values, bool* ok)
{
    QSqlQuery q(db);
    if (!q.prepare(sql) || !run(q, values) || !q.next()) {
        *ok = false;
        return 0;
    }
    return q.value(0).toLongLong();
}

// Reads, for each branch, the base number and the stock of every pool book. Any failed read of
// stock returns false at once.
bool snapshot(QSqlDatabase db, const Options& o, const QList<Book>& pool, Snapshot* s)
{
    bool ok = true;
    for (const QString& branch : o.branches) {
        const qint64 counted = scalar(
            db,
            QStringLiteral(
                "SELECT COALESCE(MAX(LastNo), 0) FROM PNoCounter WHERE SArea = ? AND DocKind = ?"),
            {branch, ShipmentKind}, &ok);
        const qint64 stored =
            scalar(db, QStringLiteral("SELECT COALESCE(MAX(PNo), 0) FROM ExportM WHERE SArea = ?"),
                   {branch}, &ok);
        // The higher of the two is taken. With the counter at 40 and headers up to 45, the base is
        // 45, so old headers are never taken as new.
        s->base[branch] = int(std::max(counted, stored));
        QSqlQuery q(db);
        // The stock column depends on the branch, so the query is prepared once per branch and run
        // once per book.
        ok =
            ok && q.prepare(QStringLiteral("SELECT COALESCE(Stock%1, 0) FROM Book WHERE BookNo = ?")
                                .arg(branch));
        for (const Book& b : pool) {
            if (!ok || !run(q, {b.no}) || !q.next())
                return false;
            s->stock[branch][b.no] = q.value(0).toLongLong();
        }
    }
    s->lastLog = scalar(db, QStringLiteral("SELECT COALESCE(MAX(LogNo), 0) FROM LogRec"), {}, &ok);
    return ok;
}

/// Gives every pool book stock at every branch by an opening count, as the stock-adjustment
/// window records one, where it has less than a run could ship. Not timed.
bool stockUp(const Bench::Target& target, const Options& o, const QList<Book>& pool,
             QTextStream& out)
{
    // A book below low gets an opening count of high minus what it holds; a book with 1,200 gets a
    // Qty of 198,800.
    const qint64 low = 50000;
    const qint64 high = 200000;
    Bench::Refusals messages;
    TDialogs::setSink(&messages);
    int made = 0;
    for (const QString& branch : o.branches) {
        // Each branch gets a data module of its own, named after the branch and logged in at it.
        TMainDM dm(nullptr, QStringLiteral("StockUp") + branch);
        Bench::login(dm, target, branch);
        TDataSet& adj = dm.BRStockDS;
        if (!adj.open()) {
            out << "ERROR stock adjustments: " << adj.lastError().text() << Qt::endl;
            return false;
        }
        Snapshot s;
        // A copy of the options limited to this one branch lets snapshot() read only this branch's
        // stock.
        Options one = o;
        one.branches = {branch};
        if (!snapshot(dm.MainADOCon.database(), one, pool, &s))
            return false;
        for (const Book& b : pool) {
            const qint64 has = s.stock[branch].value(b.no);
            if (has >= low)
                continue;
            if (!adj.append() || !adj.fieldByName(QStringLiteral("BookNo")).setValue(b.no) ||
                !adj.fieldByName(QStringLiteral("Qty")).setValue(high - has) ||
                !adj.fieldByName(QStringLiteral("BRReason")).setValue(QStringLiteral("期初盤點")) ||
                !adj.post()) {
                out << "ERROR opening count " << branch << '/' << b.no << ": " << messages.last
                    << adj.lastError().text() << Qt::endl;
                return false;
            }
            ++made;
        }
    }
    TDialogs::setSink(nullptr);
    if (made)
        out << "opening counts made: " << made << Qt::endl;
    return true;
}

// Totals of one run of one mode, taken from the clients' DONE lines, plus the three verdicts that
// check() sets.
struct Outcome
{
    int clients = 0;
    double seconds = 0;
    int documents = 0;
    int lines = 0;
    int failures = 0;
    // Divided by documents when printed, to give a mean time per completed document.
    double phaseMs[3] = {0, 0, 0}; ///< summed over the completed documents of every client
    QStringList failureTexts;
    bool unique = false;
    bool stockExact = false;
    bool postings = false;
    QStringList problems;
    // Zero when no time was recorded, so a run that did nothing does not divide by zero.
    double perSecond() const { return seconds > 0 ? documents / seconds : 0; }
};

/// Starts the clients, lets them run together, and reads what they did.
bool runClients(const QStringList& dbArguments, const Options& o, const QString& mode,
                const QString& books, const QString& customers, QList<Document>* documents,
                Outcome* outcome, QTextStream& out)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    // Kills and reaps every client started so far, so no client is left writing after the parent
    // gives up.
    const auto stopAll = [&] {
        for (auto& p : processes) {
            p->kill();
            p->waitForFinished(5000);
        }
    };
    // With 16 clients and four branches, each branch gets four clients; client 5 goes to the
    // second branch.
    for (int k = 0; k < o.clients; ++k) {
        auto p = std::make_unique<QProcess>();
        QStringList args = dbArguments;
        args << QStringLiteral("--client") << QString::number(k) << QStringLiteral("--branch")
             << o.branches.at(k % o.branches.size()) << QStringLiteral("--mode") << mode
             << QStringLiteral("--seconds") << QString::number(o.seconds)
             << QStringLiteral("--lines") << QString::number(o.lines) << QStringLiteral("--books")
             << books << QStringLiteral("--customers") << customers;
        // The same program, started with --client, so its main() goes to clientMain.
        p->start(QCoreApplication::applicationFilePath(), args);
        processes.push_back(std::move(p));
    }
    // Each client must say READY within 60 seconds per wait. Login and opening happen before this,
    // so they stay outside the timed window.
    for (auto& p : processes) {
        while (!p->canReadLine()) {
            if (!p->waitForReadyRead(60000)) {
                out << "a client did not start: " << p->readAllStandardError() << Qt::endl;
                stopAll();
                return false;
            }
        }
        const QByteArray line = p->readLine().trimmed();
        if (line != "READY") {
            out << "a client failed to start: " << line << ' ' << p->readAllStandardError()
                << Qt::endl;
            stopAll();
            return false;
        }
    }
    // GO is sent only after every client is ready, so the clients' timed windows overlap.
    for (auto& p : processes) {
        p->write("GO\n");
        p->waitForBytesWritten(5000);
    }
    for (auto& p : processes) {
        // Each client gets its run time plus 120 seconds. Clients finish the document in hand
        // after their deadline and write their report only at the end.
        if (!p->waitForFinished((o.seconds + 120) * 1000)) {
            out << "a client did not finish" << Qt::endl;
            stopAll();
            return false;
        }
    }

    *outcome = {};
    outcome->clients = o.clients;
    qint64 longest = 0;
    for (auto& p : processes) {
        // Output is read only after every client has exited, from what QProcess has buffered.
        const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
        bool done = false;
        for (const QByteArray& raw : lines) {
            const QString line = QString::fromUtf8(raw);
            const QStringList f = line.split(QLatin1Char(' '));
            // A DOC line with no lines field gives an empty list through f.value(4).
            if (f.first() == QLatin1String("DOC") && f.size() >= 4) {
                Document d{f.at(1), f.at(2).toInt(), f.at(3) == QLatin1String("1"), {}};
                for (const QString& l : f.value(4).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    d.lines.append({l.section(QLatin1Char(':'), 0, 0),
                                    l.section(QLatin1Char(':'), 1).toInt()});
                documents->append(d);
            } else if (f.first() == QLatin1String("FAIL")) {
                // Only the first five FAIL lines of the run are kept for printing; all failures
                // are still counted from DONE.
                if (outcome->failureTexts.size() < 5)
                    outcome->failureTexts << line;
            } else if (f.first() == QLatin1String("DONE") && f.size() == 8) {
                done = true;
                outcome->documents += f.at(1).toInt();
                outcome->lines += f.at(2).toInt();
                outcome->failures += f.at(3).toInt();
                // Run time is the longest client's elapsed time, not the sum. Documents per second
                // therefore measure all clients together.
                longest = std::max(longest, f.at(4).toLongLong());
                for (int i = 0; i < 3; ++i)
                    outcome->phaseMs[i] += f.at(5 + i).toDouble();
            } else if (f.first() == QLatin1String("ERROR")) {
                out << "client: " << line << Qt::endl;
            }
        }
        // A client with no DONE line or a non-zero exit code fails the whole run.
        if (!done || p->exitCode() != 0) {
            out << "a client ended badly (exit " << p->exitCode()
                << "): " << p->readAllStandardError().left(2000) << Qt::endl;
            return false;
        }
    }
    outcome->seconds = longest / 1000.0;
    return true;
}

/// Compares the database after a run with the snapshot before it and with the clients' reports.
bool check(QSqlDatabase db, const Options& o, const QList<Book>& pool, const Snapshot& before,
           const QList<Document>& reported, Outcome* r)
{
    // At most 20 problems are kept, so a run that goes badly wrong still prints a short list.
    QStringList& problems = r->problems;
    const auto note = [&](const QString& text) {
        if (problems.size() < 20)
            problems << text;
    };
    // Numbers: no (branch, PNo) twice in the reports, and the database holds exactly the headers
    // reported, each in the state reported; the counter stands on the highest number.
    QSet<std::pair<QString, int>> seen;
    // Summed over complete reported documents only, per branch and book; compared with the stock
    // drop below.
    QHash<QString, QHash<QString, qint64>> shipped; // branch -> book -> reported quantity
    QHash<QString, QSet<int>> completed;            // branch -> reported complete
    bool unique = true;
    // Checks the reports first: a (branch, number) pair reported twice means a number was handed
    // out twice.
    for (const Document& d : reported) {
        if (seen.contains({d.branch, d.pno})) {
            unique = false;
            note(QStringLiteral("number %1/%2 reported twice").arg(d.branch).arg(d.pno));
        }
        seen.insert({d.branch, d.pno});
        if (d.complete) {
            completed[d.branch].insert(d.pno);
            for (const auto& [book, qty] : d.lines)
                shipped[d.branch][book] += qty;
        }
    }
    bool stockExact = true;
    bool postings = true;
    bool ok = true;
    for (const QString& branch : o.branches) {
        const int base = before.base.value(branch);
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "SELECT PNo, EComplete FROM ExportM WHERE SArea = ? AND PNo > ? ORDER BY PNo"));
        // Any failed query ends the check with false, which the parent prints as a check error.
        if (!run(q, {branch, base}))
            return false;
        QSet<int> inDb;
        int highest = base;
        while (q.next()) {
            const int pno = q.value(0).toInt();
            const bool complete = q.value(1).toInt() != 0;
            inDb.insert(pno);
            highest = std::max(highest, pno);
            // A new header that no client reported means a number was used without the client
            // knowing it.
            if (!seen.contains({branch, pno})) {
                unique = false;
                note(QStringLiteral("header %1/%2 in the database, reported by no client")
                         .arg(branch)
                         .arg(pno));
            }
            // A completion state that differs from the report means stock may have moved without a
            // report, or the other way round. It counts against stock exactness.
            if (complete != completed.value(branch).contains(pno)) {
                stockExact = false;
                note(QStringLiteral("header %1/%2 complete=%3 in the database, reported otherwise")
                         .arg(branch)
                         .arg(pno)
                         .arg(complete));
            }
        }
        // Every number reported at this branch must exist in the database as a new header.
        for (const auto& [b, pno] : std::as_const(seen)) {
            if (b == branch && !inDb.contains(pno)) {
                unique = false;
                note(QStringLiteral("header %1/%2 reported, missing in the database")
                         .arg(branch)
                         .arg(pno));
            }
        }
        // Looks for repeated numbers over all of the branch's headers, not only the new ones.
        if (scalar(db,
                   QStringLiteral(
                       "SELECT COUNT(*) FROM (SELECT PNo FROM ExportM WHERE SArea = ? GROUP BY "
                       "PNo HAVING COUNT(*) > 1) x"),
                   {branch}, &ok) != 0) {
            unique = false;
            note(QStringLiteral("a number repeats in ExportM at %1").arg(branch));
        }
        // A branch with no counter row gives 0, which differs from the highest number unless no
        // header exists there.
        const qint64 counter = scalar(
            db, QStringLiteral("SELECT LastNo FROM PNoCounter WHERE SArea = ? AND DocKind = ?"),
            {branch, ShipmentKind}, &ok);
        // The counter must stand on the highest number now present. With base 45 and new headers
        // 46 to 80, LastNo must be 80.
        if (counter != highest) {
            unique = false;
            note(QStringLiteral("counter of %1 at %2, highest number %3")
                     .arg(branch)
                     .arg(counter)
                     .arg(highest));
        }

        // Stock: what left each book is what the completed documents' lines say, in the
        // database, in the clients' reports and in the posting records alike.
        const auto sums = [&](const QString& sql, QHash<QString, qint64>* into) {
            QSqlQuery s(db);
            if (!s.prepare(sql) || !run(s, {branch, base}))
                return false;
            while (s.next())
                (*into)[s.value(0).toString()] += s.value(1).toLongLong();
            return true;
        };
        QHash<QString, qint64> lines, posted;
        // Completed lines come from the detail rows of complete new headers. Posted amounts are
        // StockPostLine sums negated, so a shipment of 3 counts as +3 here.
        ok = ok &&
             sums(QStringLiteral(
                      "SELECT d.BookNo, SUM(d.Qty) FROM ExpDetail d JOIN ExportM m ON "
                      "m.SArea = d.SArea AND m.PNo = d.PNo WHERE m.SArea = ? AND m.PNo > ? "
                      "AND m.EComplete = 1 GROUP BY d.BookNo"),
                  &lines) &&
             sums(QStringLiteral("SELECT BookNo, -SUM(Qty) FROM StockPostLine WHERE SArea = ? AND "
                                 "DocKind = 3 AND PNo > ? GROUP BY BookNo"),
                  &posted);
        if (!ok)
            return false;
        QSqlQuery st(db);
        st.prepare(
            QStringLiteral("SELECT COALESCE(Stock%1, 0) FROM Book WHERE BookNo = ?").arg(branch));
        int wrong = 0;
        for (const Book& b : pool) {
            if (!run(st, {b.no}) || !st.next())
                return false;
            // Stock that left the book: with 200,000 before and 199,987 after, left is 13, and the
            // completed lines, the reports and the postings must each also say 13.
            const qint64 left = before.stock[branch].value(b.no) - st.value(0).toLongLong();
            const qint64 byLines = lines.value(b.no);
            const qint64 byReports = shipped.value(branch).value(b.no);
            const qint64 byPosting = posted.value(b.no);
            if (left != byLines || left != byReports || left != byPosting) {
                stockExact = false;
                if (wrong++ < 3)
                    note(QStringLiteral("%1/%2: stock fell by %3; completed lines %4, reports %5, "
                                        "postings %6")
                             .arg(branch, b.no)
                             .arg(left)
                             .arg(byLines)
                             .arg(byReports)
                             .arg(byPosting));
            }
        }
        // A completed line for a book outside the pool is stock that moved where no check reads
        // it.
        for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
            if (!before.stock.value(branch).contains(it.key())) {
                stockExact = false;
                note(QStringLiteral("%1/%2 shipped but not in the pool").arg(branch, it.key()));
            }
        }

        // One posting record and two log records (new, completed) per completed document.
        const qint64 complete = completed.value(branch).size();
        // One posting record per completed document at this branch.
        const qint64 posts = scalar(
            db,
            QStringLiteral(
                "SELECT COUNT(*) FROM StockPost WHERE SArea = ? AND DocKind = 3 AND PNo > ?"),
            {branch, base}, &ok);
        // Counts only the 更新 records written after the snapshot, for shipments at this branch,
        // with the stock remark.
        const qint64 logs =
            scalar(db,
                   QStringLiteral("SELECT COUNT(*) FROM LogRec WHERE LogNo > ? AND SArea = ? "
                                  "AND OPItem = ? AND OPKind = ? AND OPRemark LIKE ?"),
                   {before.lastLog, branch, LogItems::Shipments, QStringLiteral("更新"),
                    QStringLiteral("%") + StockRemark},
                   &ok);
        // A shortfall or excess of either record counts against the postings verdict.
        if (posts != complete || logs != complete) {
            postings = false;
            note(QStringLiteral("%1: %2 completed, %3 posting records, %4 completion log records")
                     .arg(branch)
                     .arg(complete)
                     .arg(posts)
                     .arg(logs));
        }
    }
    r->unique = unique;
    r->stockExact = stockExact;
    r->postings = postings;
    return ok;
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

int parentMain(const Bench::Target& target, const QStringList& dbArguments, const Options& o,
               QTextStream& out)
{
    // The branches actually used: clients go to branches in turn, so 2 clients over four branches
    // use only the first two.
    const QString used = o.branches.mid(0, o.clients).join(QLatin1Char(','));
    TMainDM dm;
    // The parent logs in at the first branch to pick the pool and check the results.
    Bench::login(dm, target, o.branches.first());
    if (!dm.MainADOCon.isOpen() && !dm.MainADOCon.open()) {
        out << "connect: " << dm.MainADOCon.lastErrorText() << Qt::endl;
        return 1;
    }
    QSqlDatabase db = dm.MainADOCon.database();

    // The pool: the first books of the catalogue with a price, shared by every client.
    QList<Book> pool;
    QSqlQuery q(db);
    // The pool is the first books, by number, with a positive price. The same pool is used for
    // every run and every client.
    q.prepare(QStringLiteral(
        "SELECT BookNo, NTPrice FROM Book WHERE NTPrice > 0 ORDER BY BookNo LIMIT ?"));
    if (!run(q, {o.pool})) {
        out << "books: " << q.lastError().text() << Qt::endl;
        return 1;
    }
    while (q.next())
        pool.append({q.value(0).toString(), q.value(1).toDouble()});
    QStringList customers;
    // At most 100 customers not marked as locked, in number order.
    q.exec(QStringLiteral("SELECT CustNo FROM Customer WHERE CLock = 0 ORDER BY CustNo LIMIT 100"));
    while (q.next())
        customers << q.value(0).toString();
    q.finish();
    // Fewer books than asked for would leave too small a pool, and clients cannot work without
    // customers.
    if (pool.size() < o.pool || customers.isEmpty()) {
        out << "not enough books (" << pool.size() << ") or no customer" << Qt::endl;
        return 1;
    }
    // The opening counts are made before any snapshot, so they never appear as a stock change of a
    // run.
    if (!stockUp(target, o, pool, out))
        return 1;

    // The folder and its two files last until parentMain returns, after every client has finished
    // reading them.
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("books.txt"));
    const QString customerFile = dir.filePath(QStringLiteral("customers.txt"));
    {
        QFile f(books), c(customerFile);
        if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || !c.open(QIODevice::WriteOnly))
            return 1;
        for (const Book& b : pool)
            f.write(QStringLiteral("%1\t%2\n").arg(b.no).arg(b.price, 0, 'f', 2).toUtf8());
        c.write(customers.join(QLatin1Char('\n')).toUtf8());
    }

    // both becomes ours then floor, run one after the other within each round.
    const QStringList modes = o.mode == QLatin1String("both")
                                  ? QStringList{QStringLiteral("ours"), QStringLiteral("floor")}
                                  : QStringList{o.mode};
    // Ours and the floor take turns, so that a change of load on the machine touches both.
    QHash<QString, Outcome> outcomes;
    bool allOk = true;
    for (int round = 0; round < o.rounds; ++round) {
        for (const QString& mode : modes) {
            // A fresh snapshot before each run, so each run is judged only by what it changed.
            Snapshot before;
            if (!snapshot(db, o, pool, &before)) {
                out << "snapshot: " << db.lastError().text() << Qt::endl;
                return 1;
            }
            QList<Document> documents;
            Outcome r;
            if (!runClients(dbArguments, o, mode, books, customerFile, &documents, &r, out))
                return 1;
            if (!check(db, o, pool, before, documents, &r)) {
                out << "check: " << db.lastError().text() << Qt::endl;
                return 1;
            }
            // Mean milliseconds per completed document for a phase, or 0 when nothing was
            // completed.
            const auto perDocument = [&r](int i) {
                return QString::number(r.documents ? r.phaseMs[i] / r.documents : 0, 'f', 1);
            };
            out << mode << ": " << r.clients << " clients at " << used << ", "
                << QString::number(r.seconds, 'f', 1) << " s, " << r.documents
                << " documents saved and completed (" << QString::number(r.perSecond(), 'f', 1)
                << "/s), " << r.lines << " lines (" << QString::number(r.lines / r.seconds, 'f', 0)
                << "/s), " << r.failures << " failures; numbers unique: " << yesNo(r.unique)
                << ", stock exact: " << yesNo(r.stockExact)
                << ", posting and log records agree: " << yesNo(r.postings) << Qt::endl
                << "  a document took on average "
                << (mode == QLatin1String("ours")
                        ? QStringLiteral("%1 ms header, %2 ms lines, %3 ms completion")
                              .arg(perDocument(0), perDocument(1), perDocument(2))
                        : QStringLiteral("%1 ms").arg(perDocument(2)))
                << " (wall time in its client)" << Qt::endl;
            for (const QString& f : std::as_const(r.failureTexts))
                out << "  " << f << Qt::endl;
            for (const QString& p : std::as_const(r.problems))
                out << "  CHECK FAILED: " << p << Qt::endl;
            allOk = allOk && r.unique && r.stockExact && r.postings;
            // The first round of a mode is stored as it is. Later rounds add their times and
            // counts, and AND their verdicts into it.
            if (!outcomes.contains(mode)) {
                outcomes.insert(mode, r);
                continue;
            }
            Outcome& sum = outcomes[mode];
            sum.seconds += r.seconds;
            sum.documents += r.documents;
            sum.lines += r.lines;
            sum.failures += r.failures;
            for (int i = 0; i < 3; ++i)
                sum.phaseMs[i] += r.phaseMs[i];
            sum.unique = sum.unique && r.unique;
            sum.stockExact = sum.stockExact && r.stockExact;
            sum.postings = sum.postings && r.postings;
        }
    }

    Bench::printHeader(out);
    for (const QString& mode : modes) {
        const Outcome& r = outcomes.value(mode);
        const bool ours = mode == QLatin1String("ours");
        // The floor's totals are shown on ours' row, so the floor needs no row of its own when
        // ours ran too.
        const Outcome* floor = ours && outcomes.contains(QStringLiteral("floor"))
                                   ? &outcomes[QStringLiteral("floor")]
                                   : nullptr;
        if (!ours && outcomes.contains(QStringLiteral("ours")))
            continue; // shown beside ours
        // Milliseconds per document of throughput: at 50 documents per second this gives 20 ms.
        const double ms = r.documents ? 1000.0 / r.perSecond() : 0;
        const double floorMs = floor && floor->documents ? 1000.0 / floor->perSecond() : 0;
        // Each chained arg fills the lowest-numbered marker left. The pair of yesNo values fills
        // %9 and %10, so the rounds, passed last, land in %11.
        QString notes =
            QStringLiteral(
                "%1 clients at %2, %3 s in %11 rounds, %4 documents of %5 lines, %6 docs/s, "
                "%7 lines/s, %8 failures, numbers unique: %9, stock exact: %10")
                .arg(r.clients)
                .arg(used)
                .arg(r.seconds, 0, 'f', 1)
                .arg(r.documents)
                .arg(o.lines)
                .arg(r.perSecond(), 0, 'f', 1)
                .arg(r.lines / r.seconds, 0, 'f', 0)
                .arg(r.failures)
                .arg(yesNo(r.unique), yesNo(r.stockExact && r.postings))
                .arg(o.rounds);
        // The note states how to read the ratio of the two figures printed in the row.
        if (floor)
            notes +=
                QStringLiteral("; floor %1 docs/s (%2 documents, checks %3); ratio = floor docs/s "
                               "/ ours docs/s, above 1 means ours is slower")
                    .arg(floor->perSecond(), 0, 'f', 1)
                    .arg(floor->documents)
                    .arg(floor->unique && floor->stockExact && floor->postings
                             ? QStringLiteral("pass")
                             : QStringLiteral("FAIL"));
        Bench::printRow(out, target.backendName,
                        ours ? QStringLiteral("shipments saved and completed by concurrent "
                                              "workstations: ms per document of throughput")
                             : QStringLiteral("floor: the same rows straight, one transaction a "
                                              "document: ms per document of throughput"),
                        ms, floorMs, notes);
    }
    // Exit code 3 means every run finished but a check failed; 1 is an error and 2 is a bad
    // command line.
    return allOk ? 0 : 3;
}

/// The database arguments as given, for the clients.
QStringList databaseArguments(const QStringList& arguments)
{
    // Only the --sqlite and --config pairs are passed on, so every client reaches the same
    // database as the parent.
    QStringList args;
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--sqlite") ||
            arguments.at(i) == QLatin1String("--config"))
            args << arguments.at(i) << arguments.at(i + 1);
    }
    return args;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    Bench::Target target;
    if (!Bench::readCommandLine(&target, out))
        return 2;
    Options o;
    QString error;
    if (!parseOptions(target.rest, &o, &error)) {
        out << error << Qt::endl
            << "options: [--clients N] [--seconds S] [--lines L] [--pool P] [--branches C1,C2] "
               "[--mode both|ours|floor] [--rounds R]"
            << Qt::endl;
        return 2;
    }
    // A client index on the command line means the parent started this process.
    if (o.client >= 0)
        return clientMain(target, o, out);
    // The first argument is the program path, so it is dropped before the database arguments are
    // looked for.
    return parentMain(target, databaseArguments(app.arguments().mid(1)), o, out);
}

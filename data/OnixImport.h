#pragma once

#include <functional>

#include <QHash>
#include <QString>
#include <QStringList>

class Connection;
class QIODevice;
struct OnixProduct;

/**
 * @brief Brings a publisher's catalogue (an ONIX message) into the books table.
 *
 * A product matches a book by any form of its ISBN or bar code (the books' identifier keys). A
 * match takes the product's list price in the supplier's currency and fills the book's empty
 * descriptive columns; a title, author or publisher staff have typed is never replaced. Any other
 * product becomes a new book of the chosen supplier, numbered with the prefix and the next free
 * running number. A value wider than its column refuses the product with the reason, so nothing is
 * ever cut; a delete notice changes nothing.
 *
 * The whole file is read once before anything is written, so a bad file changes nothing. Books
 * are then written in batches, each in its own transaction with its change-log record: a failure
 * keeps the batches before it and names the product where it stopped. A dry run decides every
 * product the same way and writes nothing.
 *
 * @code
 * OnixImport::Options options;
 * options.supplier = "V001"; options.prefix = "OX"; options.currency = "US";
 * OnixImport import(connection, options);
 * import.onOutcome = [&](const OnixImport::Outcome& o) { grid.add(o); };
 * if (!import.run(&file))
 *     show(import.errorString());
 * @endcode
 */
class OnixImport
{
public:
    struct Options
    {
        QString supplier;  ///< `VNo` of the new books
        QString prefix;    ///< of new book numbers
        QString currency;  ///< `ORI_CR` of the prices taken ("US", "GBP", ...)
        bool dryRun = false;
        int batchSize = 1000;
        QString fileName;  ///< named in the change log
        // Who imports, for the change log.
        QString area = QStringLiteral("C0");
        QString userCode;
        QString userName;
    };
    enum class Kind { New, Updated, Unchanged, Refused, Deleted };
    struct Outcome
    {
        Kind kind = Kind::Refused;
        qint64 line = 0;
        QString reference;
        QString isbn;
        QString title;
        QString bookNo; ///< the matched or new book
        QString reason; ///< why refused, or what the clerk should know (unmapped subjects, no price)
    };
    struct Totals
    {
        int created = 0, updated = 0, unchanged = 0, refused = 0, deleted = 0;
    };

    OnixImport(Connection& connection, Options options);
    ~OnixImport();

    /// Called for every product, in the file's order.
    std::function<void(const Outcome&)> onOutcome;
    /// Called now and then with the share of the work done (0 to 1).
    std::function<void(double)> onProgress;

    /// Checks the file, then decides (and unless a dry run writes) every product; false with
    /// errorString() on a bad file, bad options or a failed batch.
    bool run(QIODevice* file);
    QString errorString() const { return m_error; }
    const Totals& totals() const { return m_totals; }

    /// The ISO 4217 code of a book currency code ("US" is "USD").
    static QString isoCurrency(const QString& bookCurrency);
    /// The foreign currency most of the supplier's books are priced in, empty when none.
    static QString supplierCurrency(Connection& connection, const QString& supplier);

    /// One row of the subject-code table staff keep (`SubjectCls`).
    struct SubjectMapping
    {
        QString scheme; ///< BISAC, BIC or THEMA
        QString code;   ///< a code, or the beginning of the codes it maps
        QString clsNo;
    };
    static bool readSubjectMap(Connection& connection, QList<SubjectMapping>* rows,
                               QString* error);
    /// Replaces the table in one transaction; a class that does not exist refuses it all.
    static bool saveSubjectMap(Connection& connection, const QList<SubjectMapping>& rows,
                               QString* error);

private:
    struct Book;
    bool checkOptions();
    bool loadSubjectMap();
    Outcome decide(const OnixProduct& product, Book* book);
    bool write(const Book& book);
    bool nextBookNo(QString* bookNo);
    QString mappedClass(const OnixProduct& product, QStringList* unmapped) const;
    bool fail(const QString& error);

    Connection& m_con;
    Options m_options;
    QString m_error;
    Totals m_totals;
    QHash<QString, QString> m_subjects; ///< "scheme:code" to `ClsNo`
    QHash<QString, qint64> m_seenKeys;  ///< identifier key to the line that gave it
    qint64 m_nextNumber = 1;
    int m_numberWidth = 0;
};

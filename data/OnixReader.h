#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

class QIODevice;

/// What a product record of a publisher's catalogue says about one book.
struct OnixProduct
{
    enum class SubjectScheme { Bisac, Bic, Thema };
    struct Subject
    {
        SubjectScheme scheme = SubjectScheme::Bisac;
        QString code;
    };
    struct Price
    {
        QString type;     ///< 01: list price before tax, 02: with tax, ...
        QString amount;   ///< as written, a decimal with a point
        QString currency; ///< ISO 4217 code
    };

    qint64 line = 0; ///< line of the product's start tag
    QString reference;
    QString notification; ///< 01-04 new or changed, 05 delete
    QString isbn13;
    QString gtin13;
    QString isbn10;
    QString title;
    QString subtitle;
    QStringList contributors; ///< names in their sequence, authors first
    int authors = 0;          ///< how many of the contributors are authors
    QString publisher;
    int year = 0; ///< of publication, 0 when not given
    QList<Subject> subjects;
    QList<Price> prices;

    bool isDelete() const { return notification == QLatin1String("05"); }
    /// The price in @p currency, a list price before tax preferred; null when none is in it.
    const Price* priceIn(const QString& currency) const;
};

/**
 * @brief Reads the products of a catalogue message one at a time, so memory stays the same
 * whatever the size of the file.
 *
 * Releases 3.0 and 2.1 are read, in reference tags (`<Product>`) or short tags (`<product>`), with
 * or without their namespace. Composites about other products (series and collections, related
 * products, parts, contents) are skipped, so their identifiers and titles never mix with the
 * product's own.
 *
 * @code
 * OnixReader reader(&file);
 * OnixProduct product;
 * while (reader.readProduct(&product))
 *     use(product);
 * if (reader.hasError())
 *     refuse(reader.errorString());
 * @endcode
 */
class OnixReader
{
public:
    explicit OnixReader(QIODevice* device);

    /// The next product; false at the end of the message or at an error.
    bool readProduct(OnixProduct* product);

    bool hasError() const { return !m_error.isEmpty(); }
    /// One line for the user, naming the line of the file where reading stopped.
    QString errorString() const { return m_error; }
    /// "3.0" or "2.1" once the message has been opened.
    QString release() const { return m_release; }
    /// Where the reader stands, as a share of the file read (0 to 1), for progress bars.
    double progress() const;

private:
    bool openMessage();
    bool fail(qint64 line, const QString& what);
    void readProductBody(OnixProduct* product);

    QXmlStreamReader m_xml;
    QIODevice* m_device;
    QString m_release;
    QString m_defaultCurrency;
    QString m_error;
    bool m_opened = false;
    bool m_finished = false;
};

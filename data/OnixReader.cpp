/*
 * Streams a catalogue message product by product, using QXmlStreamReader. The first readProduct
 * call opens the message, checking the root element and the release. Each later call scans to the
 * next product start tag, picking up the header's default currency on the way, and readProductBody
 * then walks that product. While walking, it keeps a path of open elements and one scratch
 * Composite, which is reset at each composite's start tag and committed to the product at its end
 * tag. Any failure goes through fail, which records a line-numbered message and ends reading for
 * good.
 */
#include "data/OnixReader.h"

#include <algorithm>
#include <climits>

#include <QHash>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {

/// The elements we read. Anything else is Other: passed through, its children still read.
enum class Tag {
    // The order of this list is relied on: isComposite takes the range from ProductIdentifier to
    // Price, and isValue takes everything from RecordReference on. Moving an entry changes how it
    // is read.
    Other, Product, DefaultCurrencyCode,
    // composites
    ProductIdentifier, TitleDetail, Title, TitleElement, Contributor, Subject, Publisher,
    PublishingDate, Price, DescriptiveDetail, PublishingDetail,
    // composites about other products or parts: skipped whole
    Foreign,
    // values
    RecordReference, NotificationType, ProductIDType, IDValue, Isbn, Ean13, TitleType,
    TitleElementLevel, TitleText, TitlePrefix, TitleWithoutPrefix, Subtitle, DistinctiveTitle,
    SequenceNumber, ContributorRole, PersonName, PersonNameInverted, NamesBeforeKey, KeyNames,
    CorporateName, SubjectSchemeIdentifier, SubjectCode, BasicMainSubject, BicMainSubject,
    PublishingRole, PublisherName, PublishingDateRole, Date, PublicationDate, PriceType,
    PriceTypeCode, PriceAmount, CurrencyCode
};

/// Every element by its reference and its short tag. Keys view static literals, so a name is
/// looked up straight from the reader without a copy.
const QHash<QStringView, Tag>& tags()
{
    // Built once, on the first call. The keys are views of static char16_t literals that outlive
    // the hash, so no key dangles.
    static const QHash<QStringView, Tag> all = [] {
        struct Name
        {
            const char16_t* reference;
            const char16_t* shortTag;
            Tag tag;
        };
        static const Name names[] = {
            {u"Product", u"product", Tag::Product},
            {u"DefaultCurrencyCode", u"m186", Tag::DefaultCurrencyCode},
            {u"ProductIdentifier", u"productidentifier", Tag::ProductIdentifier},
            {u"TitleDetail", u"titledetail", Tag::TitleDetail},
            {u"Title", u"title", Tag::Title},
            {u"TitleElement", u"titleelement", Tag::TitleElement},
            {u"Contributor", u"contributor", Tag::Contributor},
            {u"Subject", u"subject", Tag::Subject},
            {u"Publisher", u"publisher", Tag::Publisher},
            {u"PublishingDate", u"publishingdate", Tag::PublishingDate},
            {u"Price", u"price", Tag::Price},
            {u"DescriptiveDetail", u"descriptivedetail", Tag::DescriptiveDetail},
            {u"PublishingDetail", u"publishingdetail", Tag::PublishingDetail},
            {u"Collection", u"collection", Tag::Foreign},
            {u"RelatedMaterial", u"relatedmaterial", Tag::Foreign},
            {u"RelatedProduct", u"relatedproduct", Tag::Foreign},
            {u"RelatedWork", u"relatedwork", Tag::Foreign},
            {u"ContentDetail", u"contentdetail", Tag::Foreign},
            {u"ProductPart", u"productpart", Tag::Foreign},
            {u"Set", u"set", Tag::Foreign},
            {u"Series", u"series", Tag::Foreign},
            {u"ContainedItem", u"containeditem", Tag::Foreign},
            {u"ComparisonProductPrice", u"comparisonproductprice", Tag::Foreign},
            {u"RecordReference", u"a001", Tag::RecordReference},
            {u"NotificationType", u"a002", Tag::NotificationType},
            {u"ProductIDType", u"b221", Tag::ProductIDType},
            {u"IDValue", u"b244", Tag::IDValue},
            {u"ISBN", u"b004", Tag::Isbn},
            {u"EAN13", u"b005", Tag::Ean13},
            {u"TitleType", u"b202", Tag::TitleType},
            {u"TitleElementLevel", u"x409", Tag::TitleElementLevel},
            {u"TitleText", u"b203", Tag::TitleText},
            {u"TitlePrefix", u"b030", Tag::TitlePrefix},
            {u"TitleWithoutPrefix", u"b031", Tag::TitleWithoutPrefix},
            {u"Subtitle", u"b029", Tag::Subtitle},
            {u"DistinctiveTitle", u"b028", Tag::DistinctiveTitle},
            {u"SequenceNumber", u"b034", Tag::SequenceNumber},
            {u"ContributorRole", u"b035", Tag::ContributorRole},
            {u"PersonName", u"b036", Tag::PersonName},
            {u"PersonNameInverted", u"b037", Tag::PersonNameInverted},
            {u"NamesBeforeKey", u"b039", Tag::NamesBeforeKey},
            {u"KeyNames", u"b040", Tag::KeyNames},
            {u"CorporateName", u"b047", Tag::CorporateName},
            {u"SubjectSchemeIdentifier", u"b067", Tag::SubjectSchemeIdentifier},
            {u"SubjectCode", u"b069", Tag::SubjectCode},
            {u"BASICMainSubject", u"b064", Tag::BasicMainSubject},
            {u"BICMainSubject", u"b065", Tag::BicMainSubject},
            {u"PublishingRole", u"b291", Tag::PublishingRole},
            {u"PublisherName", u"b081", Tag::PublisherName},
            {u"PublishingDateRole", u"x448", Tag::PublishingDateRole},
            {u"Date", u"b306", Tag::Date},
            {u"PublicationDate", u"b003", Tag::PublicationDate},
            {u"PriceType", u"x462", Tag::PriceType},
            {u"PriceTypeCode", u"j148", Tag::PriceTypeCode},
            {u"PriceAmount", u"j151", Tag::PriceAmount},
            {u"CurrencyCode", u"j152", Tag::CurrencyCode},
        };
        QHash<QStringView, Tag> hash;
        // Each element goes in twice, so reference and short tags both resolve. Lookup uses the
        // reader's local name, so a namespace prefix makes no difference.
        for (const Name& n : names) {
            hash.insert(QStringView(n.reference), n.tag);
            hash.insert(QStringView(n.shortTag), n.tag);
        }
        return hash;
    }();
    return all;
}

Tag tagOf(const QXmlStreamReader& xml)
{
    // An unlisted name gives Other, which readProductBody pushes and walks into rather than
    // skipping.
    return tags().value(xml.name(), Tag::Other);
}

/// A composite whose values are gathered until its end tag. A title element is not one: its
/// values belong to the title around it.
bool isComposite(Tag tag)
{
    // For example, Title and Price are composites and reset the scratch record. TitleElement is
    // not, and neither are DescriptiveDetail or PublishingDetail (they come after Price), so their
    // children fill the record of the composite around them.
    return tag >= Tag::ProductIdentifier && tag <= Tag::Price && tag != Tag::TitleElement;
}

bool isValue(Tag tag)
{
    // A value element is read as trimmed text, and any child elements inside it are ignored.
    return tag >= Tag::RecordReference;
}

/// The release a root element, its namespace or the document type names, empty when none does.
QString releaseNamed(const QXmlStreamReader& xml, const QString& dtdSystemId)
{
    // An explicit release attribute wins. Failing that, the namespace URI is searched first and
    // then the DTD system id, each for a "/3.0/" or "/2.1/" path segment.
    const QString attribute = xml.attributes().value(u"release"_s).toString().trimmed();
    if (!attribute.isEmpty())
        return attribute;
    for (const QString& source : {xml.namespaceUri().toString(), dtdSystemId}) {
        if (source.contains(u"/3.0/"_s))
            return u"3.0"_s;
        if (source.contains(u"/2.1/"_s))
            return u"2.1"_s;
    }
    return {};
}

struct Contributor
{
    // Zero when the contributor gives no sequence number; the sort then places it after the
    // numbered ones.
    int sequence = 0;
    // The contributor's position in the file, used to break ties so that equal sequences keep the
    // file's order.
    int order = 0;
    bool author = false;
    QString name;
};

/// Fields of the composite being read, kept until its end tag decides whether they count.
struct Composite
{
    // A single scratch record shared by whatever composite is open. It is cleared at each
    // composite's start tag, and nested title elements write into their title's record.
    QString type;  ///< the composite's type code (identifier, title, role, scheme, price type)
    QString level; ///< title element level
    QString value; ///< identifier, code, name, date
    QString prefix;
    QString withoutPrefix;
    QString subtitle;
    QString amount;
    QString currency;
    QString personName, inverted, beforeKey, keyNames, corporateName;
    int sequence = 0;
};

QString contributorName(const Composite& c)
{
    // Takes the first name form present: the full name, then names-before-key joined to key names
    // with a space, then the inverted name, then the corporate name. With none of these, the
    // result is empty and the contributor is dropped.
    if (!c.personName.isEmpty())
        return c.personName;
    if (!c.keyNames.isEmpty())
        return c.beforeKey.isEmpty() ? c.keyNames : c.beforeKey + u' ' + c.keyNames;
    if (!c.inverted.isEmpty())
        return c.inverted;
    return c.corporateName;
}

void addSubject(OnixProduct* product, const QString& scheme, const QString& code)
{
    if (code.isEmpty())
        return;
    // A scheme that is not a number, or a number outside the ones listed below, drops the subject.
    bool ok = false;
    const int number = scheme.toInt(&ok);
    if (!ok)
        return;
    // 10 BISAC headings, 12 BIC categories, 93 to 99 Thema categories and qualifiers.
    if (number == 10)
        product->subjects << OnixProduct::Subject{OnixProduct::SubjectScheme::Bisac, code};
    else if (number == 12)
        product->subjects << OnixProduct::Subject{OnixProduct::SubjectScheme::Bic, code};
    else if (number >= 93 && number <= 99)
        product->subjects << OnixProduct::Subject{OnixProduct::SubjectScheme::Thema, code};
}

void setIdentifier(OnixProduct* product, const QString& type, const QString& value)
{
    if (value.isEmpty())
        return;
    // Type 15 fills isbn13, 03 fills gtin13 and 02 fills isbn10; other types are ignored. A second
    // identifier of the same type overwrites the first.
    if (type == u"15"_s)
        product->isbn13 = value;
    else if (type == u"03"_s)
        product->gtin13 = value;
    else if (type == u"02"_s)
        product->isbn10 = value;
}

} // namespace

// Currencies match ignoring case. The first type 01 price in the currency returns at once; failing
// that, the first price in the currency is used. For example, [02 USD, 01 USD] asked for "usd"
// gives the 01 price.
const OnixProduct::Price* OnixProduct::priceIn(const QString& currency) const
{
    const Price* chosen = nullptr;
    for (const Price& price : prices) {
        if (price.currency.compare(currency, Qt::CaseInsensitive) != 0)
            continue;
        if (price.type == u"01"_s)
            return &price;
        if (!chosen)
            chosen = &price;
    }
    return chosen;
}

OnixReader::OnixReader(QIODevice* device) : m_xml(device), m_device(device) {}

// The character offset counts characters while the size counts bytes, so the share is approximate.
// A device with no known size reports 0.
double OnixReader::progress() const
{
    const qint64 size = m_device->size();
    return size > 0 ? double(m_xml.characterOffset()) / double(size) : 0.0;
}

// Setting m_finished makes every later readProduct return false at once, so a failed message
// cannot be read on past the error.
bool OnixReader::fail(qint64 line, const QString& what)
{
    m_error = u"第 %1 行：%2"_s.arg(line).arg(what);
    m_finished = true;
    return false;
}

bool OnixReader::openMessage()
{
    // Marked opened before checking, so a failed open is never retried; fail has already finished
    // the reader.
    m_opened = true;
    QString dtdSystemId;
    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        // The DTD comes before the root element, so its system id is in hand when releaseNamed
        // needs it.
        if (token == QXmlStreamReader::DTD) {
            dtdSystemId = m_xml.dtdSystemId().toString();
        } else if (token == QXmlStreamReader::StartElement) {
            const QString root = m_xml.name().toString();
            // Both the reference root and the short-tag root are accepted, compared by local name.
            if (root != u"ONIXMessage"_s && root != u"ONIXmessage"_s)
                return fail(m_xml.lineNumber(), u"不是 ONIX 檔案（根元素為 <%1>）"_s.arg(root));
            m_release = releaseNamed(m_xml, dtdSystemId);
            // 3.0 requires the release attribute; only a 2.1 message may name none.
            if (m_release.isEmpty())
                m_release = u"2.1"_s;
            if (m_release != u"3.0"_s && m_release != u"2.1"_s)
                return fail(m_xml.lineNumber(),
                            u"不支援的 ONIX 版本 %1（可讀 3.0 與 2.1）"_s.arg(m_release));
            return true;
        }
    }
    // A file ending before any element (an empty one too) holds no message at all.
    if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return fail(m_xml.lineNumber(), u"XML 格式錯誤：%1"_s.arg(m_xml.errorString()));
    return fail(m_xml.lineNumber(), u"不是 ONIX 檔案（沒有任何元素）"_s);
}

bool OnixReader::readProduct(OnixProduct* product)
{
    // The message is opened lazily, on the first call.
    if (m_finished || (!m_opened && !openMessage()))
        return false;
    while (!m_xml.atEnd()) {
        if (m_xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const Tag tag = tagOf(m_xml);
        if (tag == Tag::Product) {
            *product = OnixProduct();
            product->line = m_xml.lineNumber();
            readProductBody(product);
            // A product cut short by an XML error is not returned; the loop exits and the error is
            // reported below.
            if (m_xml.hasError())
                break;
            return true;
        }
        // A header value, used for any later price that names no currency; readElementText also
        // consumes its end tag.
        if (tag == Tag::DefaultCurrencyCode)
            m_defaultCurrency = m_xml.readElementText().trimmed();
    }
    // Reaching the end without an XML error returns false with no error set, so hasError() tells
    // the normal end apart from a failure.
    m_finished = true;
    if (m_xml.hasError())
        return fail(m_xml.lineNumber(), u"XML 格式錯誤：%1"_s.arg(m_xml.errorString()));
    return false;
}

void OnixReader::readProductBody(OnixProduct* product)
{
    // Product-level elements pop from here. An end tag that arrives with the path empty can only
    // be the product's own end tag.
    QList<Tag> path; // elements open inside the product, innermost last
    Composite c;
    QList<Contributor> contributors;
    // The first title that qualifies wins; later titles, subtitle included, are ignored.
    bool titleTaken = false;

    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (path.isEmpty())
                break; // the product's own end tag
            // Every end tag seen here matches a pushed element, because skipped elements and value
            // elements consume their own end tags.
            const Tag ended = path.takeLast();
            if (ended == Tag::ProductIdentifier) {
                setIdentifier(product, c.type, c.value);
            } else if (ended == Tag::TitleDetail || ended == Tag::Title) {
                // The distinctive title (type 01, or untyped) of the product itself.
                const QString text = c.value.isEmpty() && !c.withoutPrefix.isEmpty()
                                         ? (c.prefix.isEmpty() ? c.withoutPrefix
                                                               : c.prefix + u' ' + c.withoutPrefix)
                                         : c.value;
                if (!titleTaken && (c.type.isEmpty() || c.type == u"01"_s) && !text.isEmpty()) {
                    product->title = text;
                    product->subtitle = c.subtitle;
                    titleTaken = true;
                }
            } else if (ended == Tag::Contributor) {
                const QString name = contributorName(c);
                if (!name.isEmpty())
                    contributors << Contributor{c.sequence, int(contributors.size()),
                                                c.type.startsWith(u"A01"_s), name};
            } else if (ended == Tag::Subject) {
                addSubject(product, c.type, c.value);
            } else if (ended == Tag::Publisher) {
                // Only the first publisher, with role 01 or no role, is kept.
                if (product->publisher.isEmpty() && (c.type.isEmpty() || c.type == u"01"_s))
                    product->publisher = c.value;
            } else if (ended == Tag::PublishingDate) {
                // The year is the first four characters of a role 01 date, read as a number;
                // characters that are not digits give 0.
                if (c.type == u"01"_s && c.value.size() >= 4)
                    product->year = c.value.left(4).toInt();
            } else if (ended == Tag::Price) {
                if (!c.amount.isEmpty())
                    product->prices << OnixProduct::Price{
                        // A price with no currency of its own takes the header's default currency,
                        // which may itself be empty.
                        c.type, c.amount, c.currency.isEmpty() ? m_defaultCurrency : c.currency};
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;

        const Tag tag = tagOf(m_xml);
        if (tag == Tag::Foreign) {
            // Skips the whole subtree, end tag included, so the path stays balanced and nothing
            // about other products leaks in.
            m_xml.skipCurrentElement();
            continue;
        }
        // Taken before this element is pushed, so it is the element that directly contains this
        // one.
        const Tag parent = path.isEmpty() ? Tag::Product : path.last();
        // Cleared at each composite start, so the values of the previous composite cannot count
        // for this one.
        if (isComposite(tag))
            c = Composite();
        if (!isValue(tag)) {
            path << tag;
            continue;
        }
        // Trimmed text of a value element; if it has child elements, only its text is kept. On an
        // XML error the method returns, and readProduct sees hasError.
        const QString text = m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (m_xml.hasError())
            return;

        // In 2.1, an ISBN element is stored as identifier type 02 and an EAN13 element as type 03,
        // the same fields that identifier composites fill.
        if (path.isEmpty()) {
            // Elements directly under the product (2.1 keeps several there).
            if (tag == Tag::RecordReference)
                product->reference = text;
            else if (tag == Tag::NotificationType)
                product->notification = text;
            else if (tag == Tag::Isbn)
                setIdentifier(product, u"02"_s, text);
            else if (tag == Tag::Ean13)
                setIdentifier(product, u"03"_s, text);
            else if (tag == Tag::DistinctiveTitle && product->title.isEmpty())
                product->title = text;
            else if (tag == Tag::PublisherName && product->publisher.isEmpty())
                product->publisher = text;
            else if (tag == Tag::PublicationDate && text.size() >= 4)
                product->year = text.left(4).toInt();
            else if (tag == Tag::BasicMainSubject)
                addSubject(product, u"10"_s, text);
            else if (tag == Tag::BicMainSubject)
                addSubject(product, u"12"_s, text);
            continue;
        }
        // Directly under these two containers, only the publication date is used; other values
        // there are ignored.
        if (parent == Tag::DescriptiveDetail || parent == Tag::PublishingDetail) {
            if (tag == Tag::PublicationDate && text.size() >= 4)
                product->year = text.left(4).toInt();
            continue;
        }
        // Once a title element names a level other than 01, its later values are dropped.
        if (parent == Tag::TitleElement) {
            // Only the product-level element (01) names the product; collection levels do not.
            if (tag == Tag::TitleElementLevel)
                c.level = text;
            else if (!c.level.isEmpty() && c.level != u"01"_s)
                continue;
        }
        // Each of these codes is the open composite's type, which its end tag reads.
        if (tag == Tag::ProductIDType || tag == Tag::TitleType || tag == Tag::ContributorRole ||
            tag == Tag::SubjectSchemeIdentifier || tag == Tag::PublishingRole ||
            tag == Tag::PublishingDateRole || tag == Tag::PriceType || tag == Tag::PriceTypeCode) {
            // A person with several roles is an author when any of them is.
            if (tag == Tag::ContributorRole && c.type.startsWith(u"A01"_s))
                continue;
            c.type = text;
        } else if (tag == Tag::IDValue || tag == Tag::TitleText || tag == Tag::SubjectCode ||
                   tag == Tag::PublisherName || (tag == Tag::Date && parent == Tag::PublishingDate)) {
            c.value = text;
        } else if (tag == Tag::TitlePrefix) {
            c.prefix = text;
        } else if (tag == Tag::TitleWithoutPrefix) {
            c.withoutPrefix = text;
        } else if (tag == Tag::Subtitle) {
            c.subtitle = text;
        } else if (tag == Tag::SequenceNumber) {
            c.sequence = text.toInt();
        } else if (tag == Tag::PersonName) {
            c.personName = text;
        } else if (tag == Tag::PersonNameInverted) {
            c.inverted = text;
        } else if (tag == Tag::NamesBeforeKey) {
            c.beforeKey = text;
        } else if (tag == Tag::KeyNames) {
            c.keyNames = text;
        } else if (tag == Tag::CorporateName) {
            c.corporateName = text;
        } else if (tag == Tag::PriceAmount) {
            c.amount = text;
        } else if (tag == Tag::CurrencyCode) {
            c.currency = text;
        }
    }

    // Authors first; each group in the order of its sequence numbers, then of the file.
    std::stable_sort(contributors.begin(), contributors.end(),
                     [](const Contributor& a, const Contributor& b) {
                         // Authors sort before other contributors. Within each group, numbered
                         // sequences come first, in ascending order, so sequences 2, 0 and 1 end
                         // as 1, 2 and then the unnumbered one. Ties keep file order.
                         if (a.author != b.author)
                             return a.author;
                         const int sa = a.sequence > 0 ? a.sequence : INT_MAX;
                         const int sb = b.sequence > 0 ? b.sequence : INT_MAX;
                         return sa != sb ? sa < sb : a.order < b.order;
                     });
    // Since authors sort first, the first `authors` names of the list are the authors.
    for (const Contributor& contributor : contributors) {
        product->contributors << contributor.name;
        product->authors += contributor.author ? 1 : 0;
    }
}

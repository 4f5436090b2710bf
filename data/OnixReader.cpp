#include "data/OnixReader.h"

#include <algorithm>
#include <climits>

#include <QHash>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {

/// Short tags of the elements we read, by the lower-case reference tag they stand for. Composites
/// are named alike in both forms (`<Product>`, `<product>`), so lower case is the common name.
const QHash<QString, QString>& shortTags()
{
    static const QHash<QString, QString> tags = {
        {u"a001"_s, u"recordreference"_s},
        {u"a002"_s, u"notificationtype"_s},
        {u"b221"_s, u"productidtype"_s},
        {u"b244"_s, u"idvalue"_s},
        {u"b004"_s, u"isbn"_s},
        {u"b005"_s, u"ean13"_s},
        {u"b202"_s, u"titletype"_s},
        {u"x409"_s, u"titleelementlevel"_s},
        {u"b203"_s, u"titletext"_s},
        {u"b030"_s, u"titleprefix"_s},
        {u"b031"_s, u"titlewithoutprefix"_s},
        {u"b029"_s, u"subtitle"_s},
        {u"b028"_s, u"distinctivetitle"_s},
        {u"b034"_s, u"sequencenumber"_s},
        {u"b035"_s, u"contributorrole"_s},
        {u"b036"_s, u"personname"_s},
        {u"b037"_s, u"personnameinverted"_s},
        {u"b039"_s, u"namesbeforekey"_s},
        {u"b040"_s, u"keynames"_s},
        {u"b047"_s, u"corporatename"_s},
        {u"b067"_s, u"subjectschemeidentifier"_s},
        {u"b069"_s, u"subjectcode"_s},
        {u"b064"_s, u"basicmainsubject"_s},
        {u"b065"_s, u"bicmainsubject"_s},
        {u"b291"_s, u"publishingrole"_s},
        {u"b081"_s, u"publishername"_s},
        {u"x448"_s, u"publishingdaterole"_s},
        {u"b306"_s, u"date"_s},
        {u"b003"_s, u"publicationdate"_s},
        {u"x462"_s, u"pricetype"_s},
        {u"j148"_s, u"pricetypecode"_s},
        {u"j151"_s, u"priceamount"_s},
        {u"j152"_s, u"currencycode"_s},
        {u"m186"_s, u"defaultcurrencycode"_s},
    };
    return tags;
}

QString tagName(const QXmlStreamReader& xml)
{
    const QString name = xml.name().toString();
    return shortTags().value(name, name.toLower());
}

/// Composites describing other products or parts: their identifiers, titles and contributors
/// are not the product's own.
bool isForeignComposite(const QString& tag)
{
    static const QStringList tags = {
        u"collection"_s,  u"relatedmaterial"_s,        u"relatedproduct"_s, u"contentdetail"_s,
        u"productpart"_s, u"set"_s,                    u"series"_s,         u"containeditem"_s,
        u"relatedwork"_s, u"comparisonproductprice"_s,
    };
    return tags.contains(tag);
}

/// The release a root element, its namespace or the document type names, empty when none does.
QString releaseNamed(const QXmlStreamReader& xml, const QString& dtdSystemId)
{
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
    int sequence = 0;
    int order = 0;
    bool author = false;
    QString name;
};

/// Fields of the composite being read, kept until its end tag decides whether they count.
struct Composite
{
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
    if (type == u"15"_s)
        product->isbn13 = value;
    else if (type == u"03"_s)
        product->gtin13 = value;
    else if (type == u"02"_s)
        product->isbn10 = value;
}

} // namespace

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

double OnixReader::progress() const
{
    const qint64 size = m_device->size();
    return size > 0 ? double(m_xml.characterOffset()) / double(size) : 0.0;
}

bool OnixReader::fail(qint64 line, const QString& what)
{
    m_error = u"第 %1 行：%2"_s.arg(line).arg(what);
    m_finished = true;
    return false;
}

bool OnixReader::openMessage()
{
    m_opened = true;
    QString dtdSystemId;
    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            dtdSystemId = m_xml.dtdSystemId().toString();
        } else if (token == QXmlStreamReader::StartElement) {
            const QString root = m_xml.name().toString();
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
    if (m_finished || (!m_opened && !openMessage()))
        return false;
    while (!m_xml.atEnd()) {
        if (m_xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString tag = tagName(m_xml);
        if (tag == u"product"_s) {
            *product = OnixProduct();
            product->line = m_xml.lineNumber();
            readProductBody(product);
            if (m_xml.hasError())
                break;
            return true;
        }
        if (tag == u"defaultcurrencycode"_s)
            m_defaultCurrency = m_xml.readElementText().trimmed();
    }
    m_finished = true;
    if (m_xml.hasError())
        return fail(m_xml.lineNumber(), u"XML 格式錯誤：%1"_s.arg(m_xml.errorString()));
    return false;
}

void OnixReader::readProductBody(OnixProduct* product)
{
    QStringList path; // composites open inside the product, innermost last
    Composite c;
    QList<Contributor> contributors;
    bool titleTaken = false;

    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (path.isEmpty())
                break; // the product's own end tag
            const QString ended = path.takeLast();
            if (ended == u"productidentifier"_s) {
                setIdentifier(product, c.type, c.value);
            } else if (ended == u"titledetail"_s || ended == u"title"_s) {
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
            } else if (ended == u"contributor"_s) {
                const QString name = contributorName(c);
                if (!name.isEmpty())
                    contributors << Contributor{c.sequence, int(contributors.size()),
                                                c.type.startsWith(u"A01"_s), name};
            } else if (ended == u"subject"_s) {
                addSubject(product, c.type, c.value);
            } else if (ended == u"publisher"_s) {
                if (product->publisher.isEmpty() && (c.type.isEmpty() || c.type == u"01"_s))
                    product->publisher = c.value;
            } else if (ended == u"publishingdate"_s) {
                if (c.type == u"01"_s && c.value.size() >= 4)
                    product->year = c.value.left(4).toInt();
            } else if (ended == u"price"_s) {
                if (!c.amount.isEmpty())
                    product->prices << OnixProduct::Price{
                        c.type, c.amount, c.currency.isEmpty() ? m_defaultCurrency : c.currency};
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;

        const QString tag = tagName(m_xml);
        if (isForeignComposite(tag)) {
            m_xml.skipCurrentElement();
            continue;
        }
        const QString parent = path.isEmpty() ? QString() : path.last();
        // A title element lives inside its title composite: its fields belong to that title.
        static const QStringList composites = {
            u"productidentifier"_s, u"titledetail"_s, u"title"_s,          u"contributor"_s,
            u"subject"_s,           u"publisher"_s,   u"publishingdate"_s, u"price"_s};
        if (composites.contains(tag)) {
            c = Composite();
            path << tag;
            continue;
        }
        if (tag == u"titleelement"_s) {
            path << tag;
            continue;
        }
        static const QStringList leaves = {
            u"recordreference"_s,    u"notificationtype"_s,
            u"productidtype"_s,      u"idvalue"_s,
            u"isbn"_s,               u"ean13"_s,
            u"titletype"_s,          u"titleelementlevel"_s,
            u"titletext"_s,          u"titleprefix"_s,
            u"titlewithoutprefix"_s, u"subtitle"_s,
            u"distinctivetitle"_s,   u"sequencenumber"_s,
            u"contributorrole"_s,    u"personname"_s,
            u"personnameinverted"_s, u"namesbeforekey"_s,
            u"keynames"_s,           u"corporatename"_s,
            u"subjectschemeidentifier"_s, u"subjectcode"_s,
            u"basicmainsubject"_s,   u"bicmainsubject"_s,
            u"publishingrole"_s,     u"publishername"_s,
            u"publishingdaterole"_s, u"date"_s,
            u"publicationdate"_s,    u"pricetype"_s,
            u"pricetypecode"_s,      u"priceamount"_s,
            u"currencycode"_s};
        if (!leaves.contains(tag)) {
            path << tag;
            continue;
        }
        const QString text = m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (m_xml.hasError())
            return;

        if (path.isEmpty()) {
            // Elements directly under the product (2.1 keeps several there).
            if (tag == u"recordreference"_s)
                product->reference = text;
            else if (tag == u"notificationtype"_s)
                product->notification = text;
            else if (tag == u"isbn"_s)
                setIdentifier(product, u"02"_s, text);
            else if (tag == u"ean13"_s)
                setIdentifier(product, u"03"_s, text);
            else if (tag == u"distinctivetitle"_s && product->title.isEmpty())
                product->title = text;
            else if (tag == u"publishername"_s && product->publisher.isEmpty())
                product->publisher = text;
            else if (tag == u"publicationdate"_s && text.size() >= 4)
                product->year = text.left(4).toInt();
            else if (tag == u"basicmainsubject"_s)
                addSubject(product, u"10"_s, text);
            else if (tag == u"bicmainsubject"_s)
                addSubject(product, u"12"_s, text);
            continue;
        }
        if (parent == u"descriptivedetail"_s || parent == u"publishingdetail"_s) {
            if (tag == u"publicationdate"_s && text.size() >= 4)
                product->year = text.left(4).toInt();
            continue;
        }
        if (parent == u"titleelement"_s) {
            // Only the product-level element (01) names the product; collection levels do not.
            if (tag == u"titleelementlevel"_s)
                c.level = text;
            else if (!c.level.isEmpty() && c.level != u"01"_s)
                continue;
        }
        if (tag == u"productidtype"_s || tag == u"titletype"_s || tag == u"contributorrole"_s ||
            tag == u"subjectschemeidentifier"_s || tag == u"publishingrole"_s ||
            tag == u"publishingdaterole"_s || tag == u"pricetype"_s || tag == u"pricetypecode"_s) {
            // A person with several roles is an author when any of them is.
            if (tag == u"contributorrole"_s && c.type.startsWith(u"A01"_s))
                continue;
            c.type = text;
        } else if (tag == u"idvalue"_s || tag == u"titletext"_s || tag == u"subjectcode"_s ||
                   tag == u"publishername"_s || (tag == u"date"_s && parent == u"publishingdate"_s)) {
            c.value = text;
        } else if (tag == u"titleprefix"_s) {
            c.prefix = text;
        } else if (tag == u"titlewithoutprefix"_s) {
            c.withoutPrefix = text;
        } else if (tag == u"subtitle"_s) {
            c.subtitle = text;
        } else if (tag == u"sequencenumber"_s) {
            c.sequence = text.toInt();
        } else if (tag == u"personname"_s) {
            c.personName = text;
        } else if (tag == u"personnameinverted"_s) {
            c.inverted = text;
        } else if (tag == u"namesbeforekey"_s) {
            c.beforeKey = text;
        } else if (tag == u"keynames"_s) {
            c.keyNames = text;
        } else if (tag == u"corporatename"_s) {
            c.corporateName = text;
        } else if (tag == u"priceamount"_s) {
            c.amount = text;
        } else if (tag == u"currencycode"_s) {
            c.currency = text;
        }
    }

    // Authors first; each group in the order of its sequence numbers, then of the file.
    std::stable_sort(contributors.begin(), contributors.end(),
                     [](const Contributor& a, const Contributor& b) {
                         if (a.author != b.author)
                             return a.author;
                         const int sa = a.sequence > 0 ? a.sequence : INT_MAX;
                         const int sb = b.sequence > 0 ? b.sequence : INT_MAX;
                         return sa != sb ? sa < sb : a.order < b.order;
                     });
    for (const Contributor& contributor : contributors)
        product->contributors << contributor.name;
}

/*
 * Reads typed or scanned text as an ISBN-10 or EAN-13 and derives check characters, conversions
 * and thirteen-digit keys. read() normalises the text, picks the kind from its length and digits,
 * and tests the check character. Every conversion and key function goes through read() and
 * isbn13Of, so each returns an empty string for text that is no valid identifier of the kind it
 * needs.
 */
#include "data/BookIdentifier.h"

namespace BookIdentifier {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

QChar checkChar(int value)
{
    return value == 10 ? QChar(u'X') : QChar(u'0' + value);
}

QString isbn13Of(const Reading& r)
{
    if (!r.valid)
        return {};
    if (r.kind == Kind::Ean13)
        return r.number;
    // For example "0306406152" becomes "978030640615", whose EAN check is 7, giving
    // "9780306406157".
    const QString twelve = QStringLiteral("978") + r.number.left(9);
    return twelve + checkChar(ean13Check(twelve));
}

bool isBookland(QStringView number)
{
    return number.startsWith(u"978") || number.startsWith(u"979");
}

} // namespace

bool Reading::isIsbn() const
{
    return valid && (kind == Kind::Isbn10 || (kind == Kind::Ean13 && isBookland(number)));
}

QString normalise(const QString& text)
{
    // Full-width digits and hyphens come from Chinese input methods.
    const QString plain = text.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(plain.size());
    for (QChar c : plain) {
        if (c.isSpace() || c.category() == QChar::Punctuation_Dash)
            continue;
        out += c.toUpper();
    }
    return out;
}

Reading read(const QString& text)
{
    Reading r;
    const QString n = normalise(text);
    // X is accepted only in the last place; normalise has already turned a lower-case x into X.
    if (n.size() == 10 && allDigits(QStringView(n).left(9)) &&
        (isDigit(n.back()) || n.back() == u'X')) {
        r.kind = Kind::Isbn10;
        r.number = n;
        r.valid = checkChar(isbn10Check(QStringView(n).left(9))) == n.back();
    } else if ((n.size() == 13 || n.size() == 15 || n.size() == 18) && allDigits(n)) {
        r.kind = Kind::Ean13;
        r.number = n.left(13);
        r.addOn = n.mid(13);
        r.valid = ean13Check(QStringView(n).left(12)) == n.at(12).digitValue();
    }
    return r;
}

// For "030640615" the weighted sum is 130, and 130 % 11 is 9, so the check is 11 - 9 = 2. The
// outer % 11 turns a remainder of 0 into 0 instead of 11.
int isbn10Check(QStringView nineDigits)
{
    // Weights 10 down to 2; the check makes the weighted sum a multiple of 11.
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * (nineDigits.at(i).unicode() - u'0');
    return (11 - sum % 11) % 11;
}

int ean13Check(QStringView twelveDigits)
{
    // Weights 1 and 3 in turn; the check makes the weighted sum a multiple of 10.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (i % 2 == 0 ? 1 : 3) * (twelveDigits.at(i).unicode() - u'0');
    return (10 - sum % 10) % 10;
}

QString isbn10To13(const QString& isbn10)
{
    const Reading r = read(isbn10);
    return r.kind == Kind::Isbn10 ? isbn13Of(r) : QString();
}

QString isbn13To10(const QString& isbn13)
{
    const Reading r = read(isbn13);
    // 979 numbers are refused. The nine digits after 978 get a fresh ISBN-10 check, since the EAN
    // check digit does not carry over.
    if (r.kind != Kind::Ean13 || !r.valid || !r.number.startsWith(u"978"))
        return {};
    const QStringView nine = QStringView(r.number).mid(3, 9);
    return nine.toString() + checkChar(isbn10Check(nine));
}

QString barCodeOf(const QString& isbn)
{
    const Reading r = read(isbn);
    return r.isIsbn() ? isbn13Of(r) : QString();
}

QString key(const QString& text)
{
    return isbn13Of(read(text));
}

QVariant keyValue(const QVariant& text)
{
    // Both a null input and text with no key give a null value of string type.
    const QString k = text.isNull() ? QString() : key(text.toString());
    return k.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(k);
}

} // namespace BookIdentifier

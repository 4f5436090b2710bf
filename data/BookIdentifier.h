#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

/**
 * @brief ISBN-10, ISBN-13 and EAN-13 numbers as staff type and scanners send them.
 *
 * A text is read after dropping blanks and hyphens (full-width forms count as their plain ones,
 * a lower-case x as X). Ten characters, nine digits and a digit or X, read as an ISBN-10; thirteen
 * digits as an EAN-13 (an ISBN-13 when it starts with 978 or 979), and so do fifteen or eighteen
 * digits, the last two or five being the add-on a scanner sends after the cover's bar code. Any
 * other text (a house code) is no identifier and is left alone by every rule here.
 *
 * The key of a number is its thirteen-digit form: the same for "0-306-40615-2",
 * "978-0-306-40615-7" and "9780306406157 51995". Books store the key of their ISBN and of their
 * bar code, so that a scan in any form finds them through an index.
 */
namespace BookIdentifier {

enum class Kind {
    None,   ///< not shaped like an identifier
    Isbn10, ///< nine digits and a check character
    Ean13   ///< thirteen digits (an ISBN-13 when Bookland)
};

struct Reading
{
    Kind kind = Kind::None;
    QString number;     ///< the ten or thirteen characters, blanks, hyphens and add-on dropped
    QString addOn;      ///< the 2- or 5-digit add-on of a scanned EAN-13, empty otherwise
    bool valid = false; ///< the check character is right

    /// Shaped like an identifier but with a wrong check character.
    bool wrongCheck() const { return kind != Kind::None && !valid; }
    /// A valid ISBN: an ISBN-10, or an EAN-13 with the Bookland prefix 978 or 979.
    bool isIsbn() const;
};

/// Blanks and hyphens dropped, full-width forms made plain, letters in capitals.
QString normalise(const QString& text);
/// What @p text is as an identifier.
Reading read(const QString& text);

/// The check character of the first nine digits of an ISBN-10: 0 to 9, or 10 for X.
int isbn10Check(QStringView nineDigits);
/// The check digit of the first twelve digits of an EAN-13.
int ean13Check(QStringView twelveDigits);

/// The ISBN-13 of a valid ISBN-10 (any form), empty otherwise.
QString isbn10To13(const QString& isbn10);
/// The ISBN-10 of a valid 978 ISBN-13 (any form), empty otherwise: 979 numbers have none.
QString isbn13To10(const QString& isbn13);
/// The EAN-13 printed as the bar code of a valid ISBN (10 or 13, any form), empty otherwise.
QString barCodeOf(const QString& isbn);
/// The thirteen-digit form of a valid ISBN-10 or EAN-13 (add-on dropped), empty otherwise.
QString key(const QString& text);
/// key() as a column value: NULL when the text has none.
QVariant keyValue(const QVariant& text);

/// The key columns of `Book`, kept beside `ISBN` and `BarCode`.
inline const QString IsbnKeyColumn = QStringLiteral("ISBNKey");
inline const QString BarCodeKeyColumn = QStringLiteral("BarCodeKey");

} // namespace BookIdentifier

/*
 * Decides which typed characters a number field takes and turns typed text into a QVariant for
 * that field. isNumberType is the shared test behind acceptsChar. read reports bad text to the
 * user itself through TDialogs.
 */
#include "data/dataset/NumberText.h"

#include "data/TDialogs.h"

namespace NumberText {

bool isNumberType(ColType type)
{
    switch (type) {
    case ColType::Decimal:
    case ColType::Integer:
    case ColType::SmallInt:
    case ColType::Identity:
        return true;
    default:
        return false;
    }
}

bool acceptsChar(ColType type, QChar c)
{
    if (!isNumberType(type))
        return true;
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-')
        return true;
    return type == ColType::Decimal && c == u'.';
}

bool read(ColType type, const QString& text, QVariant* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *value = QVariant();
        return true;
    }
    bool ok = false;
    // Decimal fields parse as double and every other type as a 64-bit integer, so "12.5" typed
    // into an Integer field fails and is reported.
    if (type == ColType::Decimal)
        *value = t.toDouble(&ok);
    else
        *value = t.toLongLong(&ok);
    if (!ok)
        TDialogs::error(QStringLiteral("「%1」不是有效的數值").arg(t));
    return ok;
}

} // namespace NumberText

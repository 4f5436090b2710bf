#pragma once

#include <QChar>
#include <QString>
#include <QVariant>

#include "data/Schema.h"

/// Numbers as typed into number fields: which characters such a field takes, and reading a typed
/// text into a value.
namespace NumberText {

bool isNumberType(ColType type);
/// Whether a typed character may go into a field of `type`: digits and a sign, and the point in a
/// decimal field. Every character fits a field that holds no number.
bool acceptsChar(ColType type, QChar c);
/// Reads a typed number for a field of `type`; an empty text is null. A text that is no number
/// is told to the user ("「abc」不是有效的數值") and gives false.
bool read(ColType type, const QString& text, QVariant* value);

} // namespace NumberText

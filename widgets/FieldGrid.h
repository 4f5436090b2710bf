#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace Widgets {

/// Places a caption and its editor in a window's field grid: the caption in column 2 x `column`,
/// the editor beside it over `span` caption-and-editor pairs. The caption is named after the
/// editor ("EDateLabel") so tests and users find it.
inline void addField(QGridLayout* grid, int row, int column, const QString& caption,
                     QWidget* editor, int span = 1)
{
    auto* label = new QLabel(caption, editor->parentWidget());
    label->setBuddy(editor);
    if (!editor->objectName().isEmpty())
        label->setObjectName(editor->objectName() + QStringLiteral("Label"));
    grid->addWidget(label, row, column * 2);
    grid->addWidget(editor, row, column * 2 + 1, 1, span * 2 - 1);
}

} // namespace Widgets

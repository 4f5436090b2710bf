#include "widgets/TSearchBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/Buttons.h"

TSearchBar::TSearchBar(const QList<Field>& fields, QWidget* parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    QHBoxLayout* row = m_row;
    row->setContentsMargins(0, 0, 0, 0);
    for (const Field& f : fields) {
        auto* caption = new QLabel(f.caption, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(f.objectName);
        caption->setBuddy(edit);
        connect(edit, &QLineEdit::returnPressed, this, &TSearchBar::searchRequested);
        row->addWidget(caption);
        row->addWidget(edit);
        m_edits << edit;
    }
    QPushButton* find = Widgets::button(QStringLiteral("查詢"), QStringLiteral("FindBitBtn"), this);
    QPushButton* clearBtn =
        Widgets::button(QStringLiteral("清除"), QStringLiteral("ClearBitBtn"), this);
    connect(find, &QPushButton::clicked, this, &TSearchBar::searchRequested);
    connect(clearBtn, &QPushButton::clicked, this, &TSearchBar::clearRequested);
    row->addWidget(find);
    row->addWidget(clearBtn);
    row->addStretch(1);
}

QStringList TSearchBar::texts() const
{
    QStringList out;
    for (const QLineEdit* e : m_edits)
        out << e->text();
    return out;
}

void TSearchBar::clear()
{
    for (QLineEdit* e : std::as_const(m_edits))
        e->clear();
}

void TSearchBar::addControl(QWidget* control)
{
    // Before 查詢, 清除 and the closing stretch.
    m_row->insertWidget(m_row->count() - 3, control);
}

/*
 * Lays out a search header in one horizontal row: a caption and edit per field, then two buttons
 * and a trailing stretch. An optional date range and check box can be inserted before the buttons
 * later. Enter in a field or date, or a click on the first button, emits searchRequested. The
 * second button only emits clearRequested, so emptying the inputs is left to whoever handles it,
 * for example by calling clear.
 */
#include "widgets/TSearchBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/Buttons.h"
#include "widgets/TEnglishDate.h"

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
    // The dates and the check box exist only once added, so each is tested for null; an empty
    // QDate blanks a date.
    for (TEnglishDate* date : {m_fromDate, m_toDate}) {
        if (date)
            date->setDate(QDate());
    }
    if (m_openOnly)
        m_openOnly->setChecked(false);
}

// The constructor always ends the row with the two buttons and the stretch, so count() - 3 lands
// just after the last field or control. With two fields the row holds 4 + 3 = 7 items, and the
// control goes in at index 4.
void TSearchBar::addControl(QWidget* control)
{
    // Before 查詢, 清除 and the closing stretch.
    m_row->insertWidget(m_row->count() - 3, control);
}

void TSearchBar::addDateRange()
{
    addControl(new QLabel(QStringLiteral("日期起"), this));
    m_fromDate = new TEnglishDate(this);
    m_fromDate->setObjectName(QStringLiteral("EnglishDate1"));
    addControl(m_fromDate);
    addControl(new QLabel(QStringLiteral("迄"), this));
    m_toDate = new TEnglishDate(this);
    m_toDate->setObjectName(QStringLiteral("EnglishDate2"));
    addControl(m_toDate);
    // The dates are connected through QLineEdit's signal, so Enter in them searches like Enter in
    // a field edit.
    for (TEnglishDate* date : {m_fromDate, m_toDate})
        connect(date, &QLineEdit::returnPressed, this, &TSearchBar::searchRequested);
}

void TSearchBar::addOpenOnly()
{
    m_openOnly = new QCheckBox(QStringLiteral("未完成"), this);
    m_openOnly->setObjectName(QStringLiteral("CheckBox1"));
    addControl(m_openOnly);
}

#pragma once

#include <functional>

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace Widgets {

/// A window's push button, found by tests through its object name. Never a dialog's default
/// button: Enter in an entry field must not press it.
inline QPushButton* button(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

/// A window's row of buttons (and its navigator), left to right: a hidden button leaves no gap.
class ButtonRow : public QWidget
{
public:
    ButtonRow(const QString& objectName, QWidget* parent) : QWidget(parent), m_row(new QHBoxLayout(this))
    {
        setObjectName(objectName);
        m_row->setContentsMargins(0, 0, 0, 0);
    }

    /// The next button of the row, running `run` when clicked.
    QPushButton* add(const QString& text, const QString& objectName, std::function<void()> run)
    {
        QPushButton* b = button(text, objectName, this);
        QObject::connect(b, &QPushButton::clicked, b, [run = std::move(run)] { run(); });
        m_row->addWidget(b);
        return b;
    }
    /// A button put before `before`, a button of the row, for the caller to connect.
    QPushButton* insert(QWidget* before, const QString& text, const QString& objectName)
    {
        QPushButton* b = button(text, objectName, this);
        m_row->insertWidget(m_row->indexOf(before), b);
        return b;
    }
    /// Any other widget (the navigator) next in the row.
    void addWidget(QWidget* widget) { m_row->addWidget(widget); }
    /// What follows sits at the row's right end.
    void addStretch() { m_row->addStretch(1); }

private:
    QHBoxLayout* m_row;
};

} // namespace Widgets

/*
 * Builds four tool buttons that move the source's dataset to its first, prior, next or last
 * record, and disables the row while that dataset is being edited. One table of names, captions
 * and dataset member pointers drives both the buttons and their clicks, and follow reruns on each
 * state change of the source.
 */
#include "widgets/TNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "data/dataset/TDataSource.h"

TNavigator::TNavigator(TDataSource* source, const QString& objectName, QWidget* parent)
    : QWidget(parent), m_source(source)
{
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char* name;
        const char* text;
        bool (TDataSet::*move)();
    } moves[] = {{"First", "|<", &TDataSet::first},
                 {"Prior", "<", &TDataSet::prior},
                 {"Next", ">", &TDataSet::next},
                 {"Last", ">|", &TDataSet::last}};
    for (const auto& m : moves) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(m.name));
        b->setText(QLatin1String(m.text));
        // The dataset is looked up at click time rather than captured, and the edit check is
        // repeated here, so a click never moves an inactive or editing dataset.
        connect(b, &QToolButton::clicked, this, [this, move = m.move] {
            TDataSet* ds = m_source->dataSet();
            if (ds && ds->isActive() && !ds->isEditing())
                (ds->*move)();
        });
        row->addWidget(b);
    }
    connect(source, &TDataSource::stateChanged, this, &TNavigator::follow);
    follow();
}

void TNavigator::follow()
{
    const TDataSet* ds = m_source->dataSet();
    setEnabled(!ds || !ds->isEditing());
}

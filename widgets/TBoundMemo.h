#pragma once

#include <QPlainTextEdit>

#include "widgets/TFieldDataLink.h"

class TDataSource;

/// A multi-line text bound to a field: read-only unless the record is edited, committed when the
/// control is left or the record saved.
class TBoundMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    TBoundMemo(TDataSource* source, const QString& field, QWidget* parent = nullptr);
    TFieldDataLink* dataLink() { return &m_link; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();

    TFieldDataLink m_link;
    bool m_loading = false;
};

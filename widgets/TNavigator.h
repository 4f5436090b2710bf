#pragma once

#include <QWidget>

class TDataSource;

/**
 * @brief First, prior, next and last record of a data source, as four tool buttons named First,
 * Prior, Next and Last.
 *
 * Disabled while the source's dataset is edited: moving would save the record without the
 * window's checks, so the user saves or cancels first.
 */
class TNavigator : public QWidget
{
    Q_OBJECT
public:
    TNavigator(TDataSource* source, const QString& objectName, QWidget* parent = nullptr);

private:
    void follow();

    TDataSource* m_source;
};

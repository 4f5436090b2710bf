#pragma once

#include <QWidget>

#include "data/dataset/TDataSource.h"
#include "widgets/TWindowContext.h"

class QPushButton;
class TMainDM;
class TNavigator;
class TSearchBar;
class TSouGrid;
class TStatusStrip;

/**
 * @brief The subject-class window: search and one grid over ClasesDS that takes typing only while
 * a class is inserted or edited, with the master-data buttons of the fixed privilege position 5.
 *
 * The checks of a save (required number, the number right, the number-change question, the log)
 * are the dataset's own, so they hold for the customer and book windows that share ClasesDS too.
 */
class TClasesFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TClasesFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TClasesFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }
    TDataSet& master() const;

    /// Opens the classes empty unless another window opened them; called once right after
    /// construction.
    void start();

    void FindBitBtnClick();
    void ClearBitBtnClick();
    void InsertBitBtnClick();
    void EditBitBtnClick();
    void DelBitBtnClick();
    bool DataSetPost1Execute();
    void CancelBitBtnClick();
    void BPntBitBtnClick(); ///< class list
    void FormClose();

    /// The number of the current class, empty when there is none.
    QString currentKey() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void MasterDSouStateChange(TDataSet::State state);

    TWindowContext m_context;
    TDataSource m_source;
    TSearchBar* m_searchBar = nullptr;
    TSouGrid* m_grid = nullptr;
    TNavigator* m_navigator = nullptr;
    QPushButton* m_insertBtn = nullptr;
    QPushButton* m_editBtn = nullptr;
    QPushButton* m_postBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_delBtn = nullptr;
    TStatusStrip* m_statusStrip = nullptr;
    bool m_started = false;
    bool m_closed = false;
};

#pragma once

#include <memory>

#include <QList>
#include <QWidget>

#include "data/dataset/TDataSource.h"
#include "widgets/TWindowContext.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class ReportProgress;
class TMainDM;
class TReportDM;
class TSouGrid;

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

    void FindBitBtnClick();
    void ClearBitBtnClick();
    void InsertBitBtnClick();
    void EditBitBtnClick();
    void DelBitBtnClick();
    bool DataSetPost1Execute();
    void CancelBitBtnClick();
    void BPntBitBtnClick(); ///< class list
    void FormActivate();
    void FormClose();

    /// The number of the current class, empty when there is none.
    QString currentKey() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void MasterDSouStateChange(TDataSet::State state);

    TWindowContext m_context;
    TDataSource m_source;
    QList<QLineEdit*> m_searchEdits;
    TSouGrid* m_grid = nullptr;
    QWidget* m_navigator = nullptr;
    QPushButton* m_insertBtn = nullptr;
    QPushButton* m_editBtn = nullptr;
    QPushButton* m_postBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_delBtn = nullptr;
    QLabel* m_statusPanel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    std::unique_ptr<ReportProgress> m_progress;
    QWidget* m_frame = nullptr;
    bool m_closed = false;
};

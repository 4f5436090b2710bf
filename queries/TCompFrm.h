#pragma once

/*
 * TCompFrm: the reconciliation statements (對帳報表作業). The window gathers the kind, partner,
 * period and purchase area; data/Reconciliation selects, and the report module prints what was
 * selected.
 *
 * Object names: ComboBox1 (報表種類), Edit1 (partner number), Edit2 (partner name),
 * EnglishDate1, EnglishDate2, ComboBox2 (採購單區域), PrintBitBtn, ClearBitBtn, StatusBar1.
 */

#include <QWidget>

#include "data/Reconciliation.h"
#include "data/dataset/TDataSet.h"
#include "widgets/TWindowContext.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TEnglishDate;
class TStatusStrip;

class TCompFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TCompFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TCompFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }
    /// The statement rows and the amounts per currency of the last selection.
    TDataSet& CompDS() { return m_comp; }
    TDataSet& CompORIDS() { return m_compOri; }

    // --- operations, bound to the controls of the same names ----------------------------------
    /// The selection of the fields: the statement's row count, -1 when refused.
    int FindData();
    void PrintBitBtnClick();
    void ClearBitBtnClick();

    virtual void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    Reconciliation::Criteria criteria() const;

    TWindowContext m_context;
    TDataSet m_comp;
    TDataSet m_compOri;

    QComboBox* m_kind = nullptr;
    QLineEdit* m_partnerNo = nullptr;
    QLineEdit* m_partnerName = nullptr;
    TEnglishDate* m_from = nullptr;
    TEnglishDate* m_to = nullptr;
    QComboBox* m_area = nullptr;
    QPushButton* m_printBtn = nullptr;
    QPushButton* m_clearBtn = nullptr;
    TStatusStrip* m_statusStrip = nullptr;
    bool m_closed = false;
};

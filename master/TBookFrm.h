#pragma once

#include <QHash>
#include <QStringList>

#include "master/TBasicSouFrm.h"

class QButtonGroup;
class QComboBox;
class QPushButton;
class QTableWidget;
class QSpinBox;
class TDBEditNew;
class TFieldDataLink;

/**
 * @brief The book window: the book table with the signed-in company's own stock columns, the
 * stock of every company of the group, the one-book text sheet and the book's history.
 *
 * Branch users keep their own shelf location, safe stock and edition choice; the shared book data
 * is the head office's to change.
 */
class TBookFrm : public TBasicSouFrm
{
    Q_OBJECT
public:
    TBookFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TBookFrm() override;

    void QuBitBtnClick(int tag) override;

    /// Leaving the key field: the number is trimmed and, when it changed, implies the subject.
    void DBEditNew1Exit();
    /// Leaving `ISBN` or `BarCode`: a wrong check character is confirmed or the field keeps the
    /// focus; a valid ISBN or Bookland bar code fills the other when it is empty.
    void IdentifierExit(const QString& column);
    /// 科別: the subject window on the book's subject.
    void BitBtn2Click();
    /// 供應商: the supplier window on the book's supplier.
    void BitBtn3Click();
    /// 單筆列印: the one-book text sheet.
    void SPntBitBtnClick();
    /// 清單列印: the listing of the books found.
    void BPntBitBtnClick();
    /// 查詢 on the stock page: the book's stock per company.
    void BitBtn1Click();

    /// The branch code whose stock columns the window edits (the login's).
    QString area() const { return m_area; }

protected:
    void MasterDSouStateChange(TDataSet::State state) override;
    /// An empty currency is NT, empty prices are 0.
    bool checkBeforePost() override;

private:
    static Settings bookSettings(const TWindowContext& context);
    void buildFields();
    void buildListColumns();
    QWidget* buildStockPage();
    void applyBranchRestrictions();
    void fillStockCompanies();
    /// Shows or hides the price columns of the history and its NT$ totals.
    void setHistoryColumns(int tag);
    bool hasCurrentBook() const;
    /// False when the value typed into the column has a wrong check character and the user
    /// answered No (the field then has the focus).
    bool confirmIdentifier(const QString& column);

    QString m_area;
    QComboBox* m_currency = nullptr;
    QComboBox* m_discount = nullptr;
    QButtonGroup* m_edition = nullptr;
    QPushButton* m_subjectBtn = nullptr;
    QPushButton* m_vendorBtn = nullptr;
    QPushButton* m_sheetBtn = nullptr;
    QPushButton* m_listPrintBtn = nullptr;
    QWidget* m_stockPage = nullptr;
    QTableWidget* m_stockGrid = nullptr;
    QSpinBox* m_quantity = nullptr;
    QWidget* m_remark = nullptr;
    /// The bindings of every book field a branch user may not change.
    QList<TFieldDataLink*> m_sharedLinks;
    /// The key as it was when the key field was entered.
    QString m_keyOnEnter;
    TDBEditNew* m_isbnEdit = nullptr;
    TDBEditNew* m_barCodeEdit = nullptr;
    /// Values with a wrong check character the user chose to keep, by column, until the save.
    QHash<QString, QString> m_acceptedIdentifiers;
    /// ... and the ones last refused on leaving their field.
    QHash<QString, QString> m_refusedIdentifiers;
};

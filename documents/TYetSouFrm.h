#pragma once

/*
 * TYetSouFrm: the common window of the two outstanding lists (what is bought but not received,
 * what is ordered but not shipped). A child passes a Settings value and names its own operation;
 * everything else is here, the rules in data/Outstanding.
 *
 * The list is read-only and read only by 查詢; 全選, the conversion button and 列印 are enabled by
 * a search with rows. After a transfer the list is not read again.
 *
 * Object names: Panel1, Edit1..Edit3, EnglishDate1, EnglishDate2, FindBitBtn, ClearBitBtn,
 * PageControl1, BasicTabSheet, PrintTabSheet, DBGrid1, SelBitBtn, DBNavigator1, InsImpBtn or
 * InsExpBtn, PrintBitBtn, StatusBar1.
 */

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include "data/Outstanding.h"
#include "data/dataset/TDataSet.h"
#include "data/dataset/TDataSource.h"
#include "widgets/TWindowContext.h"

class QPushButton;
class QTabWidget;
class TMainDM;
class TSearchBar;
class TSouGrid;
class TStatusStrip;

class TYetSouFrm : public QWidget
{
    Q_OBJECT
public:
    /// A grid column: the field and its title.
    struct Column
    {
        QString field;
        QString title;
    };

    struct Settings
    {
        Outstanding::List list;
        QString caption;             ///< the window title: 已採購未進貨作業
        QString dataSetName;         ///< YetImpDS
        QString numberCaption;       ///< 查詢採購編號
        QString partyCaption;        ///< 供應商名稱
        bool customerSearch = false; ///< 客戶編號 (Edit3) offered
        QString pageCaption;         ///< 已購未進檔
        QString convertCaption;      ///< 轉進貨單
        QString convertObjectName;   ///< InsImpBtn
        int convertPrivIndex = -1;   ///< the module of the documents made: "0" hides the button
        QList<Column> columns;
        bool dueRows = false; ///< rows expected soon or overdue show red
    };

    TYetSouFrm(const TWindowContext& context, const Settings& settings, QWidget* parent = nullptr);
    ~TYetSouFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }
    const Settings& settings() const { return m_settings; }
    TDataSet& list() { return m_list; }

    /// The date red rows are measured against; an invalid date (the default) means today.
    void setToday(const QDate& today);
    QDate today() const;

    // --- operations, bound to the controls of the same names ----------------------------------
    void FindBitBtnClick();
    void ClearBitBtnClick();
    void SelBitBtnClick();
    void DBGrid1DblClick();
    void PrintBitBtnClick();
    /// The list rows selected in the grid, in the order of the list.
    QList<int> selectedRows() const;

    virtual void FormClose();

protected:
    /// 轉進貨單 / 轉出貨單: the selected rows go; the selection is cleared only when they went.
    void convertSelected();

    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    QWidget* buildSearchBar();
    QWidget* buildListPage();
    QWidget* buildPrintPage();
    void enableResults(bool found);

    TWindowContext m_context;
    Settings m_settings;
    TDataSet m_list;
    TDataSource m_source;
    QDate m_today;

    TSearchBar* m_searchBar = nullptr;
    QTabWidget* m_pages = nullptr;
    TSouGrid* m_grid = nullptr;
    QPushButton* m_selectAllBtn = nullptr;
    QPushButton* m_convertBtn = nullptr;
    QPushButton* m_printBtn = nullptr;
    TStatusStrip* m_statusStrip = nullptr;
    bool m_closed = false;
};

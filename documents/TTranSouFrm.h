#pragma once

/*
 * TTranSouFrm: the common window of the seven trade documents made of a header and book lines.
 *
 * Built on TDocFrame (the lifecycle, the search bar, pages, status strip, button row, activation
 * and the closing question). A child passes the row of its document kind (Schema::docKind) and a
 * small Settings value, then only adds its header fields, its print items and buttons, and the
 * narrow hooks below.
 *
 *   start()             (the frame's) opens the branch's open documents unless a jump opened the
 *                       header already, runs the first state change and activates the window.
 *   headerEdit(), headerDate(), currencyChoice(), completeBox()  make the header's editors.
 *   addField()          places a caption (or a look-up button) and an editor in the header area
 *                       (ScrollBox1); row 0 holds the number, the party button with DBEditNew1
 *                       and the party's name, row 1 the contact and telephone: children start at
 *                       row 2.
 *   guardOnEnter(w)     entering w runs the network guard (DBEditNew1 and the grid always do).
 *   addToolButton()     a child's own button in the button row (Panel3), hidden for module
 *                       character "0" and enabled in browse state only, as the conversions are.
 *   printButtons()      the print page's button row (a child adds 轉Excel there).
 *   addPrintField()     a caption and a control of the child's own on the print page, below
 *                       the base's.
 *   printStandardForm() the standard form of the kind with the totals re-read.
 *   runJob(job)         runs a report with the progress bar shown while it runs.
 *   transferSelected()  hands the selected lines on; clears the selection only when they went.
 *   context(), trimmedField()             for a child's jumps and operations.
 *
 * A new header's starting values (today, now, in NT, no freight or sundries) are the data
 * module's; a freight or sundries cleared to blank saves as 0 (the lifecycle's save).
 *
 * Hooks: newDocumentDefaults (after the base's defaults of a new header), checkBeforePost (after
 * the editors handed over their text and before the party check), print (the chosen print item).
 * A header received over the network keeps everything but its completion (the lifecycle's guard,
 * run on entering a guarded editor, 單筆刪除 and 匯率重建). A window's further search fields
 * (Edit4...) and line columns are Settings, not code.
 *
 * Object names: Panel1, Edit1..Edit4, EnglishDate1, EnglishDate2, CheckBox1, FindBitBtn,
 * ClearBitBtn, PageControl1, BasicTabSheet, PrintTabSheet, ScrollBox1, DBText1, DBEditNew1,
 * BitBtn1 (party), PartyName, PartyContact, PartyTel, Panel6, SelBitBtn, RateBtn, MoneyBtn, CntBtn,
 * SumQty, SumPrice, DBGrid1, Panel3, DBNavigator1, InsertBitBtn, EditBitBtn, PostBitBtn,
 * CancelBitBtn, DDelBitBtn, DelBitBtn, CCBitBtn, InsBuyBtn, InsExpBtn, PntBookBitBtn, ComboBox1,
 * PntBitBtn, MKindCB, StatusBar1.
 */

#include <functional>

#include <QList>
#include <QStringList>

#include "data/DocumentSearch.h"
#include "widgets/TDocFrame.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TBoundChoice;
class TDBCheckBox;
class TDBEditNew;
class TDBEnglishDate;
namespace Widgets {
class ButtonRow;
}
class TLineGrid;

class TTranSouFrm : public TDocFrame
{
    Q_OBJECT
public:
    /// A further search field of the header (Edit4): its caption and the header column searched.
    struct SearchExtra
    {
        QString caption;
        QString column;
    };
    /// A line column a kind shows besides the common ones, after 時間.
    struct LineColumn
    {
        QString field;
        QString title;
    };

    struct Settings
    {
        QString numberSearchCaption; ///< 查詢估價編號
        QString numberCaption;       ///< 估價編號, in the header and on the print page
        QString basicCaption;        ///< the header page: 估價單
        QString partyCaption;        ///< the party button: 客戶編號
        QList<SearchExtra> searchExtras;
        QList<LineColumn> lineColumns;
        QStringList printItems;       ///< 報表種類, the first chosen at start
        QString noDocumentToPrint;    ///< information when 列印 finds no current document
        bool conversions = false;     ///< 轉採購單 and 轉出貨單 shown
        bool selectAll = true;        ///< 全選 shown
        bool labelCurrency = true;    ///< the book labels' currency chosen on the print page
    };

    TTranSouFrm(const TWindowContext& context, const DocKindDef& kind, const Settings& settings,
                QWidget* parent = nullptr);
    ~TTranSouFrm() override;

    const Settings& settings() const { return m_settings; }
    /// CustDS or VenDS: the party of the current header.
    TDataSet& party() const;

    // --- operations, bound to the controls of the same names ----------------------------------
    /// 查詢: the search bar's fields, searched by FindString.
    void FindBitBtnClick() override;
    /// Lists the documents of the login's branch that meet every filled field; tells the user
    /// when nothing is filled or nothing is found.
    void FindString(const DocumentSearch::Fields& fields);
    void DataSetInsert1Execute() override;
    void DBGrid1DblClick();
    void SelBitBtnClick();
    void CntBtnClick();
    void RateBtnClick();
    void MoneyBtnClick();
    void PntBookBitBtnClick();
    void InsBuyBtnClick();
    void InsExpBtnClick();
    void PntBitBtnClick();
    /// The party button: the party's master window on the header's party.
    void BitBtn1Click();
    /// The line rows selected in the grid, in the order of the lines.
    QList<int> selectedLines() const;
    /// Hands the selected lines to `transfer`: the selection is cleared once they are handed
    /// over and kept for another try when they are not. Returns what `transfer` returned.
    bool transferSelected(const std::function<bool(const QList<int>&)>& transfer);

protected:
    void openDataSets() override;
    void saveStopped(DocumentLifecycle::Stop where) override;
    void stateChanged(TDataSet::State state) override;
    /// The chosen print item (index of 報表種類) of a current document.
    virtual void print(int item) = 0;

    void addField(int row, int column, const QString& caption, QWidget* editor, int span = 1);
    /// Editors of a header field for the header area, named after the field.
    TDBEditNew* headerEdit(const QString& field, bool readOnly = false);
    TDBEnglishDate* headerDate(const QString& field);
    /// 台幣 / 外幣 on MKind and 完成 on EComplete, which every document has.
    TBoundChoice* currencyChoice();
    TDBCheckBox* completeBox();
    /// A look-up button in the caption's place, beside the field it looks up.
    void addField(int row, int column, QPushButton* button, QWidget* editor, int span = 1);
    void guardOnEnter(QWidget* editor);
    QPushButton* addToolButton(const QString& text, const QString& objectName);
    QHBoxLayout* printButtons() const { return m_printButtons; }
    void addPrintField(const QString& caption, QWidget* control);
    QLineEdit* searchEdit(int index) const;
    TLineGrid* grid() const { return m_grid; }
    TDBEditNew* partyEdit() const { return m_partyEdit; }
    void printStandardForm();
    /// The header field's text trimmed, for a look-up; written back trimmed while it is edited.
    QString trimmedField(const QString& name);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildSearchBar();
    QWidget* buildBasicPage();
    QWidget* buildPrintPage();
    void buildGrid(QWidget* page);
    void showTotals();

    Settings m_settings;
    TDataSource m_partySource;
    TDataSource m_totalsSource;

    QGridLayout* m_fields = nullptr;
    TDBEditNew* m_partyEdit = nullptr;
    TLineGrid* m_grid = nullptr;
    QLabel* m_sumQty = nullptr;
    QLabel* m_sumPrice = nullptr;
    Widgets::ButtonRow* m_buttons = nullptr;
    QHBoxLayout* m_printButtons = nullptr;
    QGridLayout* m_printFields = nullptr;
    int m_printRows = 0;
    QPushButton* m_selectAllBtn = nullptr;
    QPushButton* m_rateBtn = nullptr;
    QPushButton* m_countBtn = nullptr;
    QPushButton* m_labelsBtn = nullptr;
    QPushButton* m_printBtn = nullptr;
    QComboBox* m_printKind = nullptr;
    QComboBox* m_labelCurrency = nullptr;
    /// Buttons usable in browse state only: the conversions and the children's tools.
    QList<QPushButton*> m_browseButtons;
    QList<QWidget*> m_guarded;
};

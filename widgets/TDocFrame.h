#pragma once

/*
 * TDocFrame: what every window of a header with lines shows alike, over one DocumentLifecycle.
 *
 * The frame lays out the search bar (Panel1), the pages (PageControl1) and the status strip
 * (StatusBar1); the child fills the pages and adds its search fields. addButtonRow() makes the
 * row of the lifecycle's buttons (Panel3: navigator, 新增, 修改, 存檔, 取消, 單筆刪除, 刪除 and
 * 取消完成, whichever the window has), shown as the login's privilege allows and enabled as the
 * header's state allows; a child adds its own buttons to the row.
 *
 *   start()       called once after construction (registry factories, test fixtures): the child's
 *                 openDataSets(), the first state change and the activation.
 *   FormActivate  the window became the active one: the lifecycle's activation, then the child's.
 *   closing       a window holding unsaved work asks "資料尚未存檔，是否存檔？": 是 saves
 *                 (a refused save keeps the window open with its edit), 否 drops the edit,
 *                 取消 stays. Then FormClose closes the datasets through the lifecycle.
 *
 *   lines         a window with a line grid names it (setLineGrid): entering the grid numbers a
 *                 new header and keeps it open, gives an empty document its first line and puts
 *                 the caret in its book number; leaving it saves the line typed.
 *
 * Hooks a child overrides: openDataSets, newDocumentDefaults, checkBeforePost, saveStopped
 * (where to put the cursor), stateChanged, linesEntered / linesLeft, focusMoving, and
 * FindBitBtnClick / ClearBitBtnClick.
 * The command handlers (DataSetInsert1Execute, ...) are virtual for a child that does more
 * around them; it calls the frame's.
 */

#include <QWidget>

#include "data/DocumentLifecycle.h"
#include "data/dataset/TDataSource.h"
#include "widgets/TSearchBar.h"
#include "widgets/TWindowContext.h"

class QPushButton;
class QTabWidget;
class QVBoxLayout;
class ReportProgress;
class TMainDM;
class TReportDM;
class TLineGrid;
class TStatusStrip;
namespace Widgets {
class ButtonRow;
}

class TDocFrame : public QWidget
{
    Q_OBJECT
public:
    /// The lifecycle's buttons a window has.
    enum Button {
        InsertButton = 0x01,
        EditButton = 0x02,
        PostButton = 0x04,
        CancelButton = 0x08,
        LineDeleteButton = 0x10,
        DeleteButton = 0x20,
        UndoCompleteButton = 0x40,
        /// The navigator over the headers, first in the row.
        HeaderNavigator = 0x80,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    TDocFrame(const TWindowContext& context, const DocKindDef& kind, TDataSet& header,
              TDataSet* lines, TDataSet* totals, QWidget* parent = nullptr);
    ~TDocFrame() override;

    TMainDM& mainDM() const { return m_context.mainDM; }
    TReportDM* reportDM() const { return m_context.reportDM; }
    const DocKindDef& kind() const { return m_lifecycle.kind(); }
    TDataSet& header() const { return m_lifecycle.header(); }
    TDataSet& lines() const { return *m_lifecycle.lines(); }
    TDataSet& totals() const { return *m_lifecycle.totals(); }
    DocumentLifecycle& lifecycle() { return m_lifecycle; }
    TDataSource& masterSource() { return m_masterSource; }
    /// The character of the login's privilege string at the kind's position.
    QChar moduleCharacter() const;

    void start();

    // --- the lifecycle's commands, bound to the buttons of the same names ----------------------
    virtual void DataSetInsert1Execute();
    virtual void DataSetEdit1Execute();
    /// Saves the current line and the header; false when the save was refused.
    virtual bool DataSetPost1Execute();
    virtual void DataSetCancel1Execute();
    virtual void DataSetDelete1Execute();
    virtual void DataSetDelete2Execute();
    virtual void CCActionExecute();
    virtual void FindBitBtnClick() = 0;
    virtual void ClearBitBtnClick();

    virtual void FormActivate();
    virtual void FormClose();
    /// Unsaved work is saved or dropped as the user answers; false keeps the window open.
    bool canClose();

protected:
    /// Opens what the window shows at start (the branch's open documents unless a jump opened
    /// the header already).
    virtual void openDataSets() = 0;
    virtual void newDocumentDefaults(TDataSet& /*header*/) {}
    virtual bool checkBeforePost() { return true; }
    virtual void saveStopped(DocumentLifecycle::Stop /*where*/) {}
    /// The header's state changed; the frame has set its own buttons already.
    virtual void stateChanged(TDataSet::State /*state*/) {}
    /// Work the datasets do not hold yet (the counter's buffer) counts as unsaved too.
    virtual bool hasUnsavedWork();
    /// What 是 of the closing question runs.
    virtual bool saveUnsavedWork() { return DataSetPost1Execute(); }
    /// What 否 of the closing question runs.
    virtual void dropUnsavedWork() { DataSetCancel1Execute(); }

    /// Makes `grid` the window's line grid: the focus entering it runs linesEntered(), leaving
    /// it linesLeft(). New lines may be started while the header is open for its lines.
    void setLineGrid(TLineGrid* grid);
    TLineGrid* lineGrid() const { return m_lineGrid; }
    /// The focus moves between two controls of this window (a message box over it is no move);
    /// false ends the move here, the child having put the focus where it belongs.
    virtual bool focusMoving(QWidget* /*from*/, QWidget* /*to*/) { return true; }
    /// The focus came into the line grid: a new header is numbered and stays open, an empty
    /// document gets its first line with the caret in its book number.
    virtual void linesEntered();
    /// The focus left the line grid: the cell and the line typed are saved.
    virtual void linesLeft();

    /// The search bar above the pages, with the date range and 未完成 when asked for.
    TSearchBar* addSearchBar(const QList<TSearchBar::Field>& fields, bool dateRange = true,
                             bool openOnly = true);
    TSearchBar* searchBar() const { return m_searchBar; }
    QTabWidget* pages() const { return m_pages; }
    /// A row of the window's own between the pages and the status strip.
    void addBelowPages(QWidget* widget);
    TStatusStrip* statusStrip() const { return m_statusStrip; }
    /// The button row of `page` with the navigator and the lifecycle's buttons given; the child
    /// adds its own buttons to it.
    Widgets::ButtonRow* addButtonRow(QWidget* page, Buttons buttons);
    /// A lifecycle button of the row, null when the window has none.
    QPushButton* button(Button which) const;
    void showStatus(const QString& text);
    void runJob(const std::function<void(ReportProgress*)>& job);
    const TWindowContext& context() const { return m_context; }
    bool hasDocument() const { return m_lifecycle.hasDocument(); }

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void MasterDSouStateChange(TDataSet::State state);

    TWindowContext m_context;
    DocumentLifecycle m_lifecycle;
    TDataSource m_masterSource;
    QVBoxLayout* m_root = nullptr;
    TSearchBar* m_searchBar = nullptr;
    QTabWidget* m_pages = nullptr;
    TStatusStrip* m_statusStrip = nullptr;
    QMap<Button, QPushButton*> m_buttons;
    TLineGrid* m_lineGrid = nullptr;
    bool m_started = false;
    bool m_closed = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDocFrame::Buttons)

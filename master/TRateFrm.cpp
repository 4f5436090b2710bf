/*
 * Edits the exchange rates of the shared RateDS through a grid and navigation and edit buttons.
 * FormCreate sets once, from the user's rate-privilege character, which edit buttons exist; each
 * programmatic show runs FormActivate, which reopens RateDS writable or read-only. done asks about
 * unsaved work, then FormClose cancels any edit and reopens the rates read-only. updateControls
 * follows RateDS's state, so navigation and Insert, Edit, Delete are off while a row is edited and
 * Save and Cancel on only then.
 */
#include "master/TRateFrm.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "data/DocumentLifecycle.h"
#include "data/Privileges.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "widgets/Buttons.h"
#include "widgets/TSouGrid.h"

TRateFrm::TRateFrm(TMainDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("RateFrm"));
    setWindowTitle(QStringLiteral("匯率資料"));

    m_grid = new TSouGrid(&m_dm.RateDS, QStringLiteral("RateGrid"), this);
    m_grid->setColumns({QStringLiteral("ORI_CR"), QStringLiteral("rate")},
                       {QStringLiteral("幣別"), QStringLiteral("匯率")});

    m_first = Widgets::button(QStringLiteral("|<"), "FirstBtn", this);
    m_prior = Widgets::button(QStringLiteral("<"), "PriorBtn", this);
    m_next = Widgets::button(QStringLiteral(">"), "NextBtn", this);
    m_last = Widgets::button(QStringLiteral(">|"), "LastBtn", this);
    m_insert = Widgets::button(QStringLiteral("新增"), "InsertBtn", this);
    m_edit = Widgets::button(QStringLiteral("修改"), "EditBtn", this);
    m_delete = Widgets::button(QStringLiteral("刪除"), "DeleteBtn", this);
    m_save = Widgets::button(QStringLiteral("存檔"), "SaveBtn", this);
    m_cancel = Widgets::button(QStringLiteral("取消"), "CancelBtn", this);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_status->addPermanentWidget(m_progress);
    // Nothing of this window runs long: an idle bar would look like an empty input box.
    m_progress->hide();

    auto* nav = new QHBoxLayout;
    for (QPushButton* b : {m_first, m_prior, m_next, m_last})
        nav->addWidget(b);
    nav->addStretch();
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {m_insert, m_edit, m_delete, m_save, m_cancel})
        actions->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nav);
    layout->addWidget(m_grid);
    layout->addLayout(actions);
    layout->addWidget(m_status);
    resize(320, 360);

    TDataSet& rates = m_dm.RateDS;
    // The lambdas act on RateDS directly with no checks of their own; updateControls keeps them
    // disabled while a row is being edited.
    connect(m_first, &QPushButton::clicked, this, [&rates] { rates.first(); });
    connect(m_prior, &QPushButton::clicked, this, [&rates] { rates.prior(); });
    connect(m_next, &QPushButton::clicked, this, [&rates] { rates.next(); });
    connect(m_last, &QPushButton::clicked, this, [&rates] { rates.last(); });
    connect(m_insert, &QPushButton::clicked, this, &TRateFrm::InsertBtnClick);
    connect(m_edit, &QPushButton::clicked, this, &TRateFrm::EditBtnClick);
    connect(m_delete, &QPushButton::clicked, this, &TRateFrm::DeleteBtnClick);
    connect(m_save, &QPushButton::clicked, this, &TRateFrm::SaveBtnClick);
    connect(m_cancel, &QPushButton::clicked, this, &TRateFrm::CancelBtnClick);

    connect(&rates, &TDataSet::stateChanged, this, &TRateFrm::updateControls);
    connect(&rates, &TDataSet::rowsReset, this, &TRateFrm::updateControls);

    FormCreate();
}

TRateFrm::~TRateFrm() = default;

bool TRateFrm::hasRight() const
{
    const QChar c = m_dm.PrivAt(Privileges::ExchangeRates);
    return Privileges::canInsert(c) || Privileges::canUpdateDocument(c) ||
           Privileges::canDeleteDocument(c);
}

void TRateFrm::FormCreate()
{
    // Rates follow the document rule: the master-data characters 8 to F grant nothing here.
    const QChar c = m_dm.PrivAt(Privileges::ExchangeRates);
    // Each right is a membership test on the privilege character: '3' shows Insert, Edit, Save and
    // Cancel and hides Delete, while '4' shows only Delete.
    const bool insert = QStringLiteral("1357").contains(c);
    const bool update = QStringLiteral("2367").contains(c);
    m_insert->setVisible(insert);
    m_edit->setVisible(update);
    m_save->setVisible(insert || update);
    m_cancel->setVisible(insert || update);
    m_delete->setVisible(QStringLiteral("4567").contains(c));
    // Typing in a cell starts an edit.
    m_grid->setTypable(update || insert);
}

void TRateFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for reread the rates; a spontaneous show from the window system,
    // such as restoring from minimised, keeps the current rows and any edit.
    if (!event->spontaneous())
        FormActivate();
}

void TRateFrm::FormActivate()
{
    TDataSet& rates = m_dm.RateDS;
    // The rates are closed, marked from hasRight and reopened, so each show rereads them and a
    // user with no right on rates gets them read-only.
    rates.close();
    rates.setReadOnly(!hasRight());
    rates.open();
    m_status->showMessage(QStringLiteral("資料筆數: %1").arg(rates.recordCount()));
    updateControls();
}

void TRateFrm::FormClose()
{
    TDataSet& rates = m_dm.RateDS;
    // A pending edit is discarded, not saved; done has already offered to save it.
    if (rates.isEditing())
        rates.cancel();
    // Only a user who had the rates writable needs the reopen; for the others FormActivate opened
    // them read-only.
    if (hasRight()) {
        rates.close();
        rates.setReadOnly(true);
        rates.open();
    }
}

void TRateFrm::done(int result)
{
    TDataSet& rates = m_dm.RateDS;
    // When mayClose refuses, the dialog stays open and FormClose does not run. The save callback
    // reports success only if posting left the dataset out of editing, so a failed post keeps the
    // dialog open.
    if (!TDialogs::mayClose(
            holdsUnsavedWork(rates),
            [this, &rates] {
                SaveBtnClick();
                return !rates.isEditing();
            },
            [this] { CancelBtnClick(); }))
        return;
    FormClose();
    QDialog::done(result);
}

void TRateFrm::InsertBtnClick()
{
    // The grid takes the focus only when append succeeded, ready for typing the new rate.
    if (m_dm.RateDS.append())
        m_grid->setFocus();
}

void TRateFrm::EditBtnClick()
{
    if (m_dm.RateDS.edit())
        m_grid->setFocus();
}

void TRateFrm::DeleteBtnClick()
{
    // Removal is skipped on a closed or empty dataset; the count is shown again either way.
    if (m_dm.RateDS.isActive() && !m_dm.RateDS.isEmpty())
        m_dm.RateDS.remove();
    m_status->showMessage(QStringLiteral("資料筆數: %1").arg(m_dm.RateDS.recordCount()));
}

void TRateFrm::SaveBtnClick()
{
    // A cell still being typed in hands its text over as it loses the focus.
    m_save->setFocus();
    if (m_dm.RateDS.isEditing())
        m_dm.RateDS.post();
    m_status->showMessage(QStringLiteral("資料筆數: %1").arg(m_dm.RateDS.recordCount()));
}

void TRateFrm::CancelBtnClick()
{
    m_dm.RateDS.cancel();
}

void TRateFrm::updateControls()
{
    const bool editing = m_dm.RateDS.isEditing();
    for (QPushButton* b : {m_first, m_prior, m_next, m_last, m_insert, m_edit, m_delete})
        b->setEnabled(!editing);
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
}

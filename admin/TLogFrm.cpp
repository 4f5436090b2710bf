/*
 * Builds the change-log search dialog around a ChangeLog it owns. The ChangeLog holds the LogDS
 * record set shown in the grid and does the searching, deleting and company listing. FindBtnClick
 * turns the typed fields into a ChangeLog::Criteria and passes it to Search. After every search or
 * deletion the dialog asks ChangeLog whether Delete All may be enabled, and done closes the log
 * before the dialog ends.
 */
#include "admin/TLogFrm.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "data/ChangeLog.h"
#include "data/TMainDM.h"
#include "widgets/Buttons.h"
#include "widgets/TCompanyCombo.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"

namespace {

/// The window is laid out for a screen 800 pixels wide and grows with wider ones.
constexpr int DesignWidth = 800;

} // namespace

// The ChangeLog is created in the initializer list because the grid built below binds to its LogDS
// set.
TLogFrm::TLogFrm(TMainDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_log(std::make_unique<ChangeLog>(dm))
{
    setObjectName(QStringLiteral("LogFrm"));
    setWindowTitle(QStringLiteral("異動記錄作業"));

    m_userCode = new QLineEdit(this);
    m_userCode->setObjectName(QStringLiteral("UserCodeEdit"));
    m_userCode->setMaxLength(8);
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("UserNameEdit"));
    m_userName->setMaxLength(12);
    m_from = new TEnglishDate(this);
    m_from->setObjectName(QStringLiteral("FromDate"));
    m_to = new TEnglishDate(this);
    m_to->setObjectName(QStringLiteral("ToDate"));
    m_company = new TCompanyCombo(this);
    m_company->setObjectName(QStringLiteral("CompanyCombo"));
    auto* companyLabel = new QLabel(QStringLiteral("公司名稱"), this);
    m_companyLabel = companyLabel;

    m_find = Widgets::button(QStringLiteral("查詢"), "FindBtn", this);
    m_clear = Widgets::button(QStringLiteral("清除"), "ClearBtn", this);
    m_deleteOne = Widgets::button(QStringLiteral("單筆刪除"), "DeleteOneBtn", this);
    m_deleteAll = Widgets::button(QStringLiteral("全部刪除"), "DeleteAllBtn", this);
    auto* first = Widgets::button(QStringLiteral("|<"), "FirstBtn", this);
    auto* prior = Widgets::button(QStringLiteral("<"), "PriorBtn", this);
    auto* next = Widgets::button(QStringLiteral(">"), "NextBtn", this);
    auto* last = Widgets::button(QStringLiteral(">|"), "LastBtn", this);

    TDataSet& records = m_log->LogDS();
    m_grid = new TSouGrid(&records, QStringLiteral("LogGrid"), this);
    m_grid->setColumns({QStringLiteral("OPDTime"), QStringLiteral("OPUserC"),
                        QStringLiteral("OPUserN"), QStringLiteral("OPItem"),
                        QStringLiteral("OPKind"), QStringLiteral("OPRemark"),
                        QStringLiteral("SArea")},
                       {QStringLiteral("時間"), QStringLiteral("代號"), QStringLiteral("姓名"),
                        QStringLiteral("項目"), QStringLiteral("動作"), QStringLiteral("內容"),
                        QStringLiteral("公司編號")});

    auto* search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("使用者代號"), this), 0, 0);
    search->addWidget(m_userCode, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("姓名"), this), 0, 2);
    search->addWidget(m_userName, 0, 3);
    search->addWidget(companyLabel, 0, 4);
    search->addWidget(m_company, 0, 5);
    search->addWidget(new QLabel(QStringLiteral("查詢日期自"), this), 1, 0);
    search->addWidget(m_from, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("至"), this), 1, 2);
    search->addWidget(m_to, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_find, m_clear, m_deleteOne, m_deleteAll})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {first, prior, next, last})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);

    connect(m_find, &QPushButton::clicked, this, &TLogFrm::FindBtnClick);
    connect(m_clear, &QPushButton::clicked, this, &TLogFrm::ClearBtnClick);
    connect(m_deleteOne, &QPushButton::clicked, this, &TLogFrm::DeleteOneBtnClick);
    connect(m_deleteAll, &QPushButton::clicked, this, &TLogFrm::DeleteAllBtnClick);
    connect(first, &QPushButton::clicked, this, [&records] { records.first(); });
    connect(prior, &QPushButton::clicked, this, [&records] { records.prior(); });
    connect(next, &QPushButton::clicked, this, [&records] { records.next(); });
    connect(last, &QPushButton::clicked, this, [&records] { records.last(); });
    // Each TEnglishDate is connected as a QLineEdit, so pressing Return in any of the four text
    // fields runs the search.
    for (QLineEdit* e : {static_cast<QLineEdit*>(m_userCode), static_cast<QLineEdit*>(m_userName),
                         static_cast<QLineEdit*>(m_from), static_cast<QLineEdit*>(m_to)})
        connect(e, &QLineEdit::returnPressed, this, &TLogFrm::FindBtnClick);

    FormCreate();
}

TLogFrm::~TLogFrm() = default;

void TLogFrm::FormCreate()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The window grows with screens wider than 800 pixels. On a 1600-pixel screen the factor is 2,
    // and the window opens at 1280 by 840. Narrower screens, or no screen at all, keep 640 by 420.
    const double factor =
        screen ? qMax(1.0, double(screen->geometry().width()) / DesignWidth) : 1.0;
    resize(int(640 * factor), int(420 * factor));

    // Delete All stays disabled until ChangeLog reports, after a search or deletion, that it may
    // run.
    m_deleteAll->setEnabled(false);
    const bool companies = m_log->companyChoiceAllowed();
    m_company->setVisible(companies);
    m_companyLabel->setVisible(companies);
    // The company list is loaded only when the combo is shown.
    if (companies)
        loadCompanies();
}

void TLogFrm::loadCompanies()
{
    // The combo is emptied first, so it stays empty if OpenCompanies returns no set.
    m_company->clear();
    if (TDataSet* list = m_log->OpenCompanies())
        m_company->fill(*list);
}

void TLogFrm::FindBtnClick()
{
    // The trimmed text is written back, so the fields show exactly the values that were searched
    // for.
    m_userCode->setText(m_userCode->text().trimmed());
    m_userName->setText(m_userName->text().trimmed());
    ChangeLog::Criteria c;
    c.userCode = m_userCode->text();
    c.userName = m_userName->text();
    c.from = TEnglishDate::parseDate(m_from->text());
    c.to = TEnglishDate::parseDate(m_to->text());
    // Without a company choice, the criteria's company keeps its default value.
    if (m_log->companyChoiceAllowed())
        c.company = m_company->code();
    m_log->Search(c);
    m_deleteAll->setEnabled(m_log->canDeleteAll());
}

void TLogFrm::ClearBtnClick()
{
    // The company choice and the condition of the last search stay.
    m_userCode->clear();
    m_userName->clear();
    m_from->setText(QString());
    m_to->setText(QString());
}

void TLogFrm::DeleteOneBtnClick()
{
    // canDeleteAll is read again after each deletion to set the Delete All button.
    m_log->DeleteOne();
    m_deleteAll->setEnabled(m_log->canDeleteAll());
}

void TLogFrm::DeleteAllBtnClick()
{
    m_log->DeleteAll();
    m_deleteAll->setEnabled(m_log->canDeleteAll());
}

void TLogFrm::done(int result)
{
    // The log is closed on every path that ends the dialog.
    m_log->Close();
    QDialog::done(result);
}

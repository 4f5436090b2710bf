#pragma once

#include <memory>

#include <QDialog>

class QLineEdit;
class QPushButton;
class ChangeLog;
class TCompanyCombo;
class TEnglishDate;
class TMainDM;
class TSouGrid;

/**
 * @brief The change-log window ("異動記錄作業") for managers: search the log by user, name, days
 * and company, and prune it one record at a time or all the records a search listed.
 */
class TLogFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TLogFrm(TMainDM& dm, QWidget* parent = nullptr);
    ~TLogFrm() override;

    void done(int result) override;

private:
    void FormCreate();
    void FindBtnClick();
    void ClearBtnClick();
    void DeleteOneBtnClick();
    void DeleteAllBtnClick();
    void loadCompanies();

    TMainDM& m_dm;
    std::unique_ptr<ChangeLog> m_log;
    QLineEdit* m_userCode;
    QLineEdit* m_userName;
    TEnglishDate* m_from;
    TEnglishDate* m_to;
    QWidget* m_companyLabel;
    TCompanyCombo* m_company;
    TSouGrid* m_grid;
    QPushButton* m_find;
    QPushButton* m_clear;
    QPushButton* m_deleteOne;
    QPushButton* m_deleteAll;
};

#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TMainDM;

/**
 * @brief Publishers' catalogues into the books ("書目匯入 (ONIX)"): the clerk picks the file, the
 * supplier and the book-number prefix, keeps the subject-code table, previews what will be new,
 * updated or refused and why, then imports. The decisions and the writing are OnixImport's.
 */
class TOnixFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TOnixFrm(TMainDM& dm, QWidget* parent = nullptr);

private:
    void FileBtnClick();
    void SupplierEditExit();
    void MapAddBtnClick();
    void MapDeleteBtnClick();
    void MapSaveBtnClick();
    void PreviewBtnClick();
    void ImportBtnClick();
    void loadMap();
    /// Runs the import (a dry run for the preview) and shows each product in the grid.
    bool run(bool dryRun);

    TMainDM& m_dm;
    QLineEdit* m_file;
    QPushButton* m_fileButton;
    QLineEdit* m_supplier;
    QLineEdit* m_prefix;
    QComboBox* m_currency;
    QTableWidget* m_map;
    QPushButton* m_mapAdd;
    QPushButton* m_mapDelete;
    QPushButton* m_mapSave;
    QTableWidget* m_preview;
    QProgressBar* m_progress;
    QPushButton* m_previewButton;
    QPushButton* m_importButton;
};

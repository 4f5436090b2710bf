#pragma once

#include <QComboBox>

class TDataSet;

/**
 * @brief The 公司名稱 selector: the group's companies by name (VName), keyed by their code (VNo),
 * as SubCompDS lists them. No selection means every company; Delete or Backspace returns to it.
 */
class TCompanyCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TCompanyCombo(QWidget* parent = nullptr);

    /// Lists the companies of `companies` (VNo, VName), keeping the chosen one when it is still
    /// there.
    void fill(const TDataSet& companies);
    /// The chosen company's code, empty when none is chosen.
    QString code() const;
    /// The code, or "%" (every company) when none is chosen.
    QString codeOrAll() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

#pragma once

#include <QHash>

#include "master/TBasicSouFrm.h"

/**
 * @brief The shipping-agent window: search, the agent's fields and the list over ForwarderDS,
 * with the master-data buttons of the fixed privilege position 4; no transaction history.
 *
 * The main menu offers it at the head office only; other windows open it on an agent.
 */
class TForwarderFrm : public TBasicSouFrm
{
    Q_OBJECT
public:
    explicit TForwarderFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TForwarderFrm() override;

    void BitBtn2Click();    ///< open the web address
    void BPntBitBtnClick(); ///< agent list

private:
    static Settings forwarderSettings(const TWindowContext& context);
    void buildFields();

    QHash<QString, QWidget*> m_editors; ///< by field name
};

#pragma once

#include <functional>

#include <QHash>
#include <QString>

#include "widgets/TWindowContext.h"

class QWidget;

/**
 * @brief The windows the main menu can open, by the name of their menu item.
 *
 * Each module registers a factory for its windows; the main window decides how a window is shown
 * (MDI child or modal dialog) from its menu table. A factory may throw or return null when the
 * window cannot be created.
 */
class TWindowRegistry
{
public:
    using Factory = std::function<QWidget*(const TWindowContext& context, QWidget* parent)>;

    void add(const QString& itemName, Factory factory) { m_factories.insert(itemName, std::move(factory)); }
    /// A window made by its (context, parent) constructor and then started.
    template <class Window>
    void addStarted(const QString& itemName)
    {
        add(itemName, [](const TWindowContext& context, QWidget* parent) -> QWidget* {
            auto* w = new Window(context, parent);
            w->start();
            return w;
        });
    }
    void remove(const QString& itemName) { m_factories.remove(itemName); }
    Factory factory(const QString& itemName) const { return m_factories.value(itemName); }

    /// The registry with every window the program has.
    static TWindowRegistry programWindows();

private:
    QHash<QString, Factory> m_factories;
};

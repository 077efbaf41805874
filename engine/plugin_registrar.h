#pragma once
#include "engine/channels.h"
#include <QPointer>
#include <QString>
#include <QWidget>

namespace zuvo {

// Handed to a native plug-in's registration entry: its channels and the host window.
class PluginRegistrar
{
public:
    PluginRegistrar(QString name, QWidget *view) : m_name(std::move(name)), m_view(view) {}
    const QString &name() const { return m_name; }
    Messenger &messenger() const { return Messenger::instance(); }
    // The top-level window the engine's view lives in (may be null in tests). Plug-ins are
    // registered before the view is placed in the host window: keep the view and ask it for its
    // window when a call comes.
    QWidget *window() const { return m_view ? m_view->window() : nullptr; }
    QWidget *view() const { return m_view; }

private:
    QString m_name;
    QPointer<QWidget> m_view;
};

} // namespace zuvo

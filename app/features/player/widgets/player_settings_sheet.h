#pragma once
// The player's settings panel: quality, streaming server and speed chips. It only shows what it is
// given and reports a choice; the screen applies it and closes the panel.
#include "core/model/player_server_model.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;

namespace zuvo {

class PlayerSettingsSheet : public QWidget
{
    Q_OBJECT
public:
    struct Fields
    {
        QStringList qualityLabels;
        QString selectedQualityLabel;
        double speed = 1.0;
        std::optional<QList<PlayerServerModel>> servers;
        std::optional<QString> selectedServerId;
        bool isVip = false;
        std::function<void(QString)> onQualitySelected;
        std::function<void(double)> onSpeedSelected;
        std::function<void(QString)> onServerSelected; // empty when servers cannot be switched
    };

    explicit PlayerSettingsSheet(Fields fields, QWidget *parent = nullptr);

    QList<PlayerServerModel> visibleServers() const;
    bool showServers() const;
    QList<QAbstractButton *> qualityChips() const { return m_qualityChips; }
    QList<QAbstractButton *> serverChips() const { return m_serverChips; }
    QList<QAbstractButton *> speedChips() const { return m_speedChips; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QSize sizeHint() const override;

    static const QList<double> &speeds();
    // The panel's speed label: 1.0x for normal speed too.
    static QString speedChipLabel(double speed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fields m_fields;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QList<QAbstractButton *> m_qualityChips;
    QList<QAbstractButton *> m_serverChips;
    QList<QAbstractButton *> m_speedChips;
};

} // namespace zuvo

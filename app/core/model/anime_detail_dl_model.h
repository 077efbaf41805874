#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace zuvo {

// The two-language offline copy of an anime's names, descriptions and covers.
struct AnimeDetailDlModel
{
    QString id;
    QString name;
    QString des;
    QString nameFA;
    QString desFA;
    QString cover;
    std::optional<QString> coverHorizontal {};

    QString textForm() const;

    bool operator==(const AnimeDetailDlModel &) const = default;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::AnimeDetailDlModel)

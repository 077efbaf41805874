/*
 * Prints the record as labelled lines, filling all placeholders in one arg call so "%1" inside a
 * name stays literal.
 */
#include "core/model/anime_detail_dl_model.h"

namespace zuvo {

QString AnimeDetailDlModel::textForm() const
{
    return QStringLiteral("id: %1\nname: %2\ndes: %3\nnameFA: %4\ndesFA: %5\ncover: %6\n"
                          "coverHorizontal: %7")
        .arg(id, name, des, nameFA, desFA, cover,
            coverHorizontal ? *coverHorizontal : QStringLiteral("null"));
}

} // namespace zuvo

#pragma once
#include <QString>

class QMenu;
class QWidget;

namespace zuvo {

// A pop-up menu in the owner's theme (body text, surface, text, border and the primary colour for
// the item under the pointer) that deletes itself once closed. `extraStyle` adds rules of the caller.
QMenu *newThemedMenu(QWidget *owner, const QString &extraStyle = {});

} // namespace zuvo

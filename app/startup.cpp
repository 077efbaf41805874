#include "startup.h"

#include <QLabel>

namespace zuvo {

void startApplication(EngineContext &context)
{
    context.setRootView(new QLabel(QStringLiteral("zuvo")));
}

} // namespace zuvo

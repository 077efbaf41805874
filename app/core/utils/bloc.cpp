#include "core/utils/bloc.h"

namespace zuvo {

void BlocBase::close()
{
    if (m_closed)
        return;
    cancelAll();
    m_closed = true;
    emit closed();
}

} // namespace zuvo

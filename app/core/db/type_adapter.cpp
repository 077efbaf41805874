/*
 * Keeps the adapters in a list that each lookup scans from the front. Registration checks for
 * null, range and duplicates before appending, so a throw leaves the list unchanged.
 */
#include "core/db/type_adapter.h"

#include "core/db/box_value.h"

namespace zuvo {

void TypeRegistry::registerAdapter(std::shared_ptr<TypeAdapter> adapter)
{
    if (!adapter)
        throw BoxError(QStringLiteral("Cannot register a null adapter."));
    const int id = adapter->typeId();
    if (id < 0 || id > maxTypeId)
        throw BoxError(QStringLiteral("TypeId %1 not allowed. Type ids must be in the range 0 <= "
                                      "typeId <= %2.")
                           .arg(id)
                           .arg(maxTypeId));
    if (isRegistered(id))
        throw BoxError(QStringLiteral("There is already a TypeAdapter for typeId %1.").arg(id));
    m_adapters.append(std::move(adapter));
}

bool TypeRegistry::isRegistered(int typeId) const
{
    return adapterForTypeId(typeId) != nullptr;
}

std::shared_ptr<TypeAdapter> TypeRegistry::adapterForTypeId(int typeId) const
{
    for (const auto &adapter : m_adapters) {
        if (adapter->typeId() == typeId)
            return adapter;
    }
    return nullptr;
}

std::shared_ptr<TypeAdapter> TypeRegistry::adapterForValue(const QVariant &value) const
{
    for (const auto &adapter : m_adapters) {
        if (adapter->valueType() == value.metaType())
            return adapter;
    }
    // Tried only after no adapter matched exactly, so a broad accepts() registered early cannot
    // take a value whose exact type a later adapter names.
    for (const auto &adapter : m_adapters) {
        if (adapter->accepts(value))
            return adapter;
    }
    return nullptr;
}

// Reverses storedTypeId: 255 gives 223 and 320 gives 224, while 31 and the gap from 256 to 319
// give -1.
int TypeRegistry::userTypeId(int storedId)
{
    if (storedId >= 32 && storedId <= 255)
        return storedId - 32;
    if (storedId >= 320 && storedId <= 65535)
        return storedId - 96;
    return -1;
}

} // namespace zuvo

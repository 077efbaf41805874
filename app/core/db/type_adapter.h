#pragma once
#include <QList>
#include <QMetaType>
#include <QVariant>
#include <memory>

namespace zuvo {

class BinaryReader;
class BinaryWriter;

// Turns one record type into the body of a stored value and back. typeId() is the user type id
// (0..65439); the file holds it as u + 32 (u <= 223) or u + 96 (u >= 224).
class TypeAdapter
{
public:
    virtual ~TypeAdapter() = default;
    virtual int typeId() const = 0;
    virtual QMetaType valueType() const = 0;
    virtual QVariant read(BinaryReader &reader) const = 0;
    virtual void write(BinaryWriter &writer, const QVariant &value) const = 0;
    // Whether a value that is not exactly of valueType() still belongs to it (a subclass, say).
    virtual bool accepts(const QVariant &value) const { return value.metaType() == valueType(); }
};

// The adapters known to one store, by user type id, in registration order.
class TypeRegistry
{
public:
    static constexpr int maxTypeId = 65439;

    // Throws BoxError for an id outside 0..65439 or one that is already taken.
    void registerAdapter(std::shared_ptr<TypeAdapter> adapter);
    bool isRegistered(int typeId) const;
    std::shared_ptr<TypeAdapter> adapterForTypeId(int typeId) const;
    // The adapter whose value type is exactly the value's type, else the first registered one
    // that accepts it; null when none does.
    std::shared_ptr<TypeAdapter> adapterForValue(const QVariant &value) const;

    static int storedTypeId(int typeId) { return typeId <= 223 ? typeId + 32 : typeId + 96; }
    // The user type id of a stored id, or -1 for the built-in and reserved ids.
    static int userTypeId(int storedId);

private:
    QList<std::shared_ptr<TypeAdapter>> m_adapters;
};

} // namespace zuvo

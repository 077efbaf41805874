#pragma once
#include <QObject>
#include <optional>

namespace zuvo {

// Whether the signed-in user must complete the profile first: not yet known (none), true or
// false. The route guard re-runs on changed().
class ProfileCompletionGate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<bool> value() const { return m_value; }
    // Notifies only when the state really changes.
    void setValue(std::optional<bool> value);
    // Back to not yet known.
    void clear() { setValue(std::nullopt); }

signals:
    void changed();

private:
    std::optional<bool> m_value;
};

} // namespace zuvo

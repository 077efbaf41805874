#pragma once
#include <QHash>
#include <QString>
#include <optional>
#include <stdexcept>

namespace zuvo {

class EnvAssetError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The `.env` file of the asset bundle: KEY=VALUE lines, '#' comments, optional quotes.
class EnvAsset
{
public:
    static constexpr auto fileName = ".env";

    // Parses the text of a .env file. Lines without '=' or with an empty key are skipped; a later
    // key replaces an earlier one.
    static QHash<QString, QString> parse(const QString &text);

    // The instance the application reads its settings from.
    static EnvAsset &global();

    bool isLoaded() const { return m_loaded; }
    // Reads `<assetsDir>/.env`; throws EnvAssetError when the file cannot be read.
    void load(const QString &assetsDir);
    void loadFromText(const QString &text);
    std::optional<QString> value(const QString &key) const;

private:
    QHash<QString, QString> m_values;
    bool m_loaded = false;
};

} // namespace zuvo

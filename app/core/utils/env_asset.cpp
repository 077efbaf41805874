/*
 * Reads KEY=VALUE text into a hash and answers lookups from it. load reads the file and passes its
 * text to loadFromText, which replaces the whole stored set with what parse returns, so values
 * from an earlier load do not linger. Until one of the two has run, value finds no key.
 */
#include "core/utils/env_asset.h"

#include <QDir>
#include <QFile>

namespace zuvo {

namespace {

QString unquote(const QString &raw)
{
    const QString v = raw.trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'')) {
        const QChar quote = v.front();
        // The search starts after the opening quote, and text behind the closing quote is dropped,
        // so "a b" # note gives a b. Without a closing quote the value falls through to the
        // unquoted rule.
        const qsizetype close = v.indexOf(quote, 1);
        if (close > 0) {
            QString inner = v.mid(1, close - 1);
            if (quote == u'"') {
                inner.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
                inner.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            }
            return inner;
        }
    }
    // Unquoted: a '#' after white space starts a comment.
    for (qsizetype i = 1; i < v.size(); ++i) {
        // White space before the '#' is required, so a#b stays whole while a #b gives a.
        if (v.at(i) == u'#' && v.at(i - 1).isSpace())
            return v.left(i).trimmed();
    }
    return v;
}

} // namespace

QHash<QString, QString> EnvAsset::parse(const QString &text)
{
    QHash<QString, QString> values;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u"export "))
            line = line.mid(7).trimmed();
        // Only the first '=' splits the line, so A=b=c stores b=c under A.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        if (key.isEmpty())
            continue;
        values.insert(key, unquote(line.mid(eq + 1).toString()));
    }
    return values;
}

EnvAsset &EnvAsset::global()
{
    static EnvAsset instance;
    return instance;
}

void EnvAsset::load(const QString &assetsDir)
{
    QFile file(QDir(assetsDir).filePath(QString::fromLatin1(fileName)));
    // Throwing before the map is touched means a failed load keeps the values held so far.
    if (!file.open(QIODevice::ReadOnly)) {
        throw EnvAssetError(QStringLiteral("cannot read the environment asset %1: %2")
                                .arg(file.fileName(), file.errorString())
                                .toStdString());
    }
    loadFromText(QString::fromUtf8(file.readAll()));
}

void EnvAsset::loadFromText(const QString &text)
{
    m_values = parse(text);
    m_loaded = true;
}

std::optional<QString> EnvAsset::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace zuvo

// Which texts the language check takes for the service's: a window of its own beside the
// started client (Persian) shows a label, or a widget that paints its lines itself; the service
// is taken to have said the values.
#include "composed/language_check.h"
#include "support/wait.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// Paints each line as a run of its own, as a hand-drawn title or a wrapped text does.
class LanguageRulePainted : public QWidget
{
public:
    explicit LanguageRulePainted(QStringList lines)
        : m_lines(std::move(lines))
    {
        setMinimumHeight(24 * int(m_lines.size()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            p.drawText(QPointF(4, 18 + 24 * i), m_lines.at(i));
    }

private:
    QStringList m_lines;
};

struct LanguageRuleCase
{
    const char *name;
    // One text is shown by a label, several by a widget that paints them line by line.
    QStringList shown;
    QStringList said;
    bool foreign;
};

class LanguageRule : public LanguageCheck
{
};

TEST_F(LanguageRule, AProgramTextIsExcusedOnlyWhereItIsWhatTheServiceSaid)
{
    ASSERT_EQ(language(), QStringLiteral("fa"));
    const QString sentence = QStringLiteral("Every new Season as it airs");
    const QList<LanguageRuleCase> cases = {
        { "a program word inside a sentence the service said", { QStringLiteral("Season") },
            { sentence }, true },
        { "a program text that starts a value of the service", { QStringLiteral("Episode 3") },
            { QStringLiteral("Episode 3 of Crimson Sky") }, true },
        { "a value the service said, whole", { sentence }, { sentence }, false },
        { "a value cut with an ellipsis", { QString::fromUtf8("Every new Sea\u2026") },
            { sentence }, false },
        { "a value inside a Persian program text",
            { QString::fromUtf8("\u0642\u0633\u0645\u062a \u06f3 \u00b7 Crimson Sky") },
            { QStringLiteral("Crimson Sky") }, false },
        { "a program word beside a value", { QStringLiteral("Episode \u00b7 Crimson Sky") },
            { QStringLiteral("Crimson Sky") }, true },
        { "a value painted over two lines",
            { QStringLiteral("Every new Season"), QStringLiteral("as it airs") }, { sentence },
            false },
        { "a painted program word under a value, inside another value",
            { QStringLiteral("Crimson Sky"), QStringLiteral("Season") },
            { QStringLiteral("Crimson Sky"), sentence }, true },
    };
    const QSet<QString> before = served;
    for (const LanguageRuleCase &c : cases) {
        served = before;
        for (const QString &value : c.said)
            served.insert(value);
        QWidget window;
        QWidget *shown = c.shown.size() == 1 ? static_cast<QWidget *>(new QLabel(c.shown.first()))
                                             : new LanguageRulePainted(c.shown);
        shown->setObjectName(QStringLiteral("languageRuleShown"));
        (new QVBoxLayout(&window))->addWidget(shown);
        window.resize(600, 120);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return shown->isVisible(); }));
        const QStringList found = foreignTexts();
        const bool flagged = std::any_of(found.cbegin(), found.cend(),
            [](const QString &line) { return line.contains(QLatin1String("#languageRuleShown")); });
        EXPECT_EQ(flagged, c.foreign) << c.name << ":\n"
                                      << found.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
} // namespace zuvo::test

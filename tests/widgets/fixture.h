#pragma once
#include "routers/app_navigator.h"
#include "style/theme_controller.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace zuvo::test {

// A themed root (desktop width unless told) holding a navigator with one first page.
struct ThemedRoot
{
    explicit ThemedRoot(bool dark = true, const QString &language = QStringLiteral("en"),
        int width = 1000, int height = 700)
        : root(std::make_unique<QWidget>())
    {
        root->resize(width, height);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new AppNavigator(root.get());
        layout->addWidget(navigator);
        ThemeController::install(root.get())->set(dark, language);
        first = new QWidget;
        navigator->push(first);
        root->show();
        QApplication::processEvents();
    }
    // Pushes a page holding w and shows it.
    QWidget *pushPage(QWidget *content)
    {
        auto *page = new QWidget;
        auto *l = new QVBoxLayout(page);
        l->addWidget(content);
        navigator->push(page);
        QApplication::processEvents();
        return page;
    }
    std::unique_ptr<QWidget> root;
    AppNavigator *navigator = nullptr;
    QWidget *first = nullptr;
};

} // namespace zuvo::test

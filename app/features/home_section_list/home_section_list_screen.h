#pragma once
#include "features/home_section_list/bloc/home_section_list_bloc.h"
#include "share/catalogue/data/model/home_section_list_args.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

namespace zuvo {

class AnimeGridSliver;
class PaginationWidget;
class ZuvoAppBar;

// The full list of one home row, page by page.
class HomeSectionListScreen : public QWidget
{
    Q_OBJECT
public:
    HomeSectionListScreen(HomeSectionListArgs args, std::shared_ptr<HomeSectionListBloc> bloc,
        QWidget *parent = nullptr);

    const HomeSectionListArgs &args() const { return m_args; }
    PaginationWidget *list() const { return m_list; }
    AnimeGridSliver *grid() const { return m_grid; }
    ZuvoAppBar *appBar() const { return m_appBar; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    QCoro::Task<void> refresh();

    HomeSectionListArgs m_args;
    std::shared_ptr<HomeSectionListBloc> m_bloc;
    bool m_loadSent = false;
    // The language the header's texts are in: the arguments' own until the language changes.
    QString m_textsLanguage;
    ZuvoAppBar *m_appBar;
    PaginationWidget *m_list;
    AnimeGridSliver *m_grid;
};

} // namespace zuvo

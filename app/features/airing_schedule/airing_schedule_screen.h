#pragma once
#include "features/airing_schedule/bloc/airing_schedule_bloc.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace zuvo {

class AiringDayChipBar;
class AnimeGridSliver;
class ZuvoAppBar;

// The week's airing titles, one day at a time, today first.
class AiringScheduleScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Body { placeholder, error, empty, grid };

    explicit AiringScheduleScreen(
        std::shared_ptr<AiringScheduleBloc> bloc, QWidget *parent = nullptr);

    AiringDayChipBar *chipBar() const { return m_chips; }
    Body body() const { return m_body; }
    QWidget *bodyView() const { return m_bodyView; }
    AnimeGridSliver *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void buildBody();
    // The header's and the empty notice's texts, in the language shown now.
    void applyLanguage();

    std::shared_ptr<AiringScheduleBloc> m_bloc;
    bool m_loadSent = false;
    ZuvoAppBar *m_appBar;
    AiringDayChipBar *m_chips;
    QWidget *m_bodyHolder;
    QPointer<QWidget> m_bodyView;
    AnimeGridSliver *m_grid = nullptr;
    Body m_body = Body::placeholder;
    bool m_built = false;
};

} // namespace zuvo

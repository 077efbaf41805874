#pragma once
// The brand gradient a catalogue title is painted with: the home rows and the full list of a row
// draw the same one from the row's arguments.
#include "share/catalogue/data/model/home_section_list_args.h"

#include <QLinearGradient>

namespace zuvo {

QLinearGradient titleGradient(TitleGradient gradient);

} // namespace zuvo

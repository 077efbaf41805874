#pragma once
// The plans page's cards: the recommended plan's hero, the benefits card, the plan cards in
// their grid, and the loading placeholder in the page's shape.
#include "features/payment/presentation/widgets/payment_benefits_card.h"
#include "features/payment/presentation/widgets/payment_grid.h"
#include "features/payment/presentation/widgets/payment_plan_card.h"
#include "features/payment/presentation/widgets/premium_hero_card.h"
#include "share/payment/widgets/payment_lines.h"

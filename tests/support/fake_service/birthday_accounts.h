#pragma once
#include <QStringList>

namespace zuvo::fake {

struct AuthFakeState;
struct ProfileFakeState;

// Demo accounts for the date of birth and the birthday gift: "freeview" (free, date set, no gift
// offered), "birthday" (born on the service's today, gift options "XP" and "subscription", and
// with the edge cases a kind the client does not know) and "nodate" (no date of birth yet; its
// gift opens when the date set is today's). The birthday follows the service's clock, so it is
// today whenever the service starts.
void addBirthdayDemoAccounts(AuthFakeState &auth, ProfileFakeState &profile, bool edgeCases);
// One line per account above, for people running the service by hand.
QStringList describeBirthdayDemoAccounts();

} // namespace zuvo::fake

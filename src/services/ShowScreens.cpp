/*
 * Forwards each button's click to whichever game service is current at that moment, keeping no
 * state.
 */
#include "platform/services/GameServices.h"
#include "services/ShowAchievements.h"
#include "services/ShowLeaderboard.h"

namespace Quarn {

void ShowAchievements::OnClick() { Engine::GameServices::current().showAchievementsUI(); }

void ShowLeaderboard::OnClick() { Engine::GameServices::current().showLeaderboardUI(); }

} // namespace Quarn

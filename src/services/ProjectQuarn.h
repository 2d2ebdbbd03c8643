/*
 * Holds only compile-time string constants, with no state and nothing to run. Each value spells
 * its constant's own name, so a mistyped constant fails to compile, while a changed value still
 * compiles and just reaches the service as a different identifier. Callers hand a constant to the
 * game service as the key of the entry they mean, as the tutorial's last prompt does when it
 * reports its achievement.
 */
#pragma once
// The identifiers of the game's achievements and leaderboards in the game
// services. The values are the service's configuration of the game (the local
// service reads the same identifiers from assets/services/achievements.json);
// code refers to each only by its constant.

namespace Quarn {

// Serves as a scope and needs no instance, since the members are static. Each one is a char array
// of its own length (leaderboard_ocean has 17 characters plus the terminator) with static
// lifetime, so a pointer to it stays valid in a late callback. Compare by content: == on two of
// them compares addresses.
class ProjectQuarn {
public:
    // --- achievements ---
    static constexpr char achievement_cut_them_down[] = "achievement_cut_them_down";
    static constexpr char achievement_clear_cutting[] = "achievement_clear_cutting";
    static constexpr char achievement_tango_down[] = "achievement_tango_down";
    static constexpr char achievement_unstoppable[] = "achievement_unstoppable";
    static constexpr char achievement_blazing[] = "achievement_blazing";
    static constexpr char achievement_scorched[] = "achievement_scorched";
    static constexpr char achievement_hotel_down[] = "achievement_hotel_down";
    static constexpr char achievement_insuppressible[] = "achievement_insuppressible";
    static constexpr char achievement_do_you_even_lift[] = "achievement_do_you_even_lift";
    static constexpr char achievement_sick_gains_bro[] = "achievement_sick_gains_bro";
    static constexpr char achievement_pusher[] = "achievement_pusher";
    static constexpr char achievement_shover[] = "achievement_shover";
    static constexpr char achievement_alert[] = "achievement_alert";
    static constexpr char achievement_battlestations[] = "achievement_battlestations";
    static constexpr char achievement_digging[] = "achievement_digging";
    static constexpr char achievement_holed[] = "achievement_holed";
    static constexpr char achievement_charge[] = "achievement_charge";
    static constexpr char achievement_rush[] = "achievement_rush";
    static constexpr char achievement_post_a_high_score[] = "achievement_post_a_high_score";
    // Reported at 100.0 by Tutorial::ExecuteTutorial.
    static constexpr char achievement_completed_tutorial[] = "achievement_completed_tutorial";
    static constexpr char achievement_arachnophobia[] = "achievement_arachnophobia";
    static constexpr char achievement_xerophobia[] = "achievement_xerophobia";
    static constexpr char achievement_hydrophobia[] = "achievement_hydrophobia";

    // --- leaderboards ---
    static constexpr char leaderboard_jungle[] = "leaderboard_jungle";
    static constexpr char leaderboard_desert[] = "leaderboard_desert";
    static constexpr char leaderboard_ocean[] = "leaderboard_ocean";
};

} // namespace Quarn

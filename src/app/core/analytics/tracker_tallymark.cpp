/*
 * Holds the parameter names of each event the data agent receives and joins them by position with
 * the details a caller passes. TrackEvent looks the event up in the table, writes the pairs as one
 * text and hands it to the native bridge. The user-property calls skip the table and send their
 * JSON through CallAgent. Both paths log the text on success and go to ReportFailedCall when the
 * bridge reports failure.
 */
#include "app/core/analytics/tracker_tallymark.h"

#include <fmt/format.h>

#include "engine/host/log.h"
#include "engine/host/native.h"

namespace app {
namespace {

using Fields = std::vector<std::string>;

// These eight names open the list of each event that uses them, so callers must fill the first
// eight details in this order. Adding or moving a name here shifts every later value in all of
// those events, and their callers have to change with it.
const Fields kDungeonHead{"dungeon_id",       "dungeon_type",          "dungeon_branch",
                          "dungeon_is_sub",   "dungeon_stragety",      "dungeon_activity",
                          "dungeon_activity_level", "strategy_accum"};
// Follows kDungeonHead in the events that use it, taking details 9 to 16. dungeon_completed lists
// the same names itself because other parameters stand between prop_gen and the items there.
const Fields kItemsUsed{"prop_gen",  "item_pre_1", "item_pre_2", "item_pre_3",
                        "item_in_1", "item_in_2",  "item_in_3",  "item_in_4"};

// Keeps the order of the parts and drops no duplicates, so the length is the sum of the parts:
// dungeon_revive has 8 + 8 + 4 = 20 parameters and needs at least 20 details.
Fields Join(std::initializer_list<Fields> parts) {
    Fields joined;
    for (const Fields& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The table is a contract with the callers, who pass bare values without names. The names can be
// checked against a caller only by counting and comparing positions: too few details are refused
// at run time, but two swapped ones go out under each other's names. An empty list, as for
// server_resource_success, still makes the event known and sends it with empty text.
std::map<std::string, Fields, std::less<>> BuildTable() {
    return {
        {"order_finish", {"order_id", "pay_type", "pay_amount", "pay_reason", "pay_reason_name", "is_first_pay",
                          "current_gold", "current_gold_pre", "enter", "dungeon_id", "dungeon_branch", "continue_win",
                          "continue_fail", "play_time", "is_true_pay", "pay_method"}},
        {"order_fail", {"pay_amount", "pay_reason", "pay_reason_name", "is_first_pay", "current_gold", "dungeon_id",
                        "continue_win", "continue_fail", "play_time", "errcode"}},
        {"enter_dungeon", Join({kDungeonHead, {"item_pre_1", "item_pre_2", "item_pre_3", "fail_times",
                                               "success_times", "is_view_ad"}})},
        {"dungeon_completed",
         Join({kDungeonHead,
               {"prop_gen", "cost_step", "remain_step", "get_bottle", "get_coin", "item_pre_1", "item_pre_2",
                "item_pre_3", "item_in_1", "item_in_2", "item_in_3", "item_in_4", "current_gold", "current_bottle",
                "collect_type", "collect_count", "revive_times", "fail_times", "success_times", "star_rating",
                "is_view_ad"}})},
        {"dungeon_fail", Join({kDungeonHead, kItemsUsed,
                               {"target_left", "fail_times", "revive_times", "success_times", "target_total",
                                "is_utter_failed"}})},
        {"dungeon_quit", Join({kDungeonHead, kItemsUsed,
                               {"target_left", "fail_times", "revive_times", "success_times", "target_total"}})},
        {"dungeon_revive",
         Join({kDungeonHead, kItemsUsed, {"revive_times", "gold_cost", "success_times", "revive_way"}})},
        {"dungeon_strategy", {"dungeon_id", "is_rise_fall", "dungeon_stragety"}},
        {"dungeon_expend_coin", Join({kDungeonHead, {"success_times", "gold_cost"}})},
        {"dungeon_pay", Join({kDungeonHead, {"pay_reason", "pay_reason_name", "success_times", "pay_amount"}})},
        {"enter_store", {"enter"}},
        {"buy_item", {"enter", "item_id", "item_name", "item_price"}},
        {"ad_show_button", {"dungeon_id", "view_reason"}},
        {"ad_click_button", {"dungeon_id", "view_reason"}},
        {"ad_start", {"dungeon_id", "view_reason"}},
        {"ad_end", {"dungeon_id", "view_reason", "view_complete"}},
        {"ad_tap", {"dungeon_id", "view_reason"}},
        {"advert_change_strategy", {"dungeon_id", "view_reason"}},
        {"resource_change", {"resource_id", "change_type", "change_num", "change_before", "change_after",
                             "change_reason", "dungeon_id"}},
        {"use_steps", {"dungeon_id", "which_step_str"}},
        {"bountytreasure_show", {"dungeon_id", "current_gold", "show_method"}},
        {"bountytreasure_get", {"dungeon_id", "current_gold", "show_method", "get_column", "get_type", "get_level"}},
        {"collect_activity", {"dungeon_id", "activity_type", "activity_level"}},
        {"passcheck_pay", {"dungeon_id", "activity_level"}},
        {"settle_accounts_popup_club",
         {"dungeon_id", "activity_name", "server_club_id", "medal_count", "medal_count_club", "medal_upper_limit",
          "activity_level", "activity_level_club", "all_user_count", "useful_user_count", "useless_user_count"}},
        {"server_request_club", {"activity_name"}},
        {"server_request_club_success", {"activity_name"}},
        {"server_request_club_fail", {"activity_name"}},
        {"medal_count_change", {"dungeon_id", "activity_name", "server_club_id", "medal_count", "medal_count_club",
                                "medal_upper_limit", "activity_level", "activity_level_club"}},
        {"exploration_finish", {"dungeon_id", "victory_level"}},
        {"join_hotair_balloon", {"dungeon_id", "task_level", "activity_level"}},
        {"exploration_start", {"dungeon_id"}},
        {"settle_hotair_balloon", {"dungeon_id", "task_level", "activity_level"}},
        {"crown_count_change", {"dungeon_id", "crown_count", "activity_level"}},
        {"settle_accounts_popup", {"dungeon_id", "crown_count", "activity_level"}},
        {"server_resource_success", {}},
        {"server_resource_fail", {}},
        {"reach_server_delivery", {"dungeon_id", "is_activity_success"}},
        {"enter_club_main", {"dungeon_id", "is_have_joined", "server_club_id", "is_pull_success"}},
        {"create_club", {"dungeon_id", "server_club_id", "skip_entry", "current_gold"}},
        {"join_club", {"dungeon_id", "server_club_id", "is_club_activity_skip", "skip_entry", "current_gold"}},
        {"leave_club", {"dungeon_id", "server_club_id", "current_gold"}},
        {"eliminate_club_member", {"dungeon_id", "server_club_id", "current_gold", "leaver_dungeon_id"}},
    };
}

}  // namespace

const std::map<std::string, std::vector<std::string>, std::less<>>& TallymarkEventTable() {
    // Built on the first call and kept until the program ends. BuildTable reads kDungeonHead and
    // kItemsUsed, which are set up during static initialisation, so the first call must not come
    // from a static initialiser in another source file.
    static const auto table = BuildTable();
    return table;
}

// The member is a reference to the static table, so every tracker shares one copy and none has to
// free it.
TrackerTallymark::TrackerTallymark() : eventFieldsMap(TallymarkEventTable()) {}

void TrackerTallymark::TrackEvent(std::string_view eventName, const TrackDetails& details) {
    const auto found = eventFieldsMap.find(eventName);
    // An event without an entry is not an error. The helpers also send names that are not meant
    // for this table, such as "ad_show_button_adjust", and those end here quietly.
    if (found == eventFieldsMap.end()) return;
    const Fields& parameters = found->second;
    // With a detail too few the event is refused as a whole, so no parameter goes out without a
    // value. Details beyond the list are accepted but never read.
    if (details.size() < parameters.size()) {
        engine::Log::Error("tallymark_track->[{}]->打点失败->{} details for {} parameters", eventName, details.size(),
                           parameters.size());
        return;
    }
    std::string text;
    // For ad_start with the details "12" and "shop" this builds "dungeon_id=12,view_reason=shop".
    // The comma is written before each pair but the first, so none trails.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) text += ',';
        text += parameters[i];
        text += '=';
        text += details[i];
    }
    if (!engine::Native::Call(kAgentClass, "trackEvent", {std::string(eventName), text})) {
        ReportFailedCall(eventName, "trackEvent");
        return;
    }
    engine::Log::Info("tallymark_track->[{}]->{}", eventName, text);
}

// what names the event or call in the log, and method is the agent's function that IsDefined looks
// for. CallAgent passes the same name for both, as it has no event.
void TrackerTallymark::ReportFailedCall(std::string_view what, std::string_view method) {
    // A build without the agent has nothing to send to, which the bridge has said already; a call that failed is a
    // fault.
    if (!engine::Native::IsDefined(kAgentClass, method)) return;
    engine::Log::Error("tallymark_track->[{}]->打点失败->the data agent's {} failed", what, method);
}

// This and the next two differ only in the agent function they name. What setting, setting once
// and adding do to a stored value is decided by the agent; nothing is merged or remembered here.
void TrackerTallymark::TrackUserSet(const json::Json& userData) {
    CallAgent("trackUserSet", userData);
}

void TrackerTallymark::TrackUserSetOnce(const json::Json& userData) {
    CallAgent("trackUserSetOnce", userData);
}

void TrackerTallymark::TrackUserAdd(const json::Json& userData) {
    CallAgent("trackUserAdd", userData);
}

// The JSON is turned into text once, so the log shows exactly what was sent.
void TrackerTallymark::CallAgent(std::string_view method, const json::Json& userData) {
    const std::string text = userData.dump();
    if (!engine::Native::Call(kAgentClass, method, {text})) {
        ReportFailedCall(method, method);
        return;
    }
    engine::Log::Info("tallymark_track->[{}]->{}", method, text);
}

}  // namespace app

// The launch, which fetches at once what the game needs at start, and what holds for the whole app.

#include "server/codes.h"
#include "server/operations/operations.h"

namespace server {
namespace {

enum LaunchKey {
    kServerTime = 1,
    kLeaderboards = 2,
    kMail = 3,
    kStrategies = 4,
    kUserRecord = 5,
    kTeamId = 6,
    kConfiguration = 7,
    kSeniorGroups = 8,
};

void PackStrategies(Context& context, Packer& pack) {
    const Schedule& schedule = context.backend.GetSchedule();
    std::vector<std::pair<OpenRun, std::string>> open;
    for (const ScheduledStrategy& strategy : schedule.strategies)
        if (const std::optional<OpenRun> run = schedule.RunAt(strategy, context.now))
            open.emplace_back(*run, RecordText({{"_id", strategy.id}, {"content", strategy.content}}));
    pack.Array(open.size());
    for (const auto& [run, entry] : open) pack.Array(3).Int64(run.remainingMilliseconds).Int64(run.start).Array(1).Text(entry);
}

/// The entries whose checksum differs from the one that the client holds.
void PackConfiguration(Context& context, Packer& pack, const std::vector<std::pair<std::int32_t, std::string>>& held) {
    std::vector<std::tuple<int, std::string, std::string>> changed;
    for (const auto& entry : context.backend.GetSchedule().configuration) {
        const std::string md5 = Md5Hex(entry.second);
        const bool same = std::ranges::find(held, std::pair(entry.first, md5)) != held.end();
        if (!same) changed.emplace_back(entry.first, md5, entry.second);
    }
    pack.Array(changed.size());
    for (const auto& [category, md5, value] : changed) pack.Array(4).Int32(category).Bool(true).Text(md5).Text(value);
}

Reply Launch(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    context.in.Text();  // the language
    const std::int32_t platform = context.in.Int32();
    context.in.Int32();  // the channel
    const std::vector<std::int32_t> keys = context.in.Int32s();
    std::vector<std::int32_t> categories;
    std::vector<std::pair<std::int32_t, std::string>> checksums;
    if (!keys.empty()) {
        categories = context.in.Int32s();
        checksums = context.in.Pairs();
    }
    const UserRow user = RequireProjectUser(context, project, userId);

    std::vector<std::int32_t> answered;
    for (const std::int32_t key : keys)
        if (key >= kServerTime && key <= kSeniorGroups && std::ranges::find(answered, key) == answered.end())
            answered.push_back(key);
    Reply reply(Code::kOk);
    Packer& map = reply.Add().Map(answered.size());
    for (const std::int32_t key : answered) {
        map.Int32(key);
        switch (key) {
            case kServerTime: map.Int64(context.now); break;
            case kLeaderboards:  // the one key that two values follow
                map.Int32(kRefreshSeconds);
                PackLeaderboards(context, map, user, categories);
                break;
            case kMail: PackMails(context, map, user.id); break;
            case kStrategies: PackStrategies(context, map); break;
            case kUserRecord:
                PackUserInfo(map, user);
                context.backend.MarkSeen(Backend::ClientOf(platform), user.id, user.version);
                break;
            case kTeamId: map.Array(1).OptionalText(TeamOf(context.db, user.id)); break;
            case kConfiguration: PackConfiguration(context, map, checksums); break;
            case kSeniorGroups: PackSeniorGroupInfos(context, map, user.id); break;
        }
    }
    return reply;
}

Reply QueryConfiguration(Context& context) {
    const std::string project = context.in.Text();
    context.in.Int32();  // the platform
    context.in.Int32();  // the channel
    context.in.Text();   // the version
    context.in.Text();   // the user, who may not have signed in yet
    context.in.Text();   // the language
    const std::vector<std::pair<std::int32_t, std::string>> checksums = context.in.Pairs();
    RequireProject(context, project);
    Reply reply(Code::kOk);
    PackConfiguration(context, reply.Add(), checksums);
    return reply;
}

/// No version of the game is ever told to update: the local backend serves the build that runs.
Reply QueryVersionUpdate(Context& context) {
    const std::string project = context.in.Text();
    context.in.Int32();  // the platform
    context.in.Int32();  // the channel
    context.in.Text();   // the version
    context.in.Text();   // the user
    context.in.Text();   // the language
    RequireProject(context, project);
    Reply reply(Code::kOk);
    reply.Add().Bool(false);
    reply.Add().Int32(0);
    reply.Add().Text("");
    reply.Add().Text("");
    return reply;
}

/// The time follows the code whatever the code, as the client reads it.
Reply QueryServerTime(Context& context) {
    const std::string project = context.in.Text();
    Reply reply(project == context.backend.GetSettings().projectId ? Code::kOk : Code::kNoSuchProject);
    reply.Add().Int64(context.now);
    return reply;
}

constexpr std::size_t kMostEventsAtOnce = 100;
constexpr std::size_t kLongestEvent = 16 * 1024;

/// Analytics events from the client, kept as they came for whoever studies them.
Reply DataEvents(Context& context) {
    const msgpack::object_handle events = context.in.Next();
    const msgpack::object& list = events.get();
    if (list.type != msgpack::type::ARRAY || list.via.array.size > kMostEventsAtOnce) throw Refusal{Code::kBadRequest};
    for (const msgpack::object& event : std::span(list.via.array.ptr, list.via.array.size)) {
        if (event.type != msgpack::type::ARRAY || event.via.array.size != 4) throw Refusal{Code::kBadRequest};
        std::array<std::string_view, 4> fields;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const msgpack::object& field = event.via.array.ptr[i];
            if (field.type != msgpack::type::STR || field.via.str.size > kLongestEvent) throw Refusal{Code::kBadRequest};
            fields[i] = std::string_view(field.via.str.ptr, field.via.str.size);
            // The labels and the event are JSON texts, which whoever studies them reads.
            if (!engine::NestsWithin(fields[i])) throw Refusal{Code::kBadRequest};
        }
        RequireProject(context, fields[0]);
        context.db.Run("INSERT INTO data_events(project, user_id, base, event, received) VALUES(?, ?, ?, ?, ?)",
                       {fields[0], fields[1], fields[2], fields[3], context.now});
    }
    return Reply(Code::kOk);
}

}  // namespace

void AddLaunchOperations(OperationTable& table) {
    table.emplace("v5/launch", &Launch);
    table.emplace("v1/queryConfigInfo", &QueryConfiguration);
    table.emplace("v1/queryVersionUpdateInfo", &QueryVersionUpdate);
    table.emplace("v1/queryServerTime", &QueryServerTime);
    table.emplace("v1/dataEvent", &DataEvents);
}

}  // namespace server

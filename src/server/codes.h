#pragma once

/// The result codes that open every reply. The client reads the ones it names; the others tell a person reading
/// the log why a request was refused.
namespace server::Code {

inline constexpr int kOk = 200;
/// The user record was written by another client since this one read it; the stored record comes with it.
inline constexpr int kStale = 100;
/// Also what a binding answers when the account belongs to another user, whose record comes with it.
inline constexpr int kBoundElsewhere = 100;

inline constexpr int kNoSuchOperation = 1000;
inline constexpr int kBadRequest = 1001;
inline constexpr int kNoSuchUser = 1002;
inline constexpr int kAlreadyBound = 1003;
inline constexpr int kNoSuchProject = 1004;
/// The player is not in a team (and, for a creation, already in one: the team comes with it).
inline constexpr int kTeamMembership = 1005;
inline constexpr int kTeamFull = 1006;
inline constexpr int kNoSuchTeam = 1007;
inline constexpr int kTeamClosed = 1008;
inline constexpr int kLevelTooLow = 1009;
/// The player may not do this: not the leader, not in the same team, or the target does not qualify.
inline constexpr int kNotAllowed = 1010;
inline constexpr int kNoSuchRecord = 1011;
/// An archive upload with a code that the server never gave, and a download of no archive.
inline constexpr int kNoArchive = 1004;
/// An archive upload with the code of an older version: another client has uploaded since.
inline constexpr int kNewerArchive = 1005;
inline constexpr int kServerError = 1500;

}  // namespace server::Code

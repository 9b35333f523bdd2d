// The library requests: status, listing pages, playlists and the edits. Each
// is a POST whose session token rides in the query and whose one form field
// carries a JSON object.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tools/music-service/LibraryJson.h"
#include "tools/music-service/LibraryRequest.h"
#include "tools/music-service/Replies.h"
#include "tools/music-service/Routes.h"

namespace LocalService {
namespace {

namespace P = Melodeck::Protocol;
using nlohmann::json;

// Strips the trailing '?' of a protocol path: the route matches the path alone.
std::string Route(std::string_view protocolPath) {
  // "/x?" becomes the route "/x"; a path without a trailing '?' is kept as it stands.
  protocolPath.remove_suffix(protocolPath.ends_with('?') ? 1 : 0);
  return std::string(protocolPath);
}

// The key of the continuation tokens of `library`'s listings: the run's
// secret told apart per account, so a token of one account's listing is
// refused by another's (its cursor indexes another library).
std::uint64_t ListingSecret(const ServiceContext& context, const LibraryStore& library) {
  // Finds the account's 1-based position by comparing library pointers; a library owned by no
  // account gets Accounts.size() + 1. Multiplying the position by an odd constant gives each
  // position a different product, so XORing it into the run's secret gives each account its own
  // key.
  std::uint64_t account = 1;
  while (account <= context.Accounts.size() && context.Accounts[account - 1].Library.get() != &library) ++account;
  return context.TokenSecret ^ (account * 0x9E3779B97F4A7C15ull);
}

// success is a boolean. It becomes "yes" or "no" under WrongType, and null under NullMembers.
void WriteSuccess(JsonWriter& json, bool accepted, JsonFault fault) {
  json.Key(P::SuccessMember);
  if (fault == JsonFault::WrongType) {
    json.String(accepted ? "yes" : "no");
  } else if (fault == JsonFault::NullMembers) {
    json.Null();
  } else {
    json.Bool(accepted);
  }
}

// A refused edit is still answered with a body: success false and the store's reason in the error
// member. Only the success member follows the fault.
std::string RefusalReply(const EditOutcome& outcome, JsonFault fault) {
  JsonWriter json;
  json.BeginObject();
  WriteSuccess(json, false, fault);
  json.Member(P::ErrorMember, outcome.Error);
  json.EndObject();
  return json.Take();
}

// Writes `member` as null under a null-members fault, else as the writer says.
template <typename Write>
void NullableMember(JsonWriter& json, std::string_view member, JsonFault fault, Write write) {
  // The key is written before the choice, so write() must add exactly one value.
  json.Key(member);
  if (fault == JsonFault::NullMembers) {
    json.Null();
  } else {
    write();
  }
}

// Each item gets the prefix, and commas separate the items: items a and b with prefix P give
// "Pa,Pb". An empty list gives an empty text.
std::string Join(const std::vector<std::string>& items, std::string_view prefix) {
  std::string joined;
  for (const auto& item : items) {
    if (!joined.empty()) joined.push_back(',');
    joined.append(prefix).append(item);
  }
  return joined;
}

// Answers a request of a session of the account whose library is `library`.
using Answer =
    std::function<std::string(LibraryStore& library, const json& value, const ListingCursor* cursor, JsonFault fault)>;

// The steps every library request shares: read the form, faults, the session
// check, the answer, the faults on the answer.
void Serve(ServiceContext& context, RequestKind kind, const httplib::Request& request, httplib::Response& response,
           const Answer& answer) {
  // The session's account, named in the log before any fault holds the
  // request; a request without one is refused after the faults.
  const auto token = FieldValue(QueryFields(request), P::SessionCookieName);
  // No token, an unknown token, or a session without a known account all leave account null.
  const auto accountName = token ? context.Sessions.SessionAccount(*token) : std::nullopt;
  const ServiceAccount* account = accountName ? FindAccount(context.Accounts, *accountName) : nullptr;
  if (account) NameRequestAccount(context, account->Name);
  // Without an account, the first account's library still serves to read the form and cursor
  // before the faults. The request is refused with 401 after them. Accounts must therefore not be
  // empty.
  LibraryStore& library = *(account ? account : &context.Accounts.front())->Library;
  std::optional<json> value;
  std::optional<ListingCursor> cursor;
  std::string problem;
  try {
    value = LibraryRequestValue(request.body);
    // Only a page request reads a cursor. Its page number selects that page's fault plan; other
    // kinds take page 0.
    if (kind == RequestKind::Page) cursor = ListingStart(*value, library.State(), ListingSecret(context, library));
  } catch (const BadRequest& bad) {
    // A bad form is remembered, not answered yet. The fault plan is taken and applied first, and
    // the 400 comes only after the session check.
    problem = bad.Message;
  }
  const FaultPlan plan = context.Faults.Take(kind, {}, cursor ? cursor->Page : 0);
  // False means a fault has already settled the response, so nothing more is written.
  if (!ApplyFaultsBeforeReply(context, plan, response)) return;
  // Checked again: a fault may have ended the sessions.
  if (!account || !context.Sessions.SessionAccount(*token)) {
    // The 401 comes before the 400 below, so a request with both a bad form and no session learns
    // only of the session.
    SendErrorPage(response, 401, "Your session has ended. Sign in again to continue.");
    return;
  }
  if (!problem.empty()) {
    SendErrorPage(response, 400, problem);
    return;
  }
  std::string body;
  try {
    // The answer may throw BadRequest too. cursor is passed only when it was read, which is for
    // page requests.
    body = answer(library, *value, cursor ? &*cursor : nullptr, plan.Json);
  } catch (const BadRequest& bad) {
    SendErrorPage(response, 400, bad.Message);
    return;
  }
  // Malformed halves the finished body, so the reply no longer parses as JSON.
  if (plan.Json == JsonFault::Malformed) body = Truncated(std::move(body));
  SendBody(context, response, std::move(body), JsonType, plan.Rate);
}

// The handler holds context by reference, so the context must outlive the server. The answer is
// moved into the handler.
void Register(httplib::Server& server, ServiceContext& context, std::string_view path, RequestKind kind, Answer answer) {
  server.Post(Route(path), [&context, kind, answer = std::move(answer)](const httplib::Request& request,
                                                                       httplib::Response& response) {
    Serve(context, kind, request, response, answer);
  });
}

}  // namespace

void AddLibraryRoutes(httplib::Server& server, ServiceContext& context) {
  // The status reply carries only the library state: a number, a text under WrongType, or null
  // under NullMembers.
  Register(server, context, P::StatusPath, RequestKind::Status,
           [](LibraryStore& library, const json&, const ListingCursor*, JsonFault fault) {
             JsonWriter json;
             json.BeginObject();
             json.Key(P::LibraryStateMember);
             const std::int32_t state = library.State();
             if (fault == JsonFault::WrongType) {
               json.String(std::to_string(state));
             } else if (fault == JsonFault::NullMembers) {
               json.Null();
             } else {
               json.Int(state);
             }
             json.EndObject();
             return json.Take();
           });

  // cursor is set here, because a page request whose cursor could not be read was already answered
  // with 400 in Serve.
  Register(server, context, P::LibraryPagePath, RequestKind::Page,
           [&context](LibraryStore& library, const json&, const ListingCursor* cursor, JsonFault fault) {
             // The whole page is written under the store's read lock, so no edit changes the songs
             // between the first and last song of a page.
             return library.Read([&](const LibraryData& data) {
               // The key comes from ListingSecret again, so the next page's token matches the one
               // ListingStart checks for this account's library.
               return WriteLibraryPage(data, *cursor, context.Options.PageSize, ListingSecret(context, library),
                                       context.Origin, fault);
             });
           });

  Register(server, context, P::PlaylistsPath, RequestKind::Playlists,
           [](LibraryStore& library, const json&, const ListingCursor*, JsonFault fault) {
             return library.Read([&](const LibraryData& data) { return WritePlaylists(data, fault); });
           });

  Register(server, context, P::RemovePath, RequestKind::Edit,
           [](LibraryStore& library, const json& value, const ListingCursor*, JsonFault fault) {
             const std::vector<std::string> songs = RequestTextList(value, P::SongIdsMember);
             const std::vector<std::string> entries = RequestTextList(value, P::EntryIdsMember);
             const std::string playlist = RequestText(value, P::ListIdMember);
             // Entry ids or a list id select removing playlist entries, with song ids as an
             // optional check of each entry's song. Otherwise the song ids name whole songs to
             // remove.
             const bool removingEntries = !entries.empty() || !playlist.empty();
             const EditOutcome outcome = removingEntries ? library.RemoveEntries(playlist, entries, songs)
                                                         : library.RemoveSongs(songs);
             if (!outcome.Accepted) return RefusalReply(outcome, fault);
             JsonWriter json;
             json.BeginObject();
             WriteSuccess(json, true, fault);
             NullableMember(json, P::RemovedMember, fault, [&] {
               if (removingEntries) {
                 // Removed entries come back as one comma-joined text with the prefix on each.
                 // Removed songs come back as an array of their ids, in the order the request
                 // named them.
                 json.String(Join(entries, P::RemovedEntryPrefix));
               } else {
                 json.BeginArray();
                 for (const auto& id : songs) json.String(id);
                 json.EndArray();
               }
             });
             json.EndObject();
             return json.Take();
           });

  Register(server, context, P::RemovePlaylistPath, RequestKind::Edit,
           [](LibraryStore& library, const json& value, const ListingCursor*, JsonFault fault) {
             const EditOutcome outcome = library.RemovePlaylist(RequestText(value, P::ListIdMember));
             if (!outcome.Accepted) return RefusalReply(outcome, fault);
             JsonWriter json;
             json.BeginObject();
             WriteSuccess(json, true, fault);
             // The removed list member holds the identifier the store removed, from the outcome
             // rather than from the request.
             NullableMember(json, P::RemovedListMember, fault, [&] { json.String(outcome.PlaylistId); });
             json.EndObject();
             return json.Take();
           });

  Register(server, context, P::AddToPlaylistPath, RequestKind::Edit,
           [](LibraryStore& library, const json& value, const ListingCursor*, JsonFault fault) {
             const EditOutcome outcome =
                 library.AddToPlaylist(RequestText(value, P::ListIdMember), RequestTextList(value, P::SongIdsMember));
             if (!outcome.Accepted) return RefusalReply(outcome, fault);
             JsonWriter json;
             json.BeginObject();
             WriteSuccess(json, true, fault);
             NullableMember(json, P::EntriesMember, fault, [&] {
               json.BeginArray();
               for (const auto& entry : outcome.Entries) {
                 json.BeginObject();
                 json.Member(P::SongIdMember, entry.SongId);
                 json.Member(P::EntryIdMember, entry.EntryId);
                 json.EndObject();
               }
               json.EndArray();
             });
             json.EndObject();
             return json.Take();
           });

  Register(server, context, P::NewPlaylistPath, RequestKind::Edit,
           [](LibraryStore& library, const json& value, const ListingCursor*, JsonFault fault) {
             // Only spaces are trimmed from both ends, not other whitespace, before the store
             // checks the title. A title of spaces alone is therefore refused as having no name.
             std::string title = RequestText(value, P::TitleMember);
             while (!title.empty() && title.back() == ' ') title.pop_back();
             while (!title.empty() && title.front() == ' ') title.erase(0, 1);
             const EditOutcome outcome = library.NewPlaylist(title, RequestTextList(value, P::SongIdsMember));
             if (!outcome.Accepted) return RefusalReply(outcome, fault);
             JsonWriter json;
             json.BeginObject();
             WriteSuccess(json, true, fault);
             // Under NullMembers the new playlist's id and title are null, while the entries below
             // stay an array.
             NullableMember(json, P::IdMember, fault, [&] { json.String(outcome.PlaylistId); });
             NullableMember(json, P::TitleMember, fault, [&] { json.String(outcome.PlaylistName); });
             // entries ignores the fault and is always an array, empty when no songs were named.
             json.Key(P::EntriesMember);
             json.BeginArray();
             for (const auto& entry : outcome.Entries) {
               json.BeginObject();
               json.Member(P::IdMember, entry.SongId);
               json.Member(P::EntryIdMember, entry.EntryId);
               json.EndObject();
             }
             json.EndArray();
             json.EndObject();
             return json.Take();
           });
}

}  // namespace LocalService

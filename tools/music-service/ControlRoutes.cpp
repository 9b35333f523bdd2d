// The control endpoint for tests: fault switches, the request log, sessions
// and the libraries (the first account's unless `account=NAME` names
// another), under /control/. Every request must carry the control
// token printed at start-up in the X-Control-Token header.

#include <string>

#include <nlohmann/json.hpp>

#include "tools/music-service/DecimalNumber.h"
#include "tools/music-service/LibraryFile.h"
#include "tools/music-service/LibraryJson.h"
#include "tools/music-service/Replies.h"
#include "tools/music-service/Routes.h"
#include "tools/music-service/Secrets.h"

namespace LocalService {
namespace {

using nlohmann::json;
using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// A missing header is read as an empty value and compared like any other value.
bool Authorised(const ServiceContext& context, const httplib::Request& request) {
  return SameSecret(request.get_header_value("X-Control-Token"), context.ControlToken);
}

// The wrapper keeps a reference to `context`, so the context must outlive the server's routes.
Handler Guarded(ServiceContext& context, Handler handler) {
  return [&context, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
    if (!Authorised(context, request)) {
      SendErrorPage(response, 403, "The control token is missing or wrong.");
      return;
    }
    handler(request, response);
  };
}

// Fault switches are kept as they were posted, in whatever bytes: what is not
// UTF-8 goes out replaced rather than failing the reply.
void SendJson(httplib::Response& response, const json& value) {
  // The arguments mean compact output, non-ASCII characters written as they are, and invalid UTF-8
  // replaced instead of throwing.
  response.set_content(value.dump(-1, ' ', false, json::error_handler_t::replace), std::string(JsonType));
}

std::uint64_t NumberParameter(const httplib::Request& request, std::string_view name) {
  // A missing parameter is read as "0".
  return LeadingNumber(FieldValue(QueryFields(request), name).value_or("0"));
}

// The library a control request is about: that of the account its `account`
// query value names, else the first account's. Null (a 404 sent) for an
// unknown name.
LibraryStore* ControlLibrary(const ServiceContext& context, const httplib::Request& request,
                             httplib::Response& response) {
  const auto name = FieldValue(QueryFields(request), "account");
  // Without an `account` value, the first account is used; this requires at least one account.
  if (!name) return context.Accounts.front().Library.get();
  if (const ServiceAccount* account = FindAccount(context.Accounts, *name)) return account->Library.get();
  SendErrorPage(response, 404, "No such account.");
  return nullptr;
}

std::string LibraryDump(ServiceContext& context, const LibraryStore& store) {
  // The whole dump is built inside one Read call, so it reflects a single state of the library.
  return store.Read([&](const LibraryData& library) {
    JsonWriter json;
    json.BeginObject();
    json.Member("library_state", library.State);
    json.Key("songs");
    json.BeginArray();
    for (const auto& song : library.Songs) {
      // Removed songs are left out of the dump.
      if (song.Removed) continue;
      json.BeginObject();
      WriteSongMembers(json, library, song, context.Origin, JsonFault::None);
      // Each song also gets the path and size of its audio file, taken from the file store instead
      // of the library record.
      const SongFile file = context.Files.File(song.File);
      json.Member("file", file.Path.string());
      json.Member("file_size", static_cast<std::int64_t>(file.Size));
      json.EndObject();
    }
    json.EndArray();
    json.Key("user_playlists");
    json.BeginArray();
    for (const auto& playlist : library.Playlists) WritePlaylist(json, playlist, JsonFault::None);
    json.EndArray();
    json.Key("auto_playlists");
    json.BeginArray();
    for (const auto& playlist : library.AutomaticPlaylists()) WritePlaylist(json, playlist, JsonFault::None);
    json.EndArray();
    json.EndObject();
    return json.Take();
  });
}

}  // namespace

// Registers every control route, each wrapped by Guarded, so a wrong or missing token gets 403
// before any handler runs.
void AddControlRoutes(httplib::Server& server, ServiceContext& context) {
  server.Get("/control/state",
             Guarded(context, [&context](const httplib::Request& request, httplib::Response& response) {
               const LibraryStore* library = ControlLibrary(context, request, response);
               if (library) SendJson(response, {{"library_state", library->State()}});
             }));

  server.Get("/control/log", Guarded(context, [&context](const httplib::Request& request, httplib::Response& response) {
               // Only log entries selected by `since` are returned; without it, the number is 0.
               response.set_content(context.Log.ToJson(NumberParameter(request, "since")), std::string(JsonType));
             }));
  server.Delete("/control/log", Guarded(context, [&context](const httplib::Request&, httplib::Response& response) {
                  context.Log.Clear();
                  SendJson(response, {{"ok", true}});
                }));

  server.Get("/control/faults", Guarded(context, [&context](const httplib::Request&, httplib::Response& response) {
               json list = json::array();
               // Each fault is listed with its id, its spec text exactly as posted, and its seen
               // and fired counts.
               for (const auto& fault : context.Faults.List()) {
                 list.push_back({{"id", fault.Id}, {"spec", fault.Text}, {"seen", fault.Seen}, {"fired", fault.Fired}});
               }
               SendJson(response, list);
             }));
  server.Post("/control/faults",
              Guarded(context, [&context](const httplib::Request& request, httplib::Response& response) {
                try {
                  // The reply carries the id the new fault was given; a spec that ParseFaultSpec
                  // rejects gets 400 with its message.
                  SendJson(response, {{"id", context.Faults.Add(ParseFaultSpec(request.body))}});
                } catch (const FaultSpecError& error) {
                  SendErrorPage(response, 400, error.what());
                }
              }));
  server.Delete("/control/faults", Guarded(context, [&context](const httplib::Request&, httplib::Response& response) {
                  context.Faults.Clear();
                  SendJson(response, {{"ok", true}});
                }));
  server.Delete("/control/faults/([0-9]+)",
                Guarded(context, [&context](const httplib::Request& request, httplib::Response& response) {
                  // Digits that do not fit an id name no fault: a bad request.
                  const auto id = WholeNumber<int>(request.matches[1].str());
                  // The route only matches digits, so the single failure left here is a number too
                  // large for an int.
                  if (!id) {
                    SendErrorPage(response, 400, "That fault id is out of range.");
                    return;
                  }
                  // A valid id that names no current fault gets 404.
                  if (!context.Faults.Remove(*id)) {
                    SendErrorPage(response, 404, "No such fault.");
                    return;
                  }
                  SendJson(response, {{"ok", true}});
                }));

  server.Post("/control/expire-sessions",
              Guarded(context, [&context](const httplib::Request&, httplib::Response& response) {
                context.Sessions.ExpireAll();
                SendJson(response, {{"ok", true}});
              }));

  server.Get("/control/library",
             Guarded(context, [&context](const httplib::Request& request, httplib::Response& response) {
               const LibraryStore* library = ControlLibrary(context, request, response);
               if (library) response.set_content(LibraryDump(context, *library), std::string(JsonType));
             }));
  server.Get("/control/song-file",
             Guarded(context, [&context](const httplib::Request& request, httplib::Response& response) {
               const LibraryStore* library = ControlLibrary(context, request, response);
               if (!library) return;
               const std::string id = FieldValue(QueryFields(request), "id").value_or("");
               // Only the file index is taken out of the read; the file lookup below happens after
               // the read ends.
               const auto file = library->Read([&](const LibraryData& library) -> std::optional<std::uint32_t> {
                 const SongRecord* song = library.FindPresentSong(id);
                 return song ? std::optional(song->File) : std::nullopt;
               });
               // An id that names no present song, including a missing id (which becomes ""), gets
               // 404.
               if (!file) {
                 SendErrorPage(response, 404, "No such song.");
                 return;
               }
               const SongFile songFile = context.Files.File(*file);
               SendJson(response, {{"path", songFile.Path.string()}, {"size", songFile.Size}});
             }));
  server.Post("/control/songs", Guarded(context, [&context](const httplib::Request& request, httplib::Response& response) {
                LibraryStore* library = ControlLibrary(context, request, response);
                if (!library) return;
                // Parsing with exceptions turned off marks bad JSON as discarded instead of
                // throwing.
                const json song = json::parse(request.body, nullptr, false);
                try {
                  // Bad JSON is raised as a LibraryFileError, so it gets the same 400 reply as a
                  // song description that is rejected.
                  if (song.is_discarded()) throw LibraryFileError("the song is not valid JSON");
                  library->PutSong(ParseSongDescription(song, context.Files, context.Options.SongSeconds));
                } catch (const LibraryFileError& error) {
                  SendErrorPage(response, 400, error.what());
                  return;
                }
                // The reply carries the library state after the song is stored.
                SendJson(response, {{"library_state", library->State()}});
              }));
}

}  // namespace LocalService

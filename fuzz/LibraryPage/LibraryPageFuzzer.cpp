// Feeds arbitrary bytes to the readers of the service's library replies as a
// library page (before and after the first full import), a playlists reply
// and a list reader, importing into a real library database: no crash, no
// hang, no leak, and no transaction left open.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/JsonListReader.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/ReplyMembers.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "fuzz/ScratchAppState.h"

namespace {

using Melodeck::AppSettings;
using Melodeck::MusicService;
namespace P = Melodeck::Protocol;

void EmptyLibrary() {
  auto database = Melodeck::LibraryDatabase::Instance();
  if (database->IsInTransaction()) std::abort();  // a batch left its transaction open
  for (const char* table : {"Song", "Artist", "Album", "Genre", "Playlist", "PlaylistEntry"}) {
    database->Execute(std::string("DELETE FROM \"") + table + "\"");
  }
}

void ImportPlaylists(std::string_view reply) {
  const nlohmann::json object = Melodeck::ParseReplyObject(reply, "playlists reply");
  for (const auto member : {P::UserPlaylistsMember, P::AutoPlaylistsMember}) {
    const auto list = object.find(member);
    if (list == object.end() || !list->is_array()) continue;
    for (const auto& playlist : *list) MusicService::ImportPlaylistList(playlist, member == P::AutoPlaylistsMember);
  }
}

void ReadList(std::string_view reply) {
  const auto reader = Melodeck::JsonListReader::Wrap(Melodeck::ParseReply(reply, "list"));
  for (std::size_t i = 0; i <= reader.Count(); ++i) {
    (void)reader.GetString(i);
    (void)reader.GetInt(i);
    (void)reader.GetUri(i);
    (void)reader.Get<std::size_t>(i, [](const Melodeck::JsonListReader& nested) { return nested.Count(); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialised = (MelodeckFuzz::InitialiseAppState(), true);
  (void)initialised;
  if (size == 0) return 0;
  const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 4) {
      case 0:
      case 1:
        AppSettings::SetDownloadFlag(data[0] % 4 == 1);
        (void)MusicService::ParsePage(reply);
        break;
      case 2: ImportPlaylists(reply); break;
      case 3: ReadList(reply); break;
    }
  } catch (const Melodeck::MusicServiceError&) {
    // A reply that is not what the protocol says: the expected failure.
  }
  EmptyLibrary();
  return 0;
}

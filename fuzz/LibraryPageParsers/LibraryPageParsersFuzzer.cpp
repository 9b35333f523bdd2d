// Feeds arbitrary bytes to a library page's two parsers: the reply parsed
// whole (LibraryPage::Parse, which streams what that parse refuses) and the
// reply streamed (LibraryPage::ParseStreaming) must give the same page, songs
// byte for byte, or the same error; and each song read back carries the
// section key of its title as read.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Service/LibraryPage.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/PageSongs.h"

namespace {

struct Outcome {
  std::optional<Melodeck::LibraryPage> Page;
  std::optional<Melodeck::MusicServiceError::Kind> ErrorKind;
  std::string Error;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename Read>
Outcome OutcomeOf(Read read) {
  Outcome outcome;
  try {
    outcome.Page = read();
  } catch (const Melodeck::MusicServiceError& error) {
    outcome.ErrorKind = error.ErrorKind();
    outcome.Error = error.what();
  }
  return outcome;
}

void CheckSectionKeys(const Melodeck::PageSongs& songs) {
  Melodeck::PageSongs::Cursor cursor(songs);
  Melodeck::PageSong song;
  try {
    while (cursor.Next(song)) {
      if (song.Id.empty()) continue;
      const std::string key = song.Title ? Melodeck::AppState::SectionKeyOf(*song.Title) : std::string();
      if (song.TitleSectionKey != key) std::abort();  // the key kept is not the title's
    }
  } catch (const Melodeck::MusicServiceError&) {
    // An element the protocol refuses, where it stands.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const Outcome whole = OutcomeOf([&] { return Melodeck::LibraryPage::Parse(reply); });
  const Outcome streamed = OutcomeOf([&] { return Melodeck::LibraryPage::ParseStreaming(reply); });
  if (!(whole == streamed)) std::abort();  // the parsers disagree on this reply
  if (whole.Page) CheckSectionKeys(whole.Page->Songs);
  return 0;
}

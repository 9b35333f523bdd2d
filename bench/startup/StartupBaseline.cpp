// The start-up benchmark's baseline: `startup-baseline DATABASE PNG` opens
// the library database with SQLite, reads the five lists with the program's
// SELECTs, sorts them as the program does (songs by title in byte order,
// artists, albums and genres by the ICU collation of the locale, equal keys
// by row identifier), groups each into its sections, renders one static
// table screen of the songs list's first rows at scale 2 to PNG, and prints
// "baseline-frame" once the file is written. Exit status 1 on any failure.

#include <sqlite3.h>
#include <unicode/locid.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Platform/UIKit/Backends/WindowRenderer.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWindow.h"

namespace {

using namespace UIKit;

using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

// Every column of every row, as a mapping layer would read them.
struct Table {
  // Column names in the statement's order; each row's values sit at the same positions, so an
  // index from Column serves every row.
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;

  // Searches the names in order and returns the first match. A missing column throws, which ends
  // main with status 1 through its catch.
  std::size_t Column(const std::string& name) const {
    const auto found = std::find(columns.begin(), columns.end(), name);
    if (found == columns.end()) throw std::runtime_error("no column " + name);
    return static_cast<std::size_t>(found - columns.begin());
  }
};

// Returns the text value, or a shared empty string for NULL, integer and float values, so such a
// cell reads, sorts and displays as empty. The reference lives as long as the row does.
const std::string& Text(const std::vector<Value>& row, std::size_t column) {
  static const std::string empty;
  const auto* text = std::get_if<std::string>(&row[column]);
  return text ? *text : empty;
}

// Prepares the statement, copies its column names, then steps through every row and stores each
// value by its type. A failed prepare throws with SQLite's message.
Table Select(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  Table table;
  const int count = sqlite3_column_count(statement);
  for (int column = 0; column < count; ++column) table.columns.emplace_back(sqlite3_column_name(statement, column));
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<Value> row(static_cast<std::size_t>(count));
    for (int column = 0; column < count; ++column) {
      switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: row[column] = static_cast<std::int64_t>(sqlite3_column_int64(statement, column)); break;
        case SQLITE_FLOAT: row[column] = sqlite3_column_double(statement, column); break;
        case SQLITE_TEXT:
          // Copies exactly the reported byte count, so the string does not depend on a terminating
          // NUL and keeps any embedded NUL bytes.
          row[column] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
          break;
        // NULL and blob values stay std::monostate.
        default: break;
      }
    }
    table.rows.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return table;
}

// The locale's collation (the root order for the POSIX locale).
class Collation {
 public:
  // Opens the root collation (the empty locale name) when the default locale's name is null,
  // empty, starts with en_US_POSIX, or is "c"; any other name opens that locale's collation. A
  // failure throws.
  Collation() {
    UErrorCode status = U_ZERO_ERROR;
    const char* name = icu::Locale::getDefault().getName();
    const bool posix = !name || !*name || std::string(name).starts_with("en_US_POSIX") || std::string(name) == "c";
    collator_ = ucol_open(posix ? "" : name, &status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot open a collator");
  }
  ~Collation() { ucol_close(collator_); }
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  // Converts UTF-8 to UTF-16, replacing invalid sequences with U+FFFD, then asks ICU for a sort
  // key whose byte order is the collation order. Because of this, plain std::string comparison of
  // two keys sorts them as the collator would.
  std::string Key(const std::string& utf8) const {
    UErrorCode status = U_ZERO_ERROR;
    // Each UTF-8 byte yields at most one UTF-16 unit, so size + 1 units always holds the converted
    // text.
    std::u16string text(utf8.size() + 1, u'\0');
    int32_t length = 0;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()), &length,
                         utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    // First guess at the key's size. For a 3-unit text this is 3 * 4 + 16 = 28 bytes; ICU reports
    // a larger need instead of writing past the buffer.
    std::string key(static_cast<std::size_t>(length) * 4 + 16, '\0');
    const auto* chars = reinterpret_cast<const UChar*>(text.data());
    int32_t needed = ucol_getSortKey(collator_, chars, length, reinterpret_cast<uint8_t*>(key.data()),
                                     static_cast<int32_t>(key.size()));
    // The guess was too small: grow to the reported size and ask again.
    if (needed > static_cast<int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(needed));
      needed = ucol_getSortKey(collator_, chars, length, reinterpret_cast<uint8_t*>(key.data()), needed);
    }
    // ICU's count includes the key's terminating zero byte. Dropping it keeps the zero out of
    // comparisons.
    key.resize(needed > 0 ? static_cast<std::size_t>(needed - 1) : 0);
    return key;
  }

 private:
  UCollator* collator_ = nullptr;
};

// A list's rows in order and its sections: runs of rows with one section key.
struct Sections {
  // Pointers into the Table's rows, so the Table must outlive the Sections and keep its rows
  // unchanged.
  std::vector<const std::vector<Value>*> rows;
  // Ascending first-row indexes; a section runs up to the next start or to the end of rows.
  std::vector<std::pair<std::string, std::size_t>> starts;  // key, first row
};

// Rows sorted by (key, then the identifier column); rows without a key are
// left out; then grouped by the section-key column.
template <typename KeyOf>
Sections SortAndGroup(const Table& table, const char* idColumn, KeyOf keyOf) {
  // Both columns are looked up first, so a missing identifier or SectionKey column throws before
  // any sorting.
  const std::size_t id = table.Column(idColumn), section = table.Column("SectionKey");
  struct Entry {
    std::string key;
    const std::vector<Value>* row;
  };
  std::vector<Entry> entries;
  entries.reserve(table.rows.size());
  for (const auto& row : table.rows) {
    // A key of nullopt from keyOf leaves the row out of the list entirely.
    if (auto key = keyOf(row)) entries.push_back({std::move(*key), &row});
  }
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.key != b.key) return a.key < b.key;
    const auto& left = (*a.row)[id];
    const auto& right = (*b.row)[id];
    // Equal keys fall back to the identifier value. std::variant orders by alternative first
    // (NULL, then integer, float, text), then by value. For example, ids 7 and 3 put row 3 first.
    return left < right;
  });
  Sections sections;
  sections.rows.reserve(entries.size());
  for (const auto& entry : entries) {
    const std::string& key = Text(*entry.row, section);
    // A section opens whenever SectionKey differs from the previous row's. For example, keys A, A,
    // B give starts (A, 0) and (B, 2); a key recurring after another one opens a second section
    // with the same title.
    if (sections.starts.empty() || sections.starts.back().first != key) sections.starts.emplace_back(key, sections.rows.size());
    sections.rows.push_back(entry.row);
  }
  return sections;
}

// The songs list: sections titled by their keys, title and artist per row.
class SongsSource : public UITableViewSource {
 public:
  // Holds a reference to the Sections, which must outlive this source; main's songs does.
  SongsSource(const Sections& songs, std::size_t title, std::size_t artist)
      : songs_(songs), title_(title), artist_(artist) {}

  int NumberOfSections(UITableView&) override { return static_cast<int>(songs_.starts.size()); }
  int NumberOfRowsInSection(UITableView&, int section) override {
    const std::size_t index = static_cast<std::size_t>(section);
    // With starts (A, 0) and (B, 2) over 5 rows, section 0 ends at 2 and has 2 rows, and section 1
    // ends at 5 and has 3.
    const std::size_t end = index + 1 < songs_.starts.size() ? songs_.starts[index + 1].second : songs_.rows.size();
    return static_cast<int>(end - songs_.starts[index].second);
  }
  std::optional<std::string> TitleForHeaderInSection(UITableView&, int section) override {
    return songs_.starts[static_cast<std::size_t>(section)].first;
  }
  // One index title per section, in section order, repeats included.
  std::vector<std::string> SectionIndexTitles(UITableView&) override {
    std::vector<std::string> titles;
    for (const auto& start : songs_.starts) titles.push_back(start.first);
    return titles;
  }
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
    // Reuses a queued "song" cell when there is one. The accessory is set only on a new cell, and
    // reused cells keep it.
    auto cell = table.DequeueReusableCellWithIdentifier("song");
    if (!cell) {
      cell = UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Subtitle, "song");
      cell->SetAccessoryType(UITableViewCellAccessoryType::DetailDisclosureButton);
    }
    // A row's place in the flat list is its section's first row plus its row number.
    const auto& row = *songs_.rows[songs_.starts[static_cast<std::size_t>(path.Section)].second +
                                   static_cast<std::size_t>(path.Row)];
    cell->TextLabel()->SetText(Text(row, title_));
    cell->DetailTextLabel()->SetText(Text(row, artist_));
    return cell;
  }

 private:
  const Sections& songs_;
  std::size_t title_, artist_;
};

}  // namespace

int main(int argc, char** argv) {
  // A wrong argument count exits with 2, which is distinct from the status 1 for failures.
  if (argc != 3) {
    std::fprintf(stderr, "usage: startup-baseline DATABASE PNG\n");
    return 2;
  }
  try {
    sqlite3* db = nullptr;
    // Read-write without the create flag, so a missing database file fails to open.
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open the database");
    }
    // Songs, artists, albums and genres are read unordered and sorted below. Only playlists are
    // ordered, by SQLite, and they are only counted.
    const Table songRows = Select(db, "SELECT * FROM \"Song\"");
    const Table artistRows = Select(db, "SELECT * FROM \"Artist\"");
    const Table albumRows = Select(db, "SELECT * FROM \"Album\"");
    const Table genreRows = Select(db, "SELECT * FROM \"Genre\"");
    const Table playlists = Select(db, "SELECT * FROM \"Playlist\" ORDER BY \"Name\"");
    sqlite3_close(db);

    const Collation collation;
    const std::size_t title = songRows.Column("Title"), artistName = songRows.Column("ArtistName");
    // Songs are keyed by their raw title bytes, not by the collation. The key is never nullopt, so
    // untitled songs stay in the list.
    const Sections songs =
        SortAndGroup(songRows, "Id", [&](const auto& row) { return std::optional<std::string>(Text(row, title)); });
    // With nameless false, rows whose name column is empty are left out. Genres pass true and so
    // keep them, keyed by the collation key of their empty name.
    const auto byName = [&](const Table& table, const char* column, bool nameless) {
      const std::size_t name = table.Column(column);
      return SortAndGroup(table, "Id", [&, name, nameless](const auto& row) -> std::optional<std::string> {
        if (!nameless && Text(row, name).empty()) return std::nullopt;
        return collation.Key(Text(row, name));
      });
    };
    const Sections artists = byName(artistRows, "Name", false);
    const Sections albums = byName(albumRows, "Title", false);
    const Sections genres = byName(genreRows, "Name", true);
    // Any list left empty throws, which gives exit status 1.
    if (songs.rows.empty() || artists.rows.empty() || albums.rows.empty() || genres.rows.empty()) {
      throw std::runtime_error("an empty list");
    }

    // A 320 x 480 window with the table 20 points down and 460 high.
    const auto window = UIKit::MakeView<UIWindow>(CGRect(0, 0, 320, 480));
    const auto table = UIKit::MakeView<UITableView>(CGRect(0, 20, 320, 460));
    const auto source = std::make_shared<SongsSource>(songs, title, artistName);
    table->SetSource(source);
    window->AddSubview(table);
    window->MakeKeyAndVisible();
    Backends::WindowRenderer renderer;
    // Rendered at scale 2. A null image or a failed PNG write throws.
    const auto frame = renderer.RenderImage(*window, 2);
    if (!frame || !frame->WritePng(argv[2])) throw std::runtime_error("cannot write the picture");
    // The benchmark times this process until a line starting with this marker appears.
    std::printf("baseline-frame songs %zu playlists %zu\n", songs.rows.size(), playlists.rows.size());
    // Standard output to a pipe is fully buffered, so the flush sends the line out at once.
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& error) {
    // Every thrown error ends here, is reported, and gives status 1.
    std::fprintf(stderr, "startup-baseline: %s\n", error.what());
    return 1;
  }
}

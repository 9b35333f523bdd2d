// Every `#include "..."` of the tree keeps to the layers of Layers.txt: a
// file may include the headers of its own folder and of the folders listed
// before it, never of a folder listed after it. The README's code map is the
// table as this test draws it, so the two cannot part.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = MELODECK_SOURCE_DIR;

struct Layer {
  std::string Name;
  std::string Folder;
  std::string Holds;
};

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The rows of the table: "layer | folder | what it holds", lowest first;
// lines starting with '#' and empty lines are comments.
std::vector<Layer> ReadTable(std::istream& in) {
  std::vector<Layer> table;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto bar = line.find('|');
    const auto second = line.find('|', bar + 1);
    if (bar == std::string::npos || second == std::string::npos) continue;
    table.push_back({Trimmed(line.substr(0, bar)), Trimmed(line.substr(bar + 1, second - bar - 1)),
                     Trimmed(line.substr(second + 1))});
  }
  return table;
}

std::vector<Layer> TreeTable() {
  std::ifstream in(kSourceDir / "Layers.txt");
  return ReadTable(in);
}

// The table's row of `path` (the longest folder it lies in), if any.
std::optional<std::size_t> RowOf(const std::vector<Layer>& table, const std::string& path) {
  std::optional<std::size_t> row;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string& folder = table[i].Folder;
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/' &&
        (!row || folder.size() > table[*row].Folder.size())) {
      row = i;
    }
  }
  return row;
}

// The quoted header of an `#include "..."` line, or nothing.
std::optional<std::string> QuotedInclude(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::nullopt;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return std::nullopt;
  const std::size_t end = line.find('"', at + 1);
  if (end == std::string::npos) return std::nullopt;
  return line.substr(at + 1, end - at - 1);
}

// The includes of `text` (a file at `path`, from the source root) that break
// the table, one line each naming the file and the include. An include whose
// first folder is a top folder of a table row must lie in a row at or before
// the file's; any other include (a file of the same folder by its name, a
// library's own header) is not the table's business.
std::vector<std::string> Violations(const std::vector<Layer>& table, const std::string& path,
                                    const std::string& text) {
  std::vector<std::string> found;
  const auto fileRow = RowOf(table, path);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto quoted = QuotedInclude(line);
    if (!quoted) continue;
    const std::string& header = *quoted;
    const std::string top = header.substr(0, header.find('/'));
    const bool inTree = header.find('/') != std::string::npos &&
                        std::any_of(table.begin(), table.end(), [&](const Layer& layer) {
                          return layer.Folder == top || layer.Folder.rfind(top + "/", 0) == 0;
                        });
    if (!inTree) continue;
    const auto headerRow = RowOf(table, header);
    if (!headerRow) {
      found.push_back(path + ": #include \"" + header + "\" is in no folder of Layers.txt");
    } else if (!fileRow) {
      found.push_back(path + " is in no folder of Layers.txt");
    } else if (*headerRow > *fileRow) {
      found.push_back(path + ": #include \"" + header + "\" reaches up from " + table[*fileRow].Folder + " (" +
                      table[*fileRow].Name + ") to " + table[*headerRow].Folder + " (" + table[*headerRow].Name + ")");
    }
  }
  return found;
}

// The code map of the README: the table as a Markdown table.
std::string CodeMap(const std::vector<Layer>& table) {
  std::string map = "| Layer | Folder | What it holds |\n| --- | --- | --- |\n";
  for (const Layer& layer : table) map += "| " + layer.Name + " | `" + layer.Folder + "` | " + layer.Holds + " |\n";
  return map;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LayeringTest, EveryIncludeOfTheTreeKeepsToTheLayers) {
  const std::vector<Layer> table = TreeTable();
  ASSERT_GE(table.size(), 10u) << "Layers.txt not read";
  std::vector<std::string> found;
  std::size_t files = 0;
  for (const Layer& layer : table) {
    ASSERT_TRUE(fs::is_directory(kSourceDir / layer.Folder)) << layer.Folder << " of Layers.txt is no folder";
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / layer.Folder)) {
      const auto extension = entry.path().extension();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".cc")) continue;
      const std::string path = fs::relative(entry.path(), kSourceDir).generic_string();
      if (RowOf(table, path) != RowOf(table, layer.Folder + "/x")) continue;  // a deeper row reads it
      ++files;
      for (std::string& violation : Violations(table, path, FileText(entry.path()))) found.push_back(violation);
    }
  }
  EXPECT_GT(files, 500u);
  std::string all;
  for (const std::string& violation : found) all += violation + "\n";
  EXPECT_TRUE(found.empty()) << all;
}

TEST(LayeringTest, AnIncludeAcrossALayerTheWrongWayIsNamed) {
  std::istringstream tableText(
      "# comment\n"
      "base | Low | the bottom\n"
      "middle | Mid | the middle\n"
      "middle | Mid/Inner | a folder inside another\n"
      "top | High | the top\n");
  const std::vector<Layer> table = ReadTable(tableText);
  ASSERT_EQ(table.size(), 4u);
  struct Case {
    const char* path;
    const char* text;
    std::size_t violations;
  };
  const Case cases[] = {
      {"Mid/A.cpp", "#include \"Low/B.h\"\n#include \"Mid/C.h\"\n#include \"Own.h\"\n#include <vector>\n", 0},
      {"Mid/A.cpp", "#include \"High/B.h\"\n", 1},
      {"Mid/A.cpp", "  #  include \"Mid/Inner/B.h\"\n", 1},
      {"Mid/A.cpp", "#include\t\"High/B.h\" // a comment\n#include \"High/C.h\n", 1},
      {"Mid/Inner/A.h", "#include \"Mid/B.h\"\n", 0},
      {"Low/A.h", "// #include \"High/B.h\" in a comment line\n#include \"Mid/Nowhere/..\"\n", 1},
      {"Low/A.h", "#include \"High/B.h\"\n#include \"Mid/Inner/C.h\"\n", 2},
      {"High/A.h", "#include \"Low/Unlisted/B.h\"\n#include \"Elsewhere/B.h\"\n", 0},
      {"Mid/A.cpp", "#include \"Mid\"\n#include \"Low2/B.h\"\n", 0},
  };
  for (const Case& c : cases) {
    const auto found = Violations(table, c.path, c.text);
    EXPECT_EQ(found.size(), c.violations) << c.path << ":\n" << c.text;
  }
  const auto named = Violations(table, "Mid/A.cpp", "#include \"High/B.h\"\n");
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0], "Mid/A.cpp: #include \"High/B.h\" reaches up from Mid (middle) to High (top)");
}

TEST(LayeringTest, TheReadmeCodeMapIsTheTable) {
  const std::string map = CodeMap(TreeTable());
  EXPECT_NE(FileText(kSourceDir / "README.md").find(map), std::string::npos)
      << "README.md should hold the code map drawn from Layers.txt:\n"
      << map;
}

}  // namespace

// The `layers` test: every `#include "…"` under src/ must follow the layer table of
// docs/architecture.md §1. The table is the input, so the document and the check cannot drift.
//
//   check_layers <architecture.md> <src dir>
//
// A table row reads: | `layer` (one or more) | `may include` (layers, or "everything") | why |.
// Prints one line per include against the order, as file:line, and fails if there is any.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
  std::set<std::string> sees;
  bool everything = false;
};

// The front ends and the desktop's services live inside platform/ but are layers of their own.
const std::set<std::string> kFrontEnds = {"platform/sdl", "platform/web", "platform/headless",
                                          "platform/desktop"};

std::vector<std::string> Backticked(const std::string& cell) {
  std::vector<std::string> out;
  static const std::regex word("`([^`]+)`");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), word); it != std::sregex_iterator();
       ++it) {
    std::string name = (*it)[1];
    while (!name.empty() && name.back() == '/') name.pop_back();
    out.push_back(name);
  }
  return out;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream in(row);
  std::string cell;
  std::getline(in, cell, '|');  // before the first bar
  while (std::getline(in, cell, '|')) cells.push_back(cell);
  return cells;
}

// Reads the first table of section 1 whose header starts with "| Layer".
bool ReadTable(const fs::path& doc, std::map<std::string, Layer>& layers) {
  std::ifstream in(doc);
  if (!in) {
    std::cerr << doc.string() << ": cannot read\n";
    return false;
  }
  std::string line;
  bool inSection = false, inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      if (inSection) break;
      inSection = line.rfind("## 1.", 0) == 0;
      continue;
    }
    if (!inSection) continue;
    if (!inTable) {
      inTable = line.rfind("| Layer", 0) == 0;
      continue;
    }
    if (line.empty() || line[0] != '|') break;
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 2 || cells[0].find("---") != std::string::npos) continue;
    Layer layer;
    layer.everything = cells[1].find("everything") != std::string::npos;
    for (const std::string& seen : Backticked(cells[1])) layer.sees.insert(seen);
    for (const std::string& name : Backticked(cells[0])) layers[name] = layer;
  }
  if (layers.empty()) {
    std::cerr << doc.string()
              << ": no layer table (\"| Layer | May include | Why |\") in section 1\n";
    return false;
  }
  return true;
}

// The layer of a path relative to src/: its first folder, or a front end's two.
std::string LayerOf(const std::string& path) {
  const size_t first = path.find('/');
  if (first == std::string::npos) return "";
  const size_t second = path.find('/', first + 1);
  if (second != std::string::npos && kFrontEnds.count(path.substr(0, second)))
    return path.substr(0, second);
  return path.substr(0, first);
}

std::string Join(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "nothing" : out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: check_layers <architecture.md> <src dir>\n";
    return 2;
  }
  std::map<std::string, Layer> layers;
  if (!ReadTable(argv[1], layers)) return 1;
  const fs::path src = argv[2];

  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());

  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  int faults = 0, includes = 0;
  std::set<std::string> unknown;
  for (const fs::path& file : files) {
    const std::string rel = fs::relative(file, src).generic_string();
    const std::string from = LayerOf(rel);
    const auto own = layers.find(from);
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      ++includes;
      const std::string target = m[1];
      const std::string to = LayerOf(target);
      if (to.empty() || to == from) continue;  // the same folder
      if (own == layers.end()) {
        if (unknown.insert(from).second) {
          std::cerr << "src/" << rel << ":" << number << ": folder " << from
                    << " has no row in the layer table\n";
          ++faults;
        }
        continue;
      }
      if (!layers.count(to)) {
        std::cerr << "src/" << rel << ":" << number << ": includes " << target << " of " << to
                  << ", which has no row in the layer table\n";
        ++faults;
        continue;
      }
      if (own->second.everything || own->second.sees.count(to)) continue;
      std::cerr << "src/" << rel << ":" << number << ": " << from << " may not include " << target
                << " (" << from << " sees " << Join(own->second.sees) << ")\n";
      ++faults;
    }
  }
  if (faults) {
    std::cerr << faults << " include(s) against the layer order of " << argv[1] << "\n";
    return 1;
  }
  std::cout << includes << " includes in " << files.size() << " files follow the layer order\n";
  return 0;
}

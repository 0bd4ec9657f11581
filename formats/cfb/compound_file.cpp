#include "formats/cfb/compound_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "formats/text/binary_fields.h"

namespace qm::formats {
namespace {

constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr uint32_t kMiniSector = 64;
constexpr uint32_t kMiniCutoff = 4096;
constexpr size_t kMaxNameUnits = 31;

std::u16string utf16_of(std::string_view text) {
  const std::string bytes = utf16le_bytes(text);
  std::u16string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) out += static_cast<char16_t>(le16(bytes, i));
  return out;
}

char16_t upper16(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The directory's order of sibling names: shorter first, then by upper-case code units.
bool name_less(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper16(a[i]) != upper16(b[i])) return upper16(a[i]) < upper16(b[i]);
  }
  return false;
}

std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start < path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

}  // namespace

std::expected<CompoundFile, std::string> CompoundFile::open(std::string_view bytes) {
  if (bytes.size() < 512 || bytes.substr(0, 8) != std::string_view(kSignature, 8)) {
    return std::unexpected("not a compound file");
  }
  const uint16_t major = le16(bytes, 0x1A);
  const uint16_t shift = le16(bytes, 0x1E);
  if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || le16(bytes, 0x1C) != 0xFFFE ||
      le16(bytes, 0x20) != 6) {
    return std::unexpected("compound file header is damaged");
  }
  CompoundFile file;
  file.bytes_ = bytes;
  file.sector_size_ = uint32_t{1} << shift;
  const uint64_t sectors = (bytes.size() + file.sector_size_ - 1) / file.sector_size_ - 1;
  file.mini_cutoff_ = kMiniCutoff;

  // The sector ids of the allocation table: 109 in the header, the rest in a chain.
  std::vector<uint32_t> fat_sectors;
  for (size_t i = 0; i < 109; ++i) {
    const uint32_t id = le32(bytes, 0x4C + 4 * i);
    if (id != kFree) fat_sectors.push_back(id);
  }
  const auto sector_view = [&](uint32_t id) -> std::optional<std::string_view> {
    if (id >= sectors) return std::nullopt;
    const uint64_t at = (uint64_t{id} + 1) * file.sector_size_;
    return bytes.substr(at, std::min<uint64_t>(file.sector_size_, bytes.size() - at));
  };
  uint32_t difat = le32(bytes, 0x44);
  for (uint64_t steps = 0; difat != kEndOfChain && difat != kFree; ++steps) {
    const auto sector = sector_view(difat);
    if (!sector || steps > sectors || sector->size() < file.sector_size_) {
      return std::unexpected("compound file allocation table is damaged");
    }
    const size_t per = file.sector_size_ / 4 - 1;
    for (size_t i = 0; i < per; ++i) {
      const uint32_t id = le32(*sector, 4 * i);
      if (id != kFree) fat_sectors.push_back(id);
    }
    difat = le32(*sector, 4 * per);
  }
  if (fat_sectors.size() > sectors)
    return std::unexpected("compound file allocation table is damaged");
  for (const uint32_t id : fat_sectors) {
    const auto sector = sector_view(id);
    if (!sector) return std::unexpected("compound file allocation table is damaged");
    for (size_t i = 0; i + 4 <= sector->size(); i += 4) file.fat_.push_back(le32(*sector, i));
  }

  // Follows a chain of the allocation table; nothing on a loop or a sector past the end.
  const auto chain = [&](uint32_t start) -> std::optional<std::vector<uint32_t>> {
    std::vector<uint32_t> ids;
    for (uint32_t id = start; id != kEndOfChain;) {
      if (id >= sectors || id >= file.fat_.size() || ids.size() > sectors) return std::nullopt;
      ids.push_back(id);
      id = file.fat_[id];
    }
    return ids;
  };

  const auto directory = chain(le32(bytes, 0x30));
  if (!directory || directory->empty())
    return std::unexpected("compound file directory is damaged");
  for (const uint32_t id : *directory) {
    const auto sector = sector_view(id);
    for (size_t at = 0; at + 128 <= sector->size(); at += 128) {
      const std::string_view raw = sector->substr(at, 128);
      DirEntry entry;
      const size_t name_bytes = std::min<size_t>(le16(raw, 64), 64);
      entry.name = decode_utf16le_text(raw.substr(0, name_bytes));
      entry.type = static_cast<uint8_t>(raw[66]);
      entry.left = le32(raw, 68);
      entry.right = le32(raw, 72);
      entry.child = le32(raw, 76);
      entry.start = le32(raw, 116);
      entry.size = major == 3 ? le32(raw, 120) : (uint64_t{le32(raw, 124)} << 32 | le32(raw, 120));
      file.entries_.push_back(std::move(entry));
    }
  }
  if (file.entries_.empty() || file.entries_[0].type != 5) {
    return std::unexpected("compound file directory is damaged");
  }

  if (const uint32_t mini_start = le32(bytes, 0x3C);
      mini_start != kEndOfChain && mini_start != kFree) {
    const auto mini = chain(mini_start);
    if (!mini) return std::unexpected("compound file allocation table is damaged");
    for (const uint32_t id : *mini) {
      const auto sector = sector_view(id);
      for (size_t i = 0; i + 4 <= sector->size(); i += 4)
        file.mini_fat_.push_back(le32(*sector, i));
    }
  }
  const DirEntry& root = file.entries_[0];
  if (root.start != kEndOfChain && root.size > 0) {
    auto mini_stream = file.read_chain(file.fat_, root.start, root.size, false, root.size);
    if (!mini_stream) return std::unexpected("compound file mini stream is damaged");
    file.mini_stream_ = std::move(*mini_stream);
  }
  return file;
}

std::optional<std::string> CompoundFile::read_chain(const std::vector<uint32_t>& table,
                                                    uint32_t start, uint64_t size, bool mini,
                                                    uint64_t max_bytes) const {
  const uint64_t unit = mini ? kMiniSector : sector_size_;
  const uint64_t available = mini ? mini_stream_.size() / kMiniSector
                                  : (bytes_.size() + sector_size_ - 1) / sector_size_ - 1;
  const uint64_t wanted = std::min(size, max_bytes);
  // A size beyond what the file can hold is damage, not a reason to reserve memory.
  if (size > available * unit) return std::nullopt;
  std::string out;
  out.reserve(static_cast<size_t>(std::min<uint64_t>(wanted, uint64_t{1} << 20)));
  uint32_t id = start;
  for (uint64_t steps = 0; out.size() < wanted; ++steps) {
    if (id == kEndOfChain || id >= available || id >= table.size() || steps > available) {
      return std::nullopt;
    }
    const std::string_view source = mini ? std::string_view(mini_stream_) : bytes_;
    const uint64_t at = mini ? uint64_t{id} * kMiniSector : (uint64_t{id} + 1) * sector_size_;
    if (at >= source.size()) return std::nullopt;
    const uint64_t take = std::min<uint64_t>({unit, wanted - out.size(), source.size() - at});
    out.append(source.substr(at, take));
    id = table[id];
  }
  return out;
}

std::optional<uint32_t> CompoundFile::find(std::string_view path) const {
  uint32_t current = 0;
  for (const std::string_view name : split_path(path)) {
    const DirEntry& parent = entries_[current];
    if (parent.type != 1 && parent.type != 5) return std::nullopt;
    std::unordered_set<uint32_t> seen;
    std::vector<uint32_t> stack = {parent.child};
    std::optional<uint32_t> found;
    while (!stack.empty() && !found) {
      const uint32_t id = stack.back();
      stack.pop_back();
      if (id == kNoStream || id >= entries_.size() || !seen.insert(id).second) continue;
      if (same_name(entries_[id].name, name) &&
          (entries_[id].type == 1 || entries_[id].type == 2)) {
        found = id;
      }
      stack.push_back(entries_[id].left);
      stack.push_back(entries_[id].right);
    }
    if (!found) return std::nullopt;
    current = *found;
  }
  return current;
}

std::optional<std::vector<CfbEntry>> CompoundFile::list(std::string_view storage_path,
                                                        size_t max_entries) const {
  const auto id = find(storage_path);
  if (!id || (entries_[*id].type != 1 && entries_[*id].type != 5)) return std::nullopt;
  std::vector<CfbEntry> out;
  std::unordered_set<uint32_t> seen;
  // In-order walk of the sibling tree, without recursion.
  std::vector<uint32_t> stack;
  uint32_t node = entries_[*id].child;
  const auto fresh = [&](uint32_t id) {
    return id != kNoStream && id < entries_.size() && !seen.contains(id);
  };
  while (fresh(node) || !stack.empty()) {
    while (fresh(node)) {
      seen.insert(node);
      stack.push_back(node);
      node = entries_[node].left;
    }
    if (stack.empty()) break;
    const uint32_t top = stack.back();
    stack.pop_back();
    const DirEntry& entry = entries_[top];
    if ((entry.type == 1 || entry.type == 2) && out.size() < max_entries) {
      out.push_back({entry.name, entry.type == 2});
    }
    node = entry.right;
  }
  return out;
}

std::optional<std::string> CompoundFile::read(std::string_view stream_path,
                                              uint64_t max_bytes) const {
  const auto id = find(stream_path);
  if (!id || entries_[*id].type != 2) return std::nullopt;
  const DirEntry& entry = entries_[*id];
  if (entry.size == 0) return std::string();
  if (entry.size < mini_cutoff_)
    return read_chain(mini_fat_, entry.start, entry.size, true, max_bytes);
  return read_chain(fat_, entry.start, entry.size, false, max_bytes);
}

bool CompoundFile::is_stream(std::string_view path) const {
  const auto id = find(path);
  return id && entries_[*id].type == 2;
}

bool CompoundFile::is_storage(std::string_view path) const {
  const auto id = find(path);
  return id && (entries_[*id].type == 1 || entries_[*id].type == 5);
}

// ---- Writing ----

std::optional<size_t> CompoundFileWriter::parent_of(std::string_view path,
                                                    std::string_view& name) const {
  const std::vector<std::string_view> parts = split_path(path);
  if (parts.empty()) return std::nullopt;
  name = parts.back();
  size_t current = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::optional<size_t> next;
    for (const size_t child : nodes_[current].children) {
      if (!nodes_[child].is_stream && same_name(nodes_[child].name, parts[i])) next = child;
    }
    if (!next) return std::nullopt;
    current = *next;
  }
  return current;
}

std::expected<size_t, std::string> CompoundFileWriter::add(std::string_view path, bool is_stream) {
  std::string_view name;
  const auto parent = parent_of(path, name);
  if (!parent) return std::unexpected("no storage for " + std::string(path));
  if (utf16_of(name).size() > kMaxNameUnits)
    return std::unexpected("name too long: " + std::string(name));
  for (const size_t child : nodes_[*parent].children) {
    if (same_name(nodes_[child].name, name))
      return std::unexpected("already exists: " + std::string(path));
  }
  nodes_.push_back(Node{std::string(name), is_stream, {}, {}});
  nodes_[*parent].children.push_back(nodes_.size() - 1);
  return nodes_.size() - 1;
}

std::expected<void, std::string> CompoundFileWriter::create_storage(std::string_view path) {
  auto added = add(path, false);
  if (!added) return std::unexpected(added.error());
  return {};
}

std::expected<void, std::string> CompoundFileWriter::create_stream(std::string_view path,
                                                                   std::string bytes) {
  if (bytes.size() > 0xFFFFFFFFu) return std::unexpected("stream too large: " + std::string(path));
  auto added = add(path, true);
  if (!added) return std::unexpected(added.error());
  nodes_[*added].data = std::move(bytes);
  return {};
}

std::expected<std::string, std::string> CompoundFileWriter::finish() const {
  constexpr uint32_t kSector = 512;
  constexpr uint32_t kPerSector = kSector / 4;
  const size_t count = nodes_.size();

  // Sibling trees: each storage's children sorted by the directory order, as a balanced tree.
  std::vector<uint32_t> left(count, kNoStream), right(count, kNoStream), child(count, kNoStream);
  std::vector<std::u16string> names(count);
  for (size_t i = 0; i < count; ++i) names[i] = utf16_of(nodes_[i].name);
  for (size_t i = 0; i < count; ++i) {
    std::vector<size_t> kids = nodes_[i].children;
    std::sort(kids.begin(), kids.end(),
              [&](size_t a, size_t b) { return name_less(names[a], names[b]); });
    struct Range {
      size_t lo, hi;  // [lo, hi)
      uint32_t* link;
    };
    std::vector<Range> stack = {{0, kids.size(), &child[i]}};
    while (!stack.empty()) {
      const Range r = stack.back();
      stack.pop_back();
      if (r.lo >= r.hi) continue;
      const size_t mid = r.lo + (r.hi - r.lo) / 2;
      const size_t node = kids[mid];
      *r.link = static_cast<uint32_t>(node);
      stack.push_back({r.lo, mid, &left[node]});
      stack.push_back({mid + 1, r.hi, &right[node]});
    }
  }

  // Data placement: small streams in the mini stream, the others in whole sectors.
  std::string mini_stream;
  std::vector<uint32_t> mini_fat;
  std::vector<uint32_t> start(count, kEndOfChain);
  std::vector<std::pair<size_t, uint32_t>> big;  // node, first sector (relative)
  uint32_t data_sectors = 0;
  for (size_t i = 1; i < count; ++i) {
    const Node& node = nodes_[i];
    if (!node.is_stream || node.data.empty()) continue;
    if (node.data.size() < kMiniCutoff) {
      const uint32_t first = static_cast<uint32_t>(mini_fat.size());
      const uint32_t n = static_cast<uint32_t>((node.data.size() + kMiniSector - 1) / kMiniSector);
      for (uint32_t k = 0; k < n; ++k) mini_fat.push_back(k + 1 < n ? first + k + 1 : kEndOfChain);
      start[i] = first;
      mini_stream += node.data;
      mini_stream.resize(static_cast<size_t>(mini_fat.size()) * kMiniSector, '\0');
    } else {
      big.emplace_back(i, data_sectors);
      data_sectors += static_cast<uint32_t>((node.data.size() + kSector - 1) / kSector);
    }
  }
  const uint32_t mini_stream_sectors =
      static_cast<uint32_t>((mini_stream.size() + kSector - 1) / kSector);
  const uint32_t dir_sectors = static_cast<uint32_t>((count + 3) / 4);
  const uint32_t mini_fat_sectors =
      static_cast<uint32_t>((mini_fat.size() + kPerSector - 1) / kPerSector);
  const uint64_t fixed =
      uint64_t{data_sectors} + mini_stream_sectors + dir_sectors + mini_fat_sectors;
  uint64_t fat_sectors = 1, difat_sectors = 0;
  while (true) {
    const uint64_t difat =
        fat_sectors > 109 ? (fat_sectors - 109 + kPerSector - 2) / (kPerSector - 1) : 0;
    const uint64_t needed = (fixed + fat_sectors + difat + kPerSector - 1) / kPerSector;
    if (needed <= fat_sectors) {
      difat_sectors = difat;
      break;
    }
    fat_sectors = needed;
  }
  const uint64_t total = fixed + fat_sectors + difat_sectors;
  if (total >= kFatSector - 1) return std::unexpected("compound file too large");

  // Sector order: stream data, mini stream, directory, mini FAT, FAT, DIFAT.
  const uint32_t mini_stream_first = data_sectors;
  const uint32_t dir_first = mini_stream_first + mini_stream_sectors;
  const uint32_t mini_fat_first = dir_first + dir_sectors;
  const uint32_t fat_first = mini_fat_first + mini_fat_sectors;
  const uint32_t difat_first = fat_first + static_cast<uint32_t>(fat_sectors);
  std::vector<uint32_t> fat(static_cast<size_t>(fat_sectors) * kPerSector, kFree);
  const auto link_run = [&fat](uint32_t first, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) fat[first + k] = k + 1 < n ? first + k + 1 : kEndOfChain;
  };
  for (const auto& [node, first] : big) {
    start[node] = first;
    link_run(first, static_cast<uint32_t>((nodes_[node].data.size() + kSector - 1) / kSector));
  }
  link_run(mini_stream_first, mini_stream_sectors);
  link_run(dir_first, dir_sectors);
  link_run(mini_fat_first, mini_fat_sectors);
  for (uint32_t k = 0; k < fat_sectors; ++k) fat[fat_first + k] = kFatSector;
  for (uint32_t k = 0; k < difat_sectors; ++k) fat[difat_first + k] = kDifatSector;

  std::string out(static_cast<size_t>((total + 1) * kSector), '\0');
  // Header.
  std::memcpy(out.data(), kSignature, 8);
  store_le16(out, 0x18, 0x003E);
  store_le16(out, 0x1A, 3);
  store_le16(out, 0x1C, 0xFFFE);
  store_le16(out, 0x1E, 9);
  store_le16(out, 0x20, 6);
  store_le32(out, 0x2C, static_cast<uint32_t>(fat_sectors));
  store_le32(out, 0x30, dir_first);
  store_le32(out, 0x38, kMiniCutoff);
  store_le32(out, 0x3C, mini_fat_sectors > 0 ? mini_fat_first : kEndOfChain);
  store_le32(out, 0x40, mini_fat_sectors);
  store_le32(out, 0x44, difat_sectors > 0 ? difat_first : kEndOfChain);
  store_le32(out, 0x48, static_cast<uint32_t>(difat_sectors));
  for (uint32_t k = 0; k < 109; ++k) {
    store_le32(out, 0x4C + 4 * k, k < fat_sectors ? fat_first + k : kFree);
  }
  const auto sector_at = [](uint32_t id) { return (size_t{id} + 1) * kSector; };
  for (const auto& [node, first] : big) {
    std::memcpy(out.data() + sector_at(first), nodes_[node].data.data(), nodes_[node].data.size());
  }
  if (!mini_stream.empty()) {
    std::memcpy(out.data() + sector_at(mini_stream_first), mini_stream.data(), mini_stream.size());
  }
  // Directory entries; unused slots of the last sector are empty entries.
  for (size_t i = 0; i < dir_sectors * 4; ++i) {
    const size_t at = sector_at(dir_first) + i * 128;
    if (i >= count) {
      store_le32(out, at + 68, kNoStream);
      store_le32(out, at + 72, kNoStream);
      store_le32(out, at + 76, kNoStream);
      continue;
    }
    const Node& node = nodes_[i];
    for (size_t k = 0; k < names[i].size(); ++k)
      store_le16(out, at + 2 * k, static_cast<uint16_t>(names[i][k]));
    store_le16(out, at + 64, static_cast<uint16_t>((names[i].size() + 1) * 2));
    out[at + 66] = static_cast<char>(i == 0 ? 5 : node.is_stream ? 2 : 1);
    out[at + 67] = 1;  // black
    store_le32(out, at + 68, left[i]);
    store_le32(out, at + 72, right[i]);
    store_le32(out, at + 76, child[i]);
    if (i == 0) {
      store_le32(out, at + 116, mini_stream.empty() ? kEndOfChain : mini_stream_first);
      store_le32(out, at + 120, static_cast<uint32_t>(mini_stream.size()));
    } else if (node.is_stream) {
      store_le32(out, at + 116, start[i]);
      store_le32(out, at + 120, static_cast<uint32_t>(node.data.size()));
    }
  }
  for (size_t k = 0; k < mini_fat.size(); ++k)
    store_le32(out, sector_at(mini_fat_first) + 4 * k, mini_fat[k]);
  for (size_t k = mini_fat.size(); k < size_t{mini_fat_sectors} * kPerSector; ++k) {
    store_le32(out, sector_at(mini_fat_first) + 4 * k, kFree);
  }
  for (size_t k = 0; k < fat.size(); ++k) {
    store_le32(out,
               sector_at(fat_first + static_cast<uint32_t>(k / kPerSector)) + 4 * (k % kPerSector),
               fat[k]);
  }
  for (uint32_t d = 0; d < difat_sectors; ++d) {
    const size_t at = sector_at(difat_first + d);
    for (uint32_t k = 0; k < kPerSector - 1; ++k) {
      const uint64_t index = 109 + uint64_t{d} * (kPerSector - 1) + k;
      store_le32(out, at + 4 * k,
                 index < fat_sectors ? fat_first + static_cast<uint32_t>(index) : kFree);
    }
    store_le32(out, at + 4 * (kPerSector - 1),
               d + 1 < difat_sectors ? difat_first + d + 1 : kEndOfChain);
  }
  return out;
}

}  // namespace qm::formats

#pragma once

// CSS font-family lists resolved to faces of the catalogue, following CSS font matching:
// style first, then weight (for 400 to 500 the weights up to 500, then lighter, then
// heavier; lighter requests prefer lighter faces, heavier requests heavier ones).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/font_catalog.h"

namespace qm::render {

// The face for a CSS font-family list (comma-separated, quoted or not), a CSS weight (0 means
// 400) and an italic flag. Family names may carry style words ("Arial Black", "Segoe UI
// Semibold") and common platform names map to the catalogue's families ("Calibri" to
// Carlito). Face 0 (Inter) when nothing resolves.
uint16_t resolve_font(const FontCatalog& catalog, std::string_view families, uint16_t weight,
                      bool italic);

// The names of a family list, normalised (words joined by single spaces, full lower case,
// at most 128 characters). Reads at most 8192 characters and keeps at most 64 names; CSS
// escapes and quotes are honoured.
std::vector<std::string> parse_font_families(std::string_view text);

// Equal after normalising both as `parse_font_families` does.
bool family_names_equal(std::string_view a, std::string_view b);

struct FamilyMatch {
  std::string_view family;  // a catalogue family
  bool weight_given = false;
  uint16_t weight = 400;
  bool italic = false;

  friend bool operator==(const FamilyMatch&, const FamilyMatch&) = default;
};

// A normalised family name matched to a catalogue family, directly, through the alias table,
// or after stripping trailing style words ("bold", "extra bold", "italic", …).
std::optional<FamilyMatch> resolve_family_name(std::string_view name);

// The best face of one family (every ordinary face when none is given) for a weight and an
// italic flag; nothing when the family has no face.
std::optional<uint16_t> find_face(const FontCatalog& catalog,
                                  std::optional<std::string_view> family, uint16_t weight,
                                  bool italic);

// The distinct families of the catalogue in face order: Inter, Liberation Sans, Liberation
// Serif, Liberation Mono, Carlito.
std::span<const std::string_view> catalog_families();

}  // namespace qm::render

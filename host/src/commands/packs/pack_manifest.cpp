/*
 * Turns a pack.json document into a PackManifest and back, and lists its assets. The read side
 * passes one Reader through a tree of read_* functions. Each function wraps its object in a Record
 * that hands out members as required, optional or defaulted. The first failure is stored with a
 * dotted path, and every later read becomes a no-op that returns a default, so the two public
 * entry points discard the partly filled manifest. The write side builds ordered_json in a fixed
 * key order, and manifest_assets flattens version 1 or version 2 asset lists into AssetSlot views.
 */
#include "commands/packs/pack_manifest.hpp"

#include <limits>
#include <utility>

#include "commands/packs/json_position.hpp"
#include "lib/strict_json.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

using json = nlohmann::json;

// Renders a value for an error message. Scalars show their dumped text, so `5` gives "integer
// `5`". Strings pass through clip_for_message and are re-quoted as JSON. Arrays and objects are
// named only by kind, so a large subtree never lands in the message.
std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case json::value_t::string: return "string " + json(clip_for_message(value.get_ref<const std::string&>())).dump();
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

// Keeps the first failure and where it happened ("sfx[2].name"); later reads are skipped.
class Reader {
 public:
  // Failure is tracked only by whether a message is stored, so where_ may legitimately be empty
  // for a failure at the root.
  bool failed() const { return message_.has_value(); }
  // With the document's text at hand, the failure also names its line and column.
  CommandError error(std::optional<std::string_view> text = std::nullopt) const {
    // A root failure has an empty path and gets no suffix; otherwise "missing field `id`" with
    // where_ "sfx[2]" becomes "missing field `id` in sfx[2]".
    std::string detail = where_.empty() ? *message_ : *message_ + " in " + where_;
    if (text) {
      // The stored path is looked up in the raw text; when it cannot be located, the message keeps
      // only the path.
      if (auto position = locate_json_value(*text, where_)) {
        detail += " at line " + std::to_string(position->line) + " column " + std::to_string(position->column);
      }
    }
    return CommandError::json(std::move(detail));
  }

  void fail(const std::string& message, const std::string& where) {
    // Only the first failure is kept, so later, knock-on failures cannot replace the cause
    // reported to the user.
    if (failed()) return;
    message_ = message;
    where_ = where;
  }
  // Produces messages such as "invalid type: null, expected a string".
  void wrong_type(const json& value, const std::string& expected, const std::string& where) {
    fail("invalid type: " + describe(value) + ", expected " + expected, where);
  }

 private:
  std::optional<std::string> message_;
  std::string where_;
};

// The manifest root uses an empty path, so its members are bare keys: ("", "id") gives "id", and
// ("sfx[2]", "name") gives "sfx[2].name".
std::string member_path(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}
// ("sfx", 2) gives "sfx[2]".
std::string index_path(const std::string& where, std::size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

// One record being read: checks it is an object, then hands out its members by key.
class Record {
 public:
  // A non-object is reported here at construction. Since ok() then reads false, every member
  // lookup below returns nullptr and the record's fields keep their struct defaults.
  Record(Reader& reader, const json& value, const char* type_name, std::string where)
      : reader_(reader), value_(value), where_(std::move(where)) {
    if (!value.is_object()) reader_.wrong_type(value, std::string("struct ") + type_name, where_);
  }

  // ok() reflects the shared Reader, so a failure anywhere earlier in the document also stops this
  // record's lookups.
  bool ok() const { return !reader_.failed(); }
  Reader& reader() { return reader_; }
  std::string path(std::string_view key) const { return member_path(where_, key); }

  // A member that must be there; null counts as a value (and then has the wrong type).
  const json* required(std::string_view key) {
    if (!ok()) return nullptr;
    const json* member = find_member(value_, key);
    // A missing member is reported at the record's own path, not the member's, e.g. "missing field
    // `file` in sfx[0]".
    if (!member) reader_.fail("missing field `" + std::string(key) + "`", where_);
    return member;
  }
  // A member that may be left out; null means left out.
  const json* optional(std::string_view key) {
    if (!ok()) return nullptr;
    const json* member = find_member(value_, key);
    return member && !member->is_null() ? member : nullptr;
  }
  // A member with a default: left out means the default, null is a wrong type.
  const json* defaulted(std::string_view key) {
    if (!ok()) return nullptr;
    // A present null is returned as is, so the caller's read_* reports it as a wrong type. Absence
    // returns nullptr and leaves the struct default in place.
    return find_member(value_, key);
  }
  const json& value() const { return value_; }

 private:
  Reader& reader_;
  const json& value_;
  std::string where_;
};

std::string read_string(Reader& reader, const json* value, const std::string& where) {
  // A nullptr value means either absent or an earlier failure; both give an empty string and
  // record nothing new.
  if (!value || reader.failed()) return {};
  if (!value->is_string()) {
    reader.wrong_type(*value, "a string", where);
    return {};
  }
  return value->get<std::string>();
}

std::uint8_t read_u8(Reader& reader, const json* value, const std::string& where) {
  if (!value || reader.failed()) return 0;
  // Non-negative integers are held as unsigned, so 300 reaches the range check and falls through
  // to "invalid value: integer `300`, expected u8". Negative integers skip both branches and get
  // the same invalid-value message. Floats, strings and other types are wrong types.
  if (value->is_number_unsigned()) {
    auto number = value->get<std::uint64_t>();
    if (number <= 255) return static_cast<std::uint8_t>(number);
  } else if (!value->is_number_integer()) {
    reader.wrong_type(*value, "u8", where);
    return 0;
  }
  reader.fail("invalid value: " + describe(*value) + ", expected u8", where);
  return 0;
}

std::int64_t read_i64(Reader& reader, const json* value, const std::string& where) {
  if (!value || reader.failed()) return 0;
  if (value->is_number_unsigned()) {
    auto number = value->get<std::uint64_t>();
    // Only unsigned values above the i64 maximum are refused as out of range; negative values are
    // stored as signed integers and return through the next check unchanged.
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(number);
    }
    reader.fail("invalid value: " + describe(*value) + ", expected i64", where);
    return 0;
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  reader.wrong_type(*value, "i64", where);
  return 0;
}

double read_f64(Reader& reader, const json* value, const std::string& where) {
  if (!value || reader.failed()) return 0;
  // Integers are accepted too and converted by get<double>, so 90 reads as 90.0.
  if (!value->is_number()) {
    reader.wrong_type(*value, "f64", where);
    return 0;
  }
  return value->get<double>();
}

template <typename T, typename ReadOne>
std::vector<T> read_list(Reader& reader, const json* value, const std::string& where, ReadOne read_one) {
  std::vector<T> items;
  if (!value || reader.failed()) return items;
  if (!value->is_array()) {
    reader.wrong_type(*value, "a sequence", where);
    return items;
  }
  items.reserve(value->size());
  // The loop stops at the first failed element and leaves a partial vector, which callers discard
  // along with the failure. Each element's path is where plus its index, e.g. "templates[1]".
  for (std::size_t i = 0; i < value->size() && !reader.failed(); ++i) {
    items.push_back(read_one(reader, (*value)[i], index_path(where, i)));
  }
  return items;
}

LocalizedText read_localized(Reader& reader, const json& value, const std::string& where) {
  Record record(reader, value, "LocalizedText", where);
  LocalizedText text;
  // ja is required; en and zh treat null like absence and leave the optionals empty.
  text.ja = read_string(reader, record.required("ja"), record.path("ja"));
  if (const json* en = record.optional("en")) text.en = read_string(reader, en, record.path("en"));
  if (const json* zh = record.optional("zh")) text.zh = read_string(reader, zh, record.path("zh"));
  return text;
}

// One id or a list of ids; "categoryId" stands in for "categoryIds".
std::vector<std::string> read_category_ids(Record& record) {
  // Both names are looked up with defaulted, so a null under either one counts as present. It then
  // blocks the other name and matches neither a string nor an array.
  const json* ids = record.defaulted("categoryIds");
  const json* alias = record.defaulted("categoryId");
  if (ids && alias) {
    // Having both keys is reported as a duplicate of categoryIds, even though each key appears
    // only once.
    record.reader().fail("duplicate field `categoryIds`", record.path("categoryIds"));
    return {};
  }
  const json* value = ids ? ids : alias;
  if (!value || !record.ok()) return {};
  // A single string becomes a one-element list: "categoryId": "a" gives {"a"}.
  if (value->is_string()) return {value->get<std::string>()};
  std::vector<std::string> list;
  if (value->is_array()) {
    for (const auto& item : *value) {
      if (!item.is_string()) break;
      list.push_back(item.get<std::string>());
    }
    // The loop breaks at the first non-string, so a size mismatch means a bad element. ["a", 1]
    // fills one of two slots and fails as a whole, with the list's path rather than the element's.
    if (list.size() == value->size()) return list;
  }
  record.reader().fail("data did not match any variant of untagged enum OneOrMany", record.path("categoryIds"));
  return {};
}

SfxAsset read_asset(Reader& reader, const json& value, const std::string& where) {
  Record record(reader, value, "SfxAsset", where);
  SfxAsset asset;
  asset.id = read_string(reader, record.required("id"), record.path("id"));
  asset.file = read_string(reader, record.required("file"), record.path("file"));
  if (const json* horizontal = record.optional("fileHorizontal")) {
    asset.file_horizontal = read_string(reader, horizontal, record.path("fileHorizontal"));
  }
  // An absent sortOrder keeps the struct default 0 and an absent category keeps "sfx"; a null in
  // either is a wrong type.
  if (const json* order = record.defaulted("sortOrder"))
    asset.sort_order = read_i64(reader, order, record.path("sortOrder"));
  if (const json* category = record.defaulted("category")) {
    asset.category = read_string(reader, category, record.path("category"));
  }
  asset.category_ids = read_category_ids(record);
  // name is read after the category ids, so an error in categoryIds is reported before a missing
  // name.
  if (const json* name = record.required("name")) asset.name = read_localized(reader, *name, record.path("name"));
  return asset;
}

std::vector<SfxAsset> read_assets(Reader& reader, const json* value, const std::string& where) {
  return read_list<SfxAsset>(reader, value, where, read_asset);
}

AssetGroups read_groups(Reader& reader, const json& value, const std::string& where) {
  Record record(reader, value, "AssetGroups", where);
  AssetGroups groups;
  // Each group is defaulted: absent gives an empty list, and null fails with "expected a
  // sequence".
  groups.written = read_assets(reader, record.defaulted("written"), record.path("written"));
  groups.effects = read_assets(reader, record.defaulted("effects"), record.path("effects"));
  groups.bubbles = read_assets(reader, record.defaulted("bubbles"), record.path("bubbles"));
  return groups;
}

PackCategory read_category(Reader& reader, const json& value, const std::string& where) {
  Record record(reader, value, "PackCategory", where);
  PackCategory category;
  category.id = read_string(reader, record.required("id"), record.path("id"));
  category.group = read_string(reader, record.required("group"), record.path("group"));
  if (const json* order = record.defaulted("sortOrder")) {
    category.sort_order = read_i64(reader, order, record.path("sortOrder"));
  }
  if (const json* name = record.required("name")) category.name = read_localized(reader, *name, record.path("name"));
  return category;
}

ColorPreset read_color_preset(Reader& reader, const json& value, const std::string& where) {
  Record record(reader, value, "ColorPreset", where);
  ColorPreset preset;
  preset.id = read_string(reader, record.required("id"), record.path("id"));
  preset.fill = read_string(reader, record.required("fill"), record.path("fill"));
  preset.stroke = read_string(reader, record.required("stroke"), record.path("stroke"));
  if (const json* order = record.defaulted("sortOrder"))
    preset.sort_order = read_i64(reader, order, record.path("sortOrder"));
  if (const json* name = record.optional("name")) preset.name = read_localized(reader, *name, record.path("name"));
  return preset;
}

std::array<double, 2> read_point(Reader& reader, const json& value, const std::string& where) {
  // A point must be exactly two numbers. [1, 2, 3] fails as "invalid length 3, expected an array
  // of length 2", and a failed point is {0, 0}.
  if (!value.is_array()) {
    reader.wrong_type(value, "an array of length 2", where);
    return {};
  }
  if (value.size() != 2) {
    reader.fail("invalid length " + std::to_string(value.size()) + ", expected an array of length 2", where);
    return {};
  }
  return {read_f64(reader, &value[0], index_path(where, 0)), read_f64(reader, &value[1], index_path(where, 1))};
}

PackTemplatePanel read_panel(Reader& reader, const json& value, const std::string& where) {
  Record record(reader, value, "PackTemplatePanel", where);
  PackTemplatePanel panel;
  panel.id = read_string(reader, record.required("id"), record.path("id"));
  // points must be present but may be an empty list.
  panel.points = read_list<std::array<double, 2>>(reader, record.required("points"), record.path("points"), read_point);
  return panel;
}

PackTemplate read_template(Reader& reader, const json& value, const std::string& where) {
  Record record(reader, value, "PackTemplate", where);
  PackTemplate tmpl;
  tmpl.id = read_string(reader, record.required("id"), record.path("id"));
  if (const json* name = record.required("name")) tmpl.name = read_localized(reader, *name, record.path("name"));
  tmpl.width = read_f64(reader, record.required("width"), record.path("width"));
  tmpl.height = read_f64(reader, record.required("height"), record.path("height"));
  tmpl.panels = read_list<PackTemplatePanel>(reader, record.required("panels"), record.path("panels"), read_panel);
  if (const json* order = record.defaulted("sortOrder"))
    tmpl.sort_order = read_i64(reader, order, record.path("sortOrder"));
  if (const json* preset = record.optional("printPreset")) {
    tmpl.print_preset = read_string(reader, preset, record.path("printPreset"));
  }
  return tmpl;
}

}  // namespace

namespace {

PackManifest read_manifest(Reader& reader, const json& value) {
  // The root record has an empty path, so top-level members are named by their bare keys below
  // rather than through record.path.
  Record record(reader, value, "PackManifest", "");
  PackManifest manifest;
  // manifestVersion must fit 0..255. Its value does not decide which of sfx and assets is read:
  // both are read when present, and manifest_assets later picks one by version.
  manifest.manifest_version = read_u8(reader, record.required("manifestVersion"), "manifestVersion");
  manifest.id = read_string(reader, record.required("id"), "id");
  manifest.version = read_string(reader, record.required("version"), "version");
  manifest.author = read_string(reader, record.required("author"), "author");
  if (const json* name = record.required("name")) manifest.name = read_localized(reader, *name, "name");
  if (const json* description = record.optional("description")) {
    manifest.description = read_localized(reader, *description, "description");
  }
  if (const json* sfx = record.optional("sfx")) manifest.sfx = read_assets(reader, sfx, "sfx");
  if (const json* assets = record.optional("assets")) manifest.assets = read_groups(reader, *assets, "assets");
  // These three lists default to empty when absent, while a null is a wrong type.
  manifest.categories = read_list<PackCategory>(reader, record.defaulted("categories"), "categories", read_category);
  manifest.color_presets =
      read_list<ColorPreset>(reader, record.defaulted("colorPresets"), "colorPresets", read_color_preset);
  manifest.templates = read_list<PackTemplate>(reader, record.defaulted("templates"), "templates", read_template);
  return manifest;
}

}  // namespace

Result<PackManifest> read_pack_manifest(const json& value) {
  Reader reader;
  PackManifest manifest = read_manifest(reader, value);
  // Without the source text, the error carries the path but no line and column.
  if (reader.failed()) return reader.error();
  return manifest;
}

Result<PackManifest> parse_pack_manifest(std::string_view text) {
  // Syntax errors and refusals from parse_strict_json are returned unchanged, before any field is
  // read.
  auto parsed = parse_strict_json(text);
  if (!parsed) return parsed.error();
  Reader reader;
  PackManifest manifest = read_manifest(reader, *parsed);
  // Passing the text lets the error add the line and column of the failing value.
  if (reader.failed()) return reader.error(text);
  return manifest;
}

namespace {

using ordered = nlohmann::ordered_json;

// Absent translations are left out rather than written as null; reading treats both the same.
ordered localized_json(const LocalizedText& text) {
  ordered out = ordered::object();
  out["ja"] = text.ja;
  if (text.en) out["en"] = *text.en;
  if (text.zh) out["zh"] = *text.zh;
  return out;
}

ordered asset_json(const SfxAsset& asset) {
  ordered out = ordered::object();
  out["id"] = asset.id;
  out["file"] = asset.file;
  if (asset.file_horizontal) out["fileHorizontal"] = *asset.file_horizontal;
  // sortOrder and category are always written, so read defaults (0, "sfx") become explicit in the
  // output.
  out["sortOrder"] = asset.sort_order;
  out["category"] = asset.category;
  // Ids are always written under categoryIds, even when read through categoryId. An empty list is
  // left out, and absence reads back as empty, so the round trip keeps the value.
  if (!asset.category_ids.empty()) out["categoryIds"] = asset.category_ids;
  out["name"] = localized_json(asset.name);
  return out;
}

ordered assets_json(const std::vector<SfxAsset>& assets) {
  ordered out = ordered::array();
  for (const auto& asset : assets) out.push_back(asset_json(asset));
  return out;
}

}  // namespace

// Optional top-level sections are written only when set. categories, colorPresets and templates
// are always written, as empty arrays when there are none, and inside assets all three groups are
// always written.
nlohmann::ordered_json manifest_to_json(const PackManifest& manifest) {
  ordered out = ordered::object();
  out["manifestVersion"] = manifest.manifest_version;
  out["id"] = manifest.id;
  out["version"] = manifest.version;
  out["author"] = manifest.author;
  out["name"] = localized_json(manifest.name);
  if (manifest.description) out["description"] = localized_json(*manifest.description);
  if (manifest.sfx) out["sfx"] = assets_json(*manifest.sfx);
  if (manifest.assets) {
    ordered groups = ordered::object();
    groups["written"] = assets_json(manifest.assets->written);
    groups["effects"] = assets_json(manifest.assets->effects);
    groups["bubbles"] = assets_json(manifest.assets->bubbles);
    out["assets"] = std::move(groups);
  }
  ordered categories = ordered::array();
  for (const auto& category : manifest.categories) {
    ordered entry = ordered::object();
    entry["id"] = category.id;
    entry["group"] = category.group;
    entry["sortOrder"] = category.sort_order;
    entry["name"] = localized_json(category.name);
    categories.push_back(std::move(entry));
  }
  out["categories"] = std::move(categories);
  ordered presets = ordered::array();
  for (const auto& preset : manifest.color_presets) {
    ordered entry = ordered::object();
    entry["id"] = preset.id;
    entry["fill"] = preset.fill;
    entry["stroke"] = preset.stroke;
    entry["sortOrder"] = preset.sort_order;
    if (preset.name) entry["name"] = localized_json(*preset.name);
    presets.push_back(std::move(entry));
  }
  out["colorPresets"] = std::move(presets);
  ordered templates = ordered::array();
  for (const auto& tmpl : manifest.templates) {
    ordered entry = ordered::object();
    entry["id"] = tmpl.id;
    entry["name"] = localized_json(tmpl.name);
    entry["width"] = tmpl.width;
    entry["height"] = tmpl.height;
    ordered panels = ordered::array();
    for (const auto& panel : tmpl.panels) {
      ordered points = ordered::array();
      // Each point becomes a two-element array [x, y].
      for (const auto& point : panel.points) points.push_back(ordered::array({point[0], point[1]}));
      panels.push_back(ordered{{"id", panel.id}, {"points", std::move(points)}});
    }
    entry["panels"] = std::move(panels);
    entry["sortOrder"] = tmpl.sort_order;
    if (tmpl.print_preset) entry["printPreset"] = *tmpl.print_preset;
    templates.push_back(std::move(entry));
  }
  out["templates"] = std::move(templates);
  return out;
}

std::string encode_manifest_list(const std::vector<PackManifest>& manifests) {
  ordered list = ordered::array();
  for (const auto& manifest : manifests) list.push_back(manifest_to_json(manifest));
  // An indent of -1 gives compact output; the replace handler substitutes U+FFFD for invalid UTF-8
  // instead of letting dump throw.
  return list.dump(-1, ' ', false, ordered::error_handler_t::replace);
}

std::vector<AssetSlot> manifest_assets(const PackManifest& manifest) {
  std::vector<AssetSlot> slots;
  // Only version 2 reads the grouped assets. Every other version, including 0, uses sfx, and a
  // manifest with neither yields no slots.
  if (manifest.manifest_version == 2) {
    if (!manifest.assets) return slots;
    // Slots hold references into the manifest and views of string literals or of asset.category,
    // so the returned vector is usable only while the manifest lives unchanged.
    for (const auto& asset : manifest.assets->written) slots.push_back({asset, "sfx", "written"});
    for (const auto& asset : manifest.assets->effects) slots.push_back({asset, "effect", "effect"});
    for (const auto& asset : manifest.assets->bubbles) slots.push_back({asset, "bubble", "bubble"});
  } else if (manifest.sfx) {
    // Here each asset's kind comes from its own category field, "sfx" unless the file set another,
    // and the group is empty.
    for (const auto& asset : *manifest.sfx) slots.push_back({asset, asset.category, ""});
  }
  return slots;
}

}  // namespace brindlework

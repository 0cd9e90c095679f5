/*
 * Gives access to one record: its keys, shape, values, coordinates and the value nearest a place.
 * The constructor splits the octets into sections and works out the grid size once, and the other
 * methods start from that kept result. Values and coordinates are computed anew at each call,
 * after a check of the grid size against a limit. Missing points leave here as NaN, though the
 * decoders mark them with missing_value.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "api/error_of_failure.h"
#include "api/record_impl.h"
#include "decode/grid/grid_limit.h"
#include "decode/numbers/missing_value.h"
#include "driver/record_steps.h"
#include "geometry/grid_area.h"
#include "geometry/grid_geometry.h"
#include "geometry/nearest_point.h"
#include "grib/fields/gds_fields.h"
#include "identity/record_identity.h"
#include "identity/record_keys.h"
#include "inventory/json_listing.h"

namespace dovix {

namespace {

// What a function writes to a stream, as a string.
template <class Write>
std::string captured(Write&& write) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&text, &size);
  if (!stream) throw std::bad_alloc();
  write(stream);
  // open_memstream sets the final `text` and `size` when the stream is closed, so the string is
  // made only after this. The buffer comes from malloc and is released with free.
  const bool failed = std::fclose(stream) != 0;
  std::string result(text ? text : "", size);
  std::free(text);
  if (failed) throw std::bad_alloc();
  return result;
}

void check_size(const GridSize& grid, std::int64_t number) {
  // A grid of exactly max_grid_points passes. The callers run this before they make room for
  // values or coordinates; keys(), json() and shape() do not use it.
  if (grid.nxny > max_grid_points) fail(Failure::grid_too_large, number, grid.nxny);
}

}  // namespace

Record::Impl::Impl(const RecordEntry& record, std::vector<unsigned char> held,
                   std::int64_t octets_read)
    : entry(record), octets(std::move(held)), available(octets_read) {
  // The order matters: the sections are split from the stored octets, the coded values need the
  // sections, and the grid needs both. The octets must stay in place afterwards, as the sections
  // refer to them.
  sections = split_record(octets.data(), entry.length, available);
  coded = coded_values(sections);
  // The lambda sets `grid` as well as writing the report, so this one call fills two members.
  warnings = captured(
      [&](std::FILE* report) { grid = checked_grid_size(sections, coded, entry.number, report); });
}

const Record::Impl& record_impl(const Record& record) {
  return *record.impl_;
}

const RecordEntry& Record::entry() const {
  return impl_->entry;
}

std::span<const unsigned char> Record::octets() const {
  // Only the octets the input held are shown, without the slack: a record of 100 cut after 50
  // gives 50. The span is a view into the record's own storage.
  return {impl_->octets.data(), static_cast<std::size_t>(impl_->available)};
}

std::vector<KeyValue> Record::keys() const {
  return as_library_call([&] {
    RecordKeys keys;
    record_identity(impl_->sections, impl_->grid, impl_->entry.number, impl_->entry.offset, keys);
    std::vector<KeyValue> out;
    out.reserve(keys.keys().size());
    for (const Key& key : keys.keys()) {
      KeyValue k;
      k.name = key.name;
      switch (key.type) {
        case Key::Type::integer:
          k.type = KeyValue::Type::integer;
          k.integer = key.integer;
          break;
        case Key::Type::real:
          k.type = KeyValue::Type::real;
          k.real = key.real;
          break;
        case Key::Type::text:
          k.type = KeyValue::Type::text;
          k.text = key.text;
          break;
        case Key::Type::missing:
          // A missing key carries its name and type only; the number and text keep their defaults.
          k.type = KeyValue::Type::missing;
          break;
      }
      out.push_back(std::move(k));
    }
    return out;
  });
}

std::string Record::json() const {
  return as_library_call([&] {
    RecordKeys keys;
    // The same call fills the keys for keys(), so both give the same content.
    record_identity(impl_->sections, impl_->grid, impl_->entry.number, impl_->entry.offset, keys);
    std::string line;
    append_json_object(line, keys);
    return line;
  });
}

std::string Record::warnings() const {
  return impl_->warnings;
}

std::span<const unsigned char> Record::grid_description() const {
  const RecordSections& s = impl_->sections;
  if (!s.gds) return {};
  return {s.gds, static_cast<std::size_t>(s.gds_length)};
}

GridShape Record::shape() const {
  const GridSize& grid = impl_->grid;
  GridShape shape;
  shape.points = grid.nxny;
  const unsigned char* gds = impl_->sections.gds;
  // Rows of the GDS's Ni and Nj where they hold every point (not spherical harmonics,
  // whose Ni and Nj are the truncation).
  if (gds && !grid.quasi_regular && gds_grid_type(gds) != grid_spherical_harmonics && grid.nx > 0 &&
      grid.ny > 0 && grid.nx * grid.ny == grid.nxny) {
    shape.ni = grid.nx;
    shape.nj = grid.ny;
    shape.column_major = (gds_scanning_mode(gds) & 0x20) != 0;
  }
  return shape;
}

namespace {

// The record's values into `values` (resized to them), missing points as the decoders give
// them (missing_value).
void unpack_into(const Record::Impl& r, std::vector<float>& values) {
  // The limit comes first, so an oversized grid fails before any unpacking.
  check_size(r.grid, r.entry.number);
  const DecodeOutcome decoded = unpack_record(r.sections, r.grid, r.entry.number, values);
  if (!decoded.ok()) fail(Failure::values_not_decoded, r.entry.number, decoded.problem);
}

// `count` values from `from` into `to`, missing points made NaN: one pass.
void copy_with_nan(const float* from, std::size_t count, float* to) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each element is read before it is written, so `from` and `to` may be the same array, as
  // values() without arguments has it.
  for (std::size_t i = 0; i < count; ++i) to[i] = from[i] == missing_value ? nan : from[i];
}

}  // namespace

void Record::values(std::span<float> out) const {
  as_library_call([&] {
    const Impl& r = *impl_;
    // The room must match exactly, as the copy below is bounded by the unpacked values and not by
    // `out`.
    if (static_cast<std::int64_t>(out.size()) != r.grid.nxny) {
      throw Error(ErrorKind::bad_argument, 8,
                  "record " + std::to_string(r.entry.number) + ": room for " +
                      std::to_string(out.size()) + " values, not its " +
                      std::to_string(r.grid.nxny));
    }
    // Kept from call to call in each thread for its room.
    thread_local std::vector<float> values;
    unpack_into(r, values);
    copy_with_nan(values.data(), values.size(), out.data());
  });
}

std::vector<float> Record::values() const {
  return as_library_call([&] {
    std::vector<float> values;
    unpack_into(*impl_, values);
    copy_with_nan(values.data(), values.size(), values.data());
    values.resize(static_cast<std::size_t>(std::max<std::int64_t>(impl_->grid.nxny, 0)));
    return values;
  });
}

Coordinates Record::coordinates() const {
  return as_library_call([&] {
    const Impl& r = *impl_;
    check_size(r.grid, r.entry.number);
    const GridGeometry geometry =
        record_geometry(r.sections, r.grid, r.coded.count, r.entry.number);
    Coordinates c;
    c.latitudes.resize(static_cast<std::size_t>(geometry.points));
    c.longitudes.resize(static_cast<std::size_t>(geometry.points));
    point_coordinates(geometry, 0, geometry.points, c.latitudes.data(), c.longitudes.data());
    return c;
  });
}

PointValue Record::value_at(double latitude, double longitude) const {
  return as_library_call([&] {
    const Impl& r = *impl_;
    // Written as a negated range so that a NaN latitude fails too, since comparisons with NaN are
    // false. Longitude need only be finite: 725 passes this test.
    if (!(latitude >= -90 && latitude <= 90) || !std::isfinite(longitude)) {
      throw Error(ErrorKind::bad_argument, 8,
                  "a place at latitude " + std::to_string(latitude) + ", longitude " +
                      std::to_string(longitude) + " is not on the Earth");
    }
    check_size(r.grid, r.entry.number);
    const GridGeometry geometry =
        record_geometry(r.sections, r.grid, r.coded.count, r.entry.number);
    PointValue point;
    point.index = nearest_point(geometry, latitude, longitude);
    if (point.index < 0)
      fail(Failure::no_coordinates, r.entry.number, "a grid of no point on the Earth");
    point_coordinates(geometry, point.index, 1, &point.latitude, &point.longitude);
    // Outside the grid's area the nearest point's index and coordinates are still returned, but
    // its value is NaN and nothing is unpacked.
    if (!place_in_grid_area(geometry, latitude, longitude)) {
      point.outside = true;
      point.value = std::numeric_limits<float>::quiet_NaN();
      return point;
    }
    std::vector<float> room;
    const float value = unpack_point(r.sections, r.grid, r.entry.number, point.index, room);
    // The comparison must use the raw value, before NaN replaces it. A caller tells the two NaN
    // results apart by `missing` and `outside`.
    point.missing = value == missing_value;
    point.value = point.missing ? std::numeric_limits<float>::quiet_NaN() : value;
    return point;
  });
}

}  // namespace dovix

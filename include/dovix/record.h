#pragma once

// One GRIB edition 1 record of an archive: its place in the input, its keys, its values
// and where they lie. A Record holds its own octets; copies share them, and any number of
// threads may use one Record at once.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dovix {

struct RecordEntry {
  std::int64_t number = 0;  // 1 for the first record of the input
  std::int64_t offset = 0;  // of its "GRIB", from the first octet of the input
  std::int64_t length = 0;  // its total length in octets
};

// The shape of a record's values: rows of `ni` points when `nj` > 0 (regular grids, in the
// stored order: nj rows of ni, or ni columns of nj for a grid scanned by columns), else a
// list of `points` (quasi-regular grids, spherical harmonics, records without a GDS).
struct GridShape {
  std::int64_t points = 0;
  std::int64_t ni = 0;
  std::int64_t nj = 0;
  bool column_major = false;  // the values run down the columns (scanning mode 0x20)
};

// Geographic coordinates of every point, in the stored order of the values, degrees (the
// longitudes in the range the program prints them). A point off a space view's disk has
// NaN for both.
struct Coordinates {
  std::vector<double> latitudes;
  std::vector<double> longitudes;
};

// One of a record's ecCodes keys, with ecCodes' native type; `missing` where every bit of
// a field that can be missing is 1 (JSON null).
struct KeyValue {
  enum class Type { integer, real, text, missing };
  std::string name;
  Type type = Type::missing;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;
};

struct PointValue {
  std::int64_t index = -1;  // of the point in the stored order
  double latitude = 0;
  double longitude = 0;
  float value = 0;  // NaN at a missing point, and off the grid
  bool missing = false;
  // The place lies off the area the grid's points span (more than half a step beyond its
  // outermost points): the nearest point may be far, and no value is read.
  bool outside = false;
};

class Record {
 public:
  const RecordEntry& entry() const;
  // The record's octets, as read (fewer than entry().length when the input is cut). The
  // spans a Record gives point into the octets it holds: valid while it or a copy lives.
  std::span<const unsigned char> octets() const;

  // The record's ecCodes keys in the order of the program's -json line (`record` and
  // `offset` first), and that line itself: one JSON object, without the line end.
  std::vector<KeyValue> keys() const;
  std::string json() const;
  // What the grid check reported of the record (its point counts disagreeing), or empty.
  std::string warnings() const;

  // The octets of its grid description section (empty without one): records whose
  // descriptions are equal have the same points, so a caller may share their coordinates.
  std::span<const unsigned char> grid_description() const;

  GridShape shape() const;
  std::int64_t point_count() const { return shape().points; }
  // The values into `out` (point_count() of them), NaN at missing points. Throws Error
  // for a packing that is not decoded or a malformed data section.
  void values(std::span<float> out) const;
  std::vector<float> values() const;

  Coordinates coordinates() const;
  // The value of the point nearest to (latitude, longitude) on the sphere, as -at picks
  // it: only that point is decoded where the packing allows.
  PointValue value_at(double latitude, double longitude) const;

  struct Impl;
  explicit Record(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  // What the record holds, for the library's own use.
  friend const Impl& record_impl(const Record& record);

 private:
  std::shared_ptr<const Impl> impl_;
};

}  // namespace dovix

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dovix {

// A netCDF attribute: a text, one integer, or numbers.
struct NetcdfAttribute {
  enum class Type { text, integer, reals };
  std::string name;
  Type type = Type::text;
  std::string text;
  std::int64_t integer = 0;
  std::vector<double> reals;
};
using NetcdfAttributes = std::vector<NetcdfAttribute>;

NetcdfAttribute text_attribute(std::string name, std::string text);
NetcdfAttribute integer_attribute(std::string name, std::int64_t value);
NetcdfAttribute reals_attribute(std::string name, std::vector<double> values);

// A layout as the netCDF file holds it, for readers of it other than the file: its
// dimensions, coordinate variables (with their values), data variables and where each
// record's field goes, named and ordered as the file defines them.
struct DescribedDimension {
  std::string name;
  std::int64_t length = 0;
};

struct DescribedCoordinate {
  std::string name;
  std::vector<std::string> dimensions;
  std::vector<std::int64_t> shape;
  bool integer = false;  // values in `integers`, else in `values`
  std::vector<double> values;
  std::vector<std::int64_t> integers;
  NetcdfAttributes attributes;
};

struct DescribedVariable {
  std::string name;
  std::vector<std::string> dimensions;
  std::vector<std::int64_t> shape;
  std::size_t field_dimensions = 0;  // the trailing dimensions of one field
  NetcdfAttributes attributes;
};

struct DescribedPlace {
  std::size_t variable = 0;
  std::vector<std::int64_t> index;  // along the variable's leading dimensions
};

struct NetcdfDescription {
  NetcdfAttributes attributes;
  std::vector<DescribedDimension> dimensions;
  std::vector<DescribedCoordinate> coordinates;
  std::vector<DescribedVariable> variables;
  std::vector<DescribedPlace> places;  // one a record of the layout, in its order
};

}  // namespace dovix

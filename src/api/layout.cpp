/*
 * Plans how chosen records would be laid out as the variables, dimensions and coordinates of one
 * dataset. plan_layout collects the sections and grid of each record in order, describe_records
 * makes one description of them, and the helpers move that description into the library's own
 * types. No values are unpacked here.
 */
#include "dovix/layout.h"

#include <numeric>
#include <utility>

#include "api/error_of_failure.h"
#include "api/record_impl.h"
#include "driver/layout_records.h"

namespace dovix {

namespace {

std::vector<LayoutAttribute> attributes_of(NetcdfAttributes&& attributes) {
  std::vector<LayoutAttribute> out;
  out.reserve(attributes.size());
  for (NetcdfAttribute& a : attributes) {
    LayoutAttribute b;
    b.name = std::move(a.name);
    // The types are matched by name, so the two enums need not list them in the same order.
    switch (a.type) {
      case NetcdfAttribute::Type::text:
        b.type = LayoutAttribute::Type::text;
        break;
      case NetcdfAttribute::Type::integer:
        b.type = LayoutAttribute::Type::integer;
        break;
      case NetcdfAttribute::Type::reals:
        b.type = LayoutAttribute::Type::reals;
        break;
    }
    b.text = std::move(a.text);
    b.integer = a.integer;
    b.reals = std::move(a.reals);
    out.push_back(std::move(b));
  }
  return out;
}

DatasetLayout layout_of(NetcdfDescription&& d, const std::vector<std::size_t>& records) {
  DatasetLayout out;
  out.attributes = attributes_of(std::move(d.attributes));
  for (DescribedDimension& dim : d.dimensions) out.dimensions.push_back({dim.name, dim.length});
  for (DescribedCoordinate& c : d.coordinates) {
    // These braces fill the members by position, so their order must follow the declaration of the
    // type being filled.
    out.coordinates.push_back({std::move(c.name), std::move(c.dimensions), std::move(c.shape),
                               c.integer, std::move(c.values), std::move(c.integers),
                               attributes_of(std::move(c.attributes))});
  }
  for (DescribedVariable& v : d.variables) {
    out.variables.push_back({std::move(v.name), std::move(v.dimensions), std::move(v.shape),
                             v.field_dimensions, attributes_of(std::move(v.attributes))});
  }
  // Place r belongs to the r-th record planned, not to index r of the archive: with records 4 and
  // 9 chosen, places[1] is given to 9. `records` must therefore be the list that was planned, in
  // the same order.
  for (std::size_t r = 0; r < d.places.size(); ++r) {
    out.places.push_back({records[r], d.places[r].variable, std::move(d.places[r].index)});
  }
  return out;
}

}  // namespace

DatasetLayout plan_layout(const Archive& archive, std::span<const std::size_t> records) {
  return as_library_call([&] {
    std::vector<std::size_t> chosen(records.begin(), records.end());
    // An empty choice means the whole archive: with 3 records it becomes 0, 1, 2.
    if (chosen.empty()) {
      chosen.resize(archive.size());
      std::iota(chosen.begin(), chosen.end(), std::size_t{0});
    }
    LayoutRecords planned;
    for (const std::size_t index : chosen) {
      // The record's headers and grid size, as the program's first pass reads them.
      const Record record = archive.record(index);
      const Record::Impl& r = record_impl(record);
      // Checked before the record is added, so a record that fails here ends the call before
      // anything is described.
      check_grid_list(r.grid, r.entry.number);
      planned.add(r.sections, r.grid, r.entry.number);
    }
    return layout_of(describe_records(planned), chosen);
  });
}

}  // namespace dovix

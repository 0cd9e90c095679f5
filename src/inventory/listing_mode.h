#pragma once

namespace dovix {

// Ordered: listings test the mode by comparison (greater than 0 is verbose, and so on).
enum InventoryMode : int {
  inventory_json = -4,            // -json: no text line of the others, one JSON object
  inventory_matlab_binary = -3,   // -M
  inventory_matlab_verbose = -2,  // -mv
  inventory_short = -1,           // -s
  inventory_regular = 0,
  inventory_verbose = 1,       // -v
  inventory_very_verbose = 2,  // -V
};

// Which name the regular, short, -v and -mv listings give a parameter: the two fixed
// tables chosen by the centre, or (-names) ecCodes' shortName from the record's own table
// for table versions 128 and up that it names.
enum class ParameterNaming { fixed_tables, short_names };

}  // namespace dovix

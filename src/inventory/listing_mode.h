#pragma once

namespace dovix {

// Ordered: listings test the mode by comparison (greater than 0 is verbose, and so on).
enum InventoryMode : int {
  inventory_matlab_binary = -3,   // -M
  inventory_matlab_verbose = -2,  // -mv
  inventory_short = -1,           // -s
  inventory_regular = 0,
  inventory_verbose = 1,       // -v
  inventory_very_verbose = 2,  // -V
};

}  // namespace dovix

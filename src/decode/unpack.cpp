#include "decode/unpack.h"

namespace dovix {

// Placeholder until the decoding work lands.
void unpack_values(const RecordSections&, std::int64_t, std::vector<float>& values) {
  values.clear();
}

}  // namespace dovix

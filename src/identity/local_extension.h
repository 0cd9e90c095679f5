#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace dovix {

// The keys ecCodes reads from the local extension of a PDS longer than 40 octets: ECMWF's
// layouts (centre 98, a sub-centre of 98 under another centre, and Melbourne) or NCEP's
// (centres 7 and 46). Every key whose octets lie past the PDS is left out.
struct LocalExtension {
  enum class Layout { none, ecmwf, ncep };
  Layout layout = Layout::none;
  std::optional<int> definition;  // localDefinitionNumber, octet 41
  // ECMWF
  std::optional<int> mars_class, mars_type, mars_stream;  // octets 42, 43, 44-45
  std::optional<std::array<char, 4>> expver;              // octets 46-49
  std::optional<int> number, perturbation, members;
  // NCEP definition 1
  std::optional<int> ncep_type, identification, product, smoothing;
};

LocalExtension local_extension(const unsigned char* pds, std::int64_t pds_length);

}  // namespace dovix

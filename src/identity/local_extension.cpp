/*
 * Reads the optional keys that follow octet 40 of a PDS. The centre and sub-centre choose the
 * layout, then the definition number in octet 41 chooses which further octets are read. Reads go
 * through Reader or behind its length test, so a PDS that ends early yields empty optionals and
 * not bytes from beyond it.
 */
#include "identity/local_extension.h"

#include <algorithm>

#include "grib/fields/octets.h"
#include "grib/fields/pds_fields.h"
#include "identity/tables/identity_tables.h"

namespace dovix {

namespace {

constexpr int ecmwf = 98;

// Takes octet numbers counted from 1, as the format's tables do, and subtracts 1 for the pointer.
// It borrows the PDS and does not own it.
struct Reader {
  const unsigned char* pds;
  std::int64_t length;
  // Octets first to last (from 1) are inside the PDS.
  bool has(int last) const { return last <= length; }
  std::optional<int> u8(int octet) const {
    return has(octet) ? std::optional<int>(pds[octet - 1]) : std::nullopt;
  }
  // The second octet is the one tested: a 16-bit value at octet 44 needs a length of at least 45.
  std::optional<int> u16(int octet) const {
    return has(octet + 1) ? std::optional<int>(get_u16(pds + octet - 1)) : std::nullopt;
  }
};

// The definition must hold a value, as it is dereferenced untested. The MARS type and stream must
// already be read, because definition 4 depends on them. Definitions not listed leave the ensemble
// fields empty.
void read_ensemble(const Reader& r, LocalExtension& x) {
  switch (*x.definition) {
    case 1:
    case 13:
    case 14:
    case 18:
    case 26:
    case 30:
    case 36:
      x.number = x.perturbation = r.u8(50);
      x.members = r.u8(51);
      break;
    case 2:
    case 5:
      x.number = r.u8(50);
      break;
    case 4:
      // Ocean data: `number` is not the definition's own but its stream and type's in
      // mars/, where that names the perturbation number.
      x.perturbation = x.mars_stream == 1090 ? r.u16(50) : r.u8(50);
      // Binary search needs the table sorted by the ordering of MarsStreamType; an entry out of
      // order could be missed.
      if (x.mars_stream && x.mars_type &&
          std::ranges::binary_search(tables::mars_number_is_perturbation,
                                     tables::MarsStreamType{*x.mars_stream, *x.mars_type})) {
        x.number = x.perturbation;
      }
      break;
    case 12:
    case 16:
      x.number = x.perturbation = r.u16(50);
      x.members = r.u16(63);
      break;
    case 15:
      x.number = x.perturbation = r.u16(50);
      x.members = r.u16(56);
      break;
    default:
      break;
  }
}

}  // namespace

LocalExtension local_extension(const unsigned char* pds, std::int64_t pds_length) {
  LocalExtension x;
  if (pds_length <= 40) return x;
  const Reader r{pds, pds_length};
  const int centre = pds_centre(pds);
  const int subcentre = pds_subcentre(pds);
  // This test comes first, so centre 7 with sub-centre 98 takes the ECMWF layout and not NCEP's.
  if (centre == ecmwf || subcentre == ecmwf || centre == 1) {
    x.layout = LocalExtension::Layout::ecmwf;
    x.definition = r.u8(41);
    x.mars_class = r.u8(42);
    x.mars_type = r.u8(43);
    x.mars_stream = r.u16(44);
    // The four characters are read together or not at all.
    if (r.has(49)) {
      std::array<char, 4> expver{};
      for (int i = 0; i < 4; ++i) expver[i] = static_cast<char>(pds[45 + i]);
      x.expver = expver;
    }
    if (x.definition) read_ensemble(r, x);
  } else if (centre == 7 || centre == 46) {
    x.layout = LocalExtension::Layout::ncep;
    x.definition = r.u8(41);
    // An empty definition compares unequal to 1, so it needs no test of its own.
    if (x.definition == 1 && r.has(45)) {
      x.ncep_type = r.u8(42);
      x.identification = r.u8(43);
      x.product = r.u8(44);
      x.smoothing = r.u8(45);
    }
  }
  return x;
}

}  // namespace dovix

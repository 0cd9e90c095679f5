/*
 * Builds data sections with second-order packing, where each group has a first value, a bit width
 * and small offsets from that first value. encode_groups turns integers into such groups, and one
 * of four builders then writes them in its own layout. All four start with a common 21-octet
 * header and add their descriptions of the groups. They end with the first values, the offsets and
 * the final length. One BitWriter per section appends to the same octets that the put_ calls
 * patch, so offsets are written only where the writer is aligned.
 */
#include "support/second_order_builder.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace dovix::test {

namespace {

// Appends bit fields, most significant bit first.
class BitWriter {
 public:
  explicit BitWriter(Octets& out) : out_(out) {}
  void put(std::uint64_t value, int width) {
    for (int b = width - 1; b >= 0; --b) {
      // An octet is added only when a bit needs it, so an aligned writer has no empty octet at the
      // end and the section's size is the true position.
      if (used_ == 0) out_.push_back(0);
      if ((value >> b) & 1) out_.back() |= static_cast<std::uint8_t>(0x80u >> used_);
      used_ = (used_ + 1) % 8;
    }
  }
  // The rest of the last octet is zero already; the next bit simply starts a new one.
  void align() { used_ = 0; }
  // Unused bits of the last octet.
  int unused() const { return used_ == 0 ? 0 : 8 - used_; }

 private:
  Octets& out_;
  int used_ = 0;
};

// Octets 1-21 with the common fields; N1 and N2 are filled in later.
Octets common_header(const std::vector<SoGroup>& groups, const SoHeader& h, std::uint8_t flags,
                     std::uint64_t second_order_values) {
  Octets bds(21, 0);
  put_signed16(bds, 5, h.binary_scale);
  const auto ref = ibm_octets(h.reference);
  std::copy(ref.begin(), ref.end(), bds.begin() + 6);
  put_u8(bds, 11, static_cast<unsigned>(h.first_order_width));
  put_u8(bds, 14, flags | h.extra_flags);
  // The group count is split: the low 16 bits go here and the rest into octet 21. 65537 groups
  // give 1 in both places.
  put_u16(bds, 17, static_cast<unsigned>(groups.size() & 0xFFFF));
  // The field holds 16 bits, so a larger count is stored as 65535.
  put_u16(bds, 19, static_cast<unsigned>(std::min<std::uint64_t>(second_order_values, 65535)));
  put_u8(bds, 21, static_cast<unsigned>(groups.size() >> 16));
  return bds;
}

void put_firsts(BitWriter& w, const std::vector<SoGroup>& groups, int width) {
  for (const SoGroup& g : groups) w.put(g.first, width);
  // Ends on an octet boundary because N2 names the octet where the next part starts.
  w.align();
}

void put_values(BitWriter& w, const std::vector<SoGroup>& groups) {
  for (const SoGroup& g : groups) {
    // Groups follow each other without alignment, and a group of width 0 writes nothing.
    for (const std::uint64_t v : g.values) w.put(v, g.width);
  }
}

// The BDS length, octet 4 and an even length.
void finish(Octets& bds, const BitWriter& w, const SoHeader& h) {
  // Read before the evening octet is added, so that octet's 8 bits are not part of the count.
  const int unused = w.unused();
  if (bds.size() % 2) bds.push_back(0);
  put_u24(bds, 1, static_cast<unsigned>(bds.size()));
  put_u8(bds, 4, (h.octet4 & 0xF0u) | static_cast<unsigned>(unused));
}

std::uint64_t value_count(const std::vector<SoGroup>& groups) {
  std::uint64_t n = 0;
  for (const SoGroup& g : groups) n += g.values.size();
  return n;
}

void put_secondary_bitmap(BitWriter& w, const std::vector<SoGroup>& groups) {
  for (const SoGroup& g : groups) {
    // A 1 marks the start of each group: groups of 3 and 2 values give 10010.
    for (std::size_t i = 0; i < g.values.size(); ++i) w.put(i == 0 ? 1 : 0, 1);
  }
  w.align();
}

void put_width_octets(Octets& bds, const std::vector<SoGroup>& groups) {
  for (const SoGroup& g : groups) bds.push_back(static_cast<std::uint8_t>(g.width));
}

// N1, the first-order values, N2, the second-order values and the end.
void put_firsts_and_values(Octets& bds, BitWriter& w, const std::vector<SoGroup>& groups,
                           const SoHeader& h) {
  // Offsets are 1-based octet numbers, so size + 1 is the octet that comes next. `w` must write
  // into `bds` and be aligned at this point.
  put_u16(bds, 12, static_cast<unsigned>(bds.size() + 1));
  put_firsts(w, groups, h.first_order_width);
  put_u16(bds, 15, static_cast<unsigned>(bds.size() + 1));
  put_values(w, groups);
  finish(bds, w, h);
}

}  // namespace

int bits_needed(std::uint64_t value) {
  // Gives 0 for 0 and 3 for 5, which is 101 in binary.
  return 64 - std::countl_zero(value);
}

Octets general_extended_bds(const std::vector<SoGroup>& groups, const SoHeader& h,
                            const SoExtended& x) {
  const auto flags = static_cast<std::uint8_t>(0x18 | x.order);
  Octets bds = common_header(groups, h, flags, value_count(groups));
  put_u8(bds, 22, static_cast<unsigned>(x.width_width));
  put_u8(bds, 23, static_cast<unsigned>(x.length_width));
  // Reserves octets 24-25 for NL, which is known only once the widths are written.
  bds.resize(25);
  if (x.order > 0) bds.push_back(static_cast<std::uint8_t>(x.spd_width));
  BitWriter w(bds);
  if (x.order > 0) {
    for (const std::uint64_t v : x.leading) w.put(v, x.spd_width);
    const std::uint64_t magnitude = static_cast<std::uint64_t>(x.bias < 0 ? -x.bias : x.bias);
    // The bias takes one sign bit and spd_width - 1 bits of magnitude: -5 in 8 bits is 10000101.
    w.put(x.bias < 0 ? 1 : 0, 1);
    w.put(magnitude, x.spd_width - 1);
    w.align();
  }
  for (const SoGroup& g : groups) w.put(static_cast<std::uint64_t>(g.width), x.width_width);
  w.align();
  put_u16(bds, 24, static_cast<unsigned>(bds.size() + 1));  // NL
  for (const SoGroup& g : groups) w.put(g.values.size(), x.length_width);
  w.align();
  put_firsts_and_values(bds, w, groups, h);
  return bds;
}

Octets row_by_row_bds(const std::vector<SoGroup>& groups, const SoHeader& h) {
  Octets bds = common_header(groups, h, 0x10, value_count(groups));
  put_width_octets(bds, groups);
  BitWriter w(bds);
  put_firsts_and_values(bds, w, groups, h);
  return bds;
}

Octets constant_width_bds(const std::vector<SoGroup>& groups, int width, const SoHeader& h) {
  for (const SoGroup& g : groups) {
    // Only one width is stored for the whole section, so a group packed with another could not be
    // read back.
    if (g.width != width)
      throw std::invalid_argument("constant_width_bds: a group of another width");
  }
  Octets bds = common_header(groups, h, 0x20, value_count(groups));
  bds.push_back(static_cast<std::uint8_t>(width));
  BitWriter w(bds);
  put_secondary_bitmap(w, groups);
  put_firsts_and_values(bds, w, groups, h);
  return bds;
}

Octets general_wmo_bds(const std::vector<SoGroup>& groups, const SoHeader& h) {
  Octets bds = common_header(groups, h, 0x30, value_count(groups));
  put_width_octets(bds, groups);
  BitWriter w(bds);
  put_secondary_bitmap(w, groups);
  put_firsts_and_values(bds, w, groups, h);
  return bds;
}

std::vector<SoGroup> encode_groups(const std::vector<std::int64_t>& integers, int order,
                                   const std::vector<int>& lengths, SoExtended& x) {
  // The differences of each order, from index `order` on.
  std::vector<std::int64_t> diff = integers;
  for (int o = 0; o < order; ++o) {
    // Runs from the end so that diff[k - 1] still holds the value of the previous order. Order 2
    // on 3, 5, 9, 10 gives 3, 2, 4, 1 and then 3, 2, 2, -3; the first two entries are no longer
    // used as differences.
    for (std::size_t k = diff.size(); k-- > static_cast<std::size_t>(o) + 1;) {
      diff[k] -= diff[k - 1];
    }
  }
  x.order = order;
  // Both limits guard against input shorter than the order, which then yields leading values but
  // no groups.
  x.leading.assign(integers.begin(),
                   integers.begin() + std::min<std::size_t>(order, integers.size()));
  const auto rest = diff.begin() + std::min<std::ptrdiff_t>(order, std::ssize(diff));
  // Subtracting the smallest difference leaves nothing negative to pack; in the example above the
  // bias is -3 and 2, -3 become 5, 0. With order 0 nothing is subtracted, so the integers must not
  // be negative themselves.
  x.bias = order > 0 && rest != diff.end() ? *std::min_element(rest, diff.end()) : 0;
  std::vector<SoGroup> groups;
  std::size_t next = 0;
  for (auto k = rest; k != diff.end();) {
    // Lengths are used in turn and start over when they run out; the last group takes what is
    // left. The list must not be empty and its entries must be above 0, or k would not advance.
    const auto n = std::min<std::ptrdiff_t>(lengths[next++ % lengths.size()], diff.end() - k);
    SoGroup g;
    const std::int64_t low = *std::min_element(k, k + n) - x.bias;
    g.first = static_cast<std::uint64_t>(low);
    std::uint64_t high = 0;
    for (auto i = k; i != k + n; ++i) {
      g.values.push_back(static_cast<std::uint64_t>(*i - x.bias - low));
      high = std::max(high, g.values.back());
    }
    // A group of equal values has a highest offset of 0, hence width 0, and its first value alone
    // describes it. In the example the offsets 5, 0 need 3 bits.
    g.width = bits_needed(high);
    groups.push_back(std::move(g));
    k += n;
  }
  return groups;
}

}  // namespace dovix::test

#pragma once

#include "grib/fields/octets.h"

// Named readers for the PDS fields that the listings print. `pds` points at PDS octet 1;
// octets are numbered from 1 within the section, as in the GRIB edition 1 standard. The
// record buffer's zeroed slack makes every octet up to 45 readable.

namespace dovix {

inline int pds_length(const unsigned char* pds) {
  return get_u24(pds);
}
inline int pds_centre(const unsigned char* pds) {
  return pds[4];
}
inline int pds_process(const unsigned char* pds) {
  return pds[5];
}
inline int pds_grid_id(const unsigned char* pds) {
  return pds[6];
}
inline int pds_parameter(const unsigned char* pds) {
  return pds[8];
}
inline int pds_level_type(const unsigned char* pds) {
  return pds[9];
}
inline int pds_level_value(const unsigned char* pds) {
  return get_u16(pds + 10);
}
inline int pds_level_octet11(const unsigned char* pds) {
  return pds[10];
}
inline int pds_level_octet12(const unsigned char* pds) {
  return pds[11];
}
inline int pds_year(const unsigned char* pds) {
  return pds[12];
}
inline int pds_month(const unsigned char* pds) {
  return pds[13];
}
inline int pds_day(const unsigned char* pds) {
  return pds[14];
}
inline int pds_hour(const unsigned char* pds) {
  return pds[15];
}
inline int pds_time_unit(const unsigned char* pds) {
  return pds[17];
}
inline int pds_p1(const unsigned char* pds) {
  return pds[18];
}
inline int pds_p2(const unsigned char* pds) {
  return pds[19];
}
inline int pds_time_range(const unsigned char* pds) {
  return pds[20];
}
inline int pds_number_averaged(const unsigned char* pds) {
  return get_u16(pds + 21);
}
inline int pds_number_missing(const unsigned char* pds) {
  return pds[23];
}
inline int pds_century(const unsigned char* pds) {
  return pds[24];
}
inline int pds_subcentre(const unsigned char* pds) {
  return pds[25];
}
inline int pds_decimal_scale(const unsigned char* pds) {
  return get_signed16(pds + 26);
}
// The ECMWF stream of the local extension; only inside the PDS when its length is 45 or more.
inline int pds_ecmwf_stream(const unsigned char* pds) {
  return get_signed16(pds + 43);
}

}  // namespace dovix

/*
 * Builds the complete help text as one string, with the caller's program name as its sole variable
 * part; it keeps no state and writes nothing itself, so the caller decides where the text goes.
 */
#pragma once

// The usage text the program writes to standard error, for the program name `program`.

#include <string>

namespace dovix::test {

// The name goes in verbatim between " usage: " and " [grib file] [options]": "dovix" gives "
// usage: dovix [grib file] [options]", and an empty name leaves two spaces there. The text starts
// without a newline and ends with exactly one.
inline std::string usage_text(const std::string& program) {
  // The compiler joins adjacent literals before + applies, so this is one literal, the name, then
  // one literal. The std::string in the middle is what makes + valid, as two literals cannot be
  // added; a new option line needs its own \n, since the source line breaks add none.
  return "dovix v1.4 (3-18-96) Tamsorel"
         "\nPortable Grib decoder for KDF Reanalysis\n"
         "   it slices, dices\n\n"
         " usage: " +
         program +
         " [grib file] [options]\n\n"
         "  options:\n"
         "  -v  verbose\n"
         "  -mv matlab friendly verbose\n"
         "  -M matlab friendly, no header, with array size at start of binary file\n"
         "  -ppos print byte positions of grib headers as ascii stream\n"
         "  -V  even more verbose\n"
         "  -s  short inventory\n"
         "  -json  one JSON object of ecCodes keys a record (JSON Lines)\n"
         "  -names shortName from the record's own table in the listings\n"
         "      (default) regular inventory\n\n"
         "  -d [record number]  dump record number\n"
         "  -p [byte position]  dump record at position\n"
         "  -i  dump controlled by stdin (inventory list)\n\n"
         "  -text    dump will be a text file\n"
         "  -ieee    dump will be an ieee file\n"
         "  -grib    dump will be a GRIB file\n"
         "  -csv     dump will be lat,lon,value text\n"
         "  -bin     dump will be in binary (default)\n"
         "  -nh      dump will have no headers\n"
         "  -h       dump will have headers (default)\n"
         "  -append  to dump file\n"
         "  -o [file] changes name of dump file from 'dump'\n"
         "     will scan if without -d, -p, or -i option\n"
         "  -at [lat,lon] adds the value at the nearest point to each inventory line\n"
         "  -w [key=value,...] select records by ecCodes keys (v1/v2 either, != not)\n"
         "  -j [threads] decode with threads (0: all cores, default: cores up to 8)\n"
         "  -netcdf  write the records (all, or those of -d, -p, -i) as one netCDF file (-o)\n"
         "  -deflate [1-9] compress the variables of -netcdf (off by default)\n"
         "  -shuffle shuffle the variables of -netcdf before deflate\n"
         "  -q       no status line of a long run on a terminal\n";
}

}  // namespace dovix::test

/*
 * Prints the help text to whichever stream the caller hands in, as a run of literal writes with
 * the invocation name filled in at one place. It keeps no state and returns nothing, so a caller
 * that must know whether the text arrived has to ask the stream itself.
 */
#include "driver/usage.h"

namespace dovix {

void write_usage(std::FILE* out, const char* program) {
  // The banner carries no newline of its own: the next literal begins with it, so a line put
  // between the two would have to bring its own.
  std::fputs("dovix v1.4 (3-18-96) Tamsorel", out);
  std::fputs("\nPortable Grib decoder for KDF Reanalysis\n", out);
  std::fputs("   it slices, dices\n\n", out);
  // The one line that goes through a format, so `program` must be a terminated string; the others
  // are written as they stand, and a percent sign in them would need no doubling.
  std::fprintf(out, " usage: %s [grib file] [options]\n\n", program);
  std::fputs("  options:\n", out);
  std::fputs("  -v  verbose\n", out);
  std::fputs("  -mv matlab friendly verbose\n", out);
  std::fputs("  -M matlab friendly, no header, with array size at start of binary file\n", out);
  std::fputs("  -ppos print byte positions of grib headers as ascii stream\n", out);
  std::fputs("  -V  even more verbose\n", out);
  std::fputs("  -s  short inventory\n", out);
  std::fputs("  -json  one JSON object of ecCodes keys a record (JSON Lines)\n", out);
  std::fputs("  -names shortName from the record's own table in the listings\n", out);
  std::fputs("      (default) regular inventory\n\n", out);
  std::fputs("  -d [record number]  dump record number\n", out);
  std::fputs("  -p [byte position]  dump record at position\n", out);
  std::fputs("  -i  dump controlled by stdin (inventory list)\n\n", out);
  std::fputs("  -text    dump will be a text file\n", out);
  std::fputs("  -ieee    dump will be an ieee file\n", out);
  std::fputs("  -grib    dump will be a GRIB file\n", out);
  std::fputs("  -csv     dump will be lat,lon,value text\n", out);
  std::fputs("  -bin     dump will be in binary (default)\n", out);
  std::fputs("  -nh      dump will have no headers\n", out);
  std::fputs("  -h       dump will have headers (default)\n", out);
  std::fputs("  -append  to dump file\n", out);
  std::fputs("  -o [file] changes name of dump file from 'dump'\n", out);
  // Continues the option above it, hence the deeper indent and no option name.
  std::fputs("     will scan if without -d, -p, or -i option\n", out);
  std::fputs("  -at [lat,lon] adds the value at the nearest point to each inventory line\n", out);
  std::fputs("  -w [key=value,...] select records by ecCodes keys (v1/v2 either, != not)\n", out);
  std::fputs("  -j [threads] decode with threads (0: all cores, default: cores up to 8)\n", out);
  std::fputs("  -netcdf  write the records (all, or those of -d, -p, -i) as one netCDF file (-o)\n",
             out);
  std::fputs("  -deflate [1-9] compress the variables of -netcdf (off by default)\n", out);
  std::fputs("  -shuffle shuffle the variables of -netcdf before deflate\n", out);
  std::fputs("  -q       no status line of a long run on a terminal\n", out);
}

}  // namespace dovix

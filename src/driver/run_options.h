#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dump/dump_format.h"
#include "identity/key_selection.h"
#include "inventory/listing_mode.h"

namespace dovix {

enum SelectMode : int {
  select_record = 0,    // -d
  select_position = 1,  // -p
  select_list = 2,      // -i
  select_scan = 3,
};

// The most workers -j asks for; a larger count is refused.
inline constexpr int max_threads = 256;

// What the command line asks for: a run over a GRIB file, or only the usage text or the
// version on standard output.
enum class Request { run, help, version };

// A place of -at: degrees, and the argument as given for messages.
struct AtPlace {
  double lat = 0;
  double lon = 0;
  std::string argument;
};

// The settings of one run, filled from the command line before any file is opened.
// Record numbers and byte positions are 64-bit so that archives past 4 GiB work.
struct RunOptions {
  Request request = Request::run;
  InventoryMode inventory_mode = inventory_regular;
  DumpFormat dump_format = dump_none;
  SelectMode select_mode = select_scan;
  bool dump_headers = true;
  bool write_grid_size = false;
  std::int64_t dump_record = -1;
  std::int64_t start_position = 0;
  bool append_dump = false;
  bool print_positions = false;
  std::string dump_file_name = "dump";
  std::optional<std::string> grib_file_name;  // "-" is standard input
  int netcdf_deflate = 0;                     // -deflate: netCDF-4 deflate level, 0 off
  bool netcdf_shuffle = false;                // -shuffle
  int threads = -1;                // -j: 0 every usable core; -1 (no -j) the default count
  bool short_names = false;        // -names
  bool quiet = false;              // -q: no status line on a terminal
  std::vector<AtPlace> at_places;  // -at, in the order given
  std::vector<KeyClause> where;    // -w, every clause of every -w
  bool dump_by_keys = false;       // -o names a template of keys: a dump file a record

  // -d, -p and -i select records to dump; so does -w with a dump format.
  bool dump_selection_active() const {
    return select_mode != select_scan || (!where.empty() && dump_format != dump_none);
  }
  bool input_is_stdin() const { return grib_file_name == "-"; }
  // -o - writes the dump to standard output.
  bool dump_to_stdout() const { return dump_file_name == "-"; }
  // The GRIB file as messages name it.
  std::string input_name() const { return input_is_stdin() ? "standard input" : *grib_file_name; }
  // How the listings name a record's parameter (-names).
  ParameterNaming naming() const {
    return short_names ? ParameterNaming::short_names : ParameterNaming::fixed_tables;
  }
};

// Parses argv. Writes the usage text and fails with status 8 for an empty command line,
// an option whose value is missing, or a command line without a file name. --help or
// --version, wherever it stands (but as the value of -d, -p or -o), ends the parsing
// with that request.
RunOptions parse_command_line(int argc, const char* const* argv);

// The invocation name for the usage text: argument 0, or "dovix" when there is none.
const char* program_name(int argc, const char* const* argv);

// The place of an -at argument "LAT,LON" (decimal degrees, nothing else around them);
// fails with a message naming the argument when it is malformed or LAT is outside
// [-90, 90].
AtPlace parse_at_place(const char* argument);

// The places of "-at @FILE": one LAT,LON a line (blank lines and lines beginning with #
// skipped), appended to `places`; fails with a message naming the argument and the line
// when the file cannot be read, holds a malformed line, or holds no place.
void read_at_places(const char* argument, std::vector<AtPlace>& places);

// The clauses of a -w argument "KEY=V1/V2,KEY!=V,..." (appended to `clauses`); fails with a
// message naming the argument when a clause is malformed or names a key the -json
// listing has not.
void parse_where(const char* argument, std::vector<KeyClause>& clauses);

// Reads a decimal number as atol does (leading blanks, a sign, digits up to the first
// other character; 0 when none), clamped to the 64-bit range instead of overflowing.
std::int64_t parse_decimal(const char* text);

}  // namespace dovix

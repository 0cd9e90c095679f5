#include "driver/run_options.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/dump_template_name.h"
#include "driver/failure.h"
#include "driver/usage.h"

namespace dovix {

std::int64_t parse_decimal(const char* text) {
  // strtoll reads exactly atol's syntax in base 10 and clamps where atol overflows.
  const long long value = std::strtoll(text, nullptr, 10);
  return value;
}

AtPlace parse_at_place(const char* argument) {
  AtPlace place;
  place.argument = argument;
  const char* comma = std::strchr(argument, ',');
  // Both numbers whole, finite and without blanks: strtod alone would take " 5" or "5x".
  auto number = [](const char* begin, const char* end, double& out) {
    if (begin == end || std::isspace(static_cast<unsigned char>(*begin))) return false;
    const std::string text(begin, end);
    char* stop = nullptr;
    out = std::strtod(text.c_str(), &stop);
    return stop == text.c_str() + text.size() && std::isfinite(out);
  };
  if (comma == nullptr || !number(argument, comma, place.lat) ||
      !number(comma + 1, argument + std::strlen(argument), place.lon)) {
    fail(Failure::bad_at_argument, argument, "not LAT,LON in decimal degrees");
  }
  if (place.lat < -90 || place.lat > 90) {
    fail(Failure::bad_at_argument, argument, "the latitude is outside [-90, 90]");
  }
  return place;
}

void read_at_places(const char* argument, std::vector<AtPlace>& places) {
  std::FILE* file = std::fopen(argument + 1, "r");
  if (!file) fail(Failure::bad_at_argument, argument, std::string("cannot open ") + (argument + 1));
  std::string line;
  long long number = 0;
  bool any = false;
  for (int c = 0; c != EOF;) {
    line.clear();
    while ((c = std::fgetc(file)) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == EOF && line.empty()) break;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines and lines from # on are none.
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    try {
      places.push_back(parse_at_place(line.c_str()));
    } catch (const RunFailure&) {
      std::fclose(file);
      fail(Failure::bad_at_argument, argument,
           "line " + std::to_string(number) + ": \"" + line +
               "\" is not LAT,LON in decimal "
               "degrees with LAT in [-90, 90]");
    }
    any = true;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed)
    fail(Failure::bad_at_argument, argument, std::string("cannot read ") + (argument + 1));
  if (!any) fail(Failure::bad_at_argument, argument, "no place in the file");
}

void parse_where(const char* argument, std::vector<KeyClause>& clauses) {
  const std::string text = argument;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string clause =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    KeyClause k;
    std::size_t value_at = 0;
    if (const std::size_t not_equal = clause.find("!="); not_equal != std::string::npos) {
      k.key = clause.substr(0, not_equal);
      k.equal = false;
      value_at = not_equal + 2;
    } else if (const std::size_t equal = clause.find('='); equal != std::string::npos) {
      k.key = clause.substr(0, equal);
      value_at = equal + 1;
    } else {
      fail(Failure::bad_where_clause, argument,
           "\"" + clause + "\" is not KEY=VALUE or KEY!=VALUE");
    }
    if (k.key.empty()) fail(Failure::bad_where_clause, argument, "a clause without a key");
    if (!listing_key(k.key)) fail(Failure::bad_where_clause, argument, "unknown key " + k.key);
    const std::string values = clause.substr(value_at);
    std::size_t from = 0;
    while (true) {
      const std::size_t slash = values.find('/', from);
      k.values.push_back(
          values.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
      if (k.values.back().empty()) {
        fail(Failure::bad_where_clause, argument, "an empty value of " + k.key);
      }
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    clauses.push_back(std::move(k));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

const char* program_name(int argc, const char* const* argv) {
  return argc > 0 && argv[0] ? argv[0] : "dovix";
}

namespace {

[[noreturn]] void usage_failure(const char* program) {
  // The usage text is the message: written here, as the table's entry is empty.
  write_usage(stderr, program);
  fail(Failure::usage);
}

// The number that `text` is when it is decimal digits alone and at most `cap` (a cap of at
// most three digits), or -1: a count that a script got wrong is refused rather than read as
// some other count.
int small_count(const char* text, int cap) {
  const std::size_t digits = std::strspn(text, "0123456789");
  // More digits than the cap has are above it whatever they say (leading zeros aside).
  const char* first = text + std::strspn(text, "0");
  if (digits == 0 || text[digits] != '\0' || std::strlen(first) > 3 || std::atoi(first) > cap) {
    return -1;
  }
  return std::atoi(first);
}

// -j takes 0 to max_threads.
int parse_thread_count(const char* text) {
  const int count = small_count(text, max_threads);
  if (count < 0) fail(Failure::bad_thread_count, text, max_threads);
  return count;
}

}  // namespace

namespace {

// The argument of the first -w, for a message about the run as a whole.
const char* argv_of_where(int argc, const char* const* argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-w") == 0) return argv[i + 1];
  }
  return "";
}

}  // namespace

RunOptions parse_command_line(int argc, const char* const* argv) {
  RunOptions options;
  const char* program = program_name(argc, argv);
  if (argc <= 1) usage_failure(program);

  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    auto is = [arg](const char* option) { return std::strcmp(arg, option) == 0; };
    // An option with a value takes the next argument whatever it says; given last it
    // has none, and the run stops with the usage text rather than read past argv.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage_failure(program);
      return argv[++i];
    };
    auto choose_binary_if_none = [&] {
      if (options.dump_format == dump_none) options.dump_format = dump_binary;
    };

    if (is("--help") || is("--version")) {
      options.request = is("--help") ? Request::help : Request::version;
      return options;
    }
    if (is("-v")) {
      options.inventory_mode = inventory_verbose;
    } else if (is("-mv")) {
      options.inventory_mode = inventory_matlab_verbose;
    } else if (is("-M")) {
      options.inventory_mode = inventory_matlab_binary;
      options.write_grid_size = true;
    } else if (is("-ppos")) {
      options.print_positions = true;
    } else if (is("-V")) {
      options.inventory_mode = inventory_very_verbose;
    } else if (is("-s")) {
      options.inventory_mode = inventory_short;
    } else if (is("-json")) {
      options.inventory_mode = inventory_json;
    } else if (is("-names")) {
      options.short_names = true;
    } else if (is("-q")) {
      options.quiet = true;
    } else if (is("-text")) {
      options.dump_format = dump_text;
    } else if (is("-csv")) {
      options.dump_format = dump_csv;
    } else if (is("-bin")) {
      options.dump_format = dump_binary;
    } else if (is("-ieee")) {
      options.dump_format = dump_ieee;
    } else if (is("-grib")) {
      options.dump_format = dump_grib;
    } else if (is("-nh")) {
      options.dump_headers = false;
    } else if (is("-h")) {
      options.dump_headers = true;
    } else if (is("-append")) {
      options.append_dump = true;
    } else if (is("-d")) {
      options.dump_record = parse_decimal(value());
      choose_binary_if_none();
      options.select_mode = select_record;
    } else if (is("-p")) {
      options.start_position = parse_decimal(value());
      options.dump_record = 1;
      choose_binary_if_none();
      options.select_mode = select_position;
    } else if (is("-i")) {
      choose_binary_if_none();
      options.select_mode = select_list;
    } else if (is("-j")) {
      options.threads = parse_thread_count(value());
    } else if (is("-netcdf")) {
      options.dump_format = dump_netcdf;
    } else if (is("-deflate")) {
      const int level = small_count(value(), 9);
      if (level < 1) fail(Failure::netcdf_deflate_level, argv[i]);
      options.netcdf_deflate = level;
    } else if (is("-shuffle")) {
      options.netcdf_shuffle = true;
    } else if (is("-at")) {
      const char* place = value();
      if (place[0] == '@') {
        read_at_places(place, options.at_places);
      } else {
        options.at_places.push_back(parse_at_place(place));
      }
    } else if (is("-w")) {
      parse_where(value(), options.where);
    } else if (is("-o")) {
      options.dump_file_name = value();
    } else if (!options.grib_file_name) {
      options.grib_file_name = arg;
    } else {
      std::fprintf(stderr, "argument: %s ????\n", arg);
    }
  }
  if (!options.grib_file_name) usage_failure(program);
  // -ppos lists positions alone, so the group of -at would have no line to go on.
  if (!options.at_places.empty() &&
      (options.print_positions || (options.inventory_mode != inventory_regular &&
                                   options.inventory_mode != inventory_short))) {
    fail(Failure::bad_at_argument, options.at_places.front().argument.c_str(),
         "needs the regular or the short inventory");
  }
  // Keys in brackets in -o name a dump file a record.
  options.dump_by_keys = is_dump_template(options.dump_file_name);
  if (options.dump_by_keys) {
    template_keys(options.dump_file_name);
    if (options.dump_format == dump_netcdf) {
      fail(Failure::bad_dump_template, options.dump_file_name, "-netcdf writes one file");
    }
  }
  // -ppos lists where records stand without reading their headers.
  if (!options.where.empty() && options.print_positions) {
    fail(Failure::bad_where_clause, argv_of_where(argc, argv), "cannot go with -ppos");
  }
  // The listing of -netcdf comes of its first pass, which reads the headers alone.
  if (!options.at_places.empty() && options.dump_format == dump_netcdf) {
    fail(Failure::bad_at_argument, options.at_places.front().argument.c_str(),
         "cannot go with -netcdf, whose listing reads the headers alone");
  }
  // A netCDF file is written under a temporary name and renamed, which standard output
  // cannot be.
  if (options.dump_format == dump_netcdf && options.dump_to_stdout() && !options.print_positions) {
    fail(Failure::netcdf_bad_target, "-", "standard output cannot hold a netCDF file");
  }
  return options;
}

}  // namespace dovix

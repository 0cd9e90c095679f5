#pragma once

// Dumps split by keys: -o 'out_[shortName]_[level].grb' writes each record's block into
// the file its keys name, each file opened on first use and reported once at the end.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "decode/grid/grid_size.h"
#include "driver/dump_template_name.h"
#include "driver/file_closer.h"
#include "driver/run_options.h"
#include "dump/dump_sink.h"
#include "dump/dump_writer.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// The file name of the record for a template: each [key] its value as -json gives it;
// fails naming the record and the key where the record has no value for it.
std::string expand_dump_template(const std::string& name, const RecordSections& sections,
                                 const GridSize& grid, std::int64_t number, std::int64_t position);

class TemplateDumps {
 public:
  TemplateDumps(const RunOptions& options, const DumpWriter& writer);
  // The sink of the file `name`, opened (emptied, or for -append added to) on first use.
  DumpSink& sink_for(const std::string& name);
  // Writes out every file, closes it and reports it once on `report` with its records.
  void finish(std::FILE* report);

 private:
  struct Output {
    std::string name;
    File file;
    std::unique_ptr<DumpSink> sink;
    std::int64_t records = 0;
  };
  const RunOptions& options_;
  const DumpWriter& writer_;
  std::vector<std::unique_ptr<Output>> outputs_;  // in the order of first use
  std::map<std::string, Output*> by_name_;
};

}  // namespace dovix

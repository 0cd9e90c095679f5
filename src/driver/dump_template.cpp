/*
 * Splits a dump over files named by the records' own keys. expand_dump_template makes the name for
 * one record, sink_for turns a name into an open sink, and finish writes out and closes them.
 * `outputs_` owns the files, while `by_name_` points into it for lookup. finish must come last,
 * because it drops the sinks that sink_for would hand out again.
 */
#include "driver/dump_template.h"

#include <new>

#include "driver/failure.h"
#include "driver/same_file.h"
#include "identity/key_selection.h"
#include "identity/record_identity.h"
#include "identity/record_keys.h"
#include "inventory/json_listing.h"

namespace dovix {

// Needs a name whose brackets are closed, as template_keys checks. Example: out_[level].grb with
// the integer level 500 becomes out_500.grb.
std::string expand_dump_template(const std::string& name, const RecordSections& sections,
                                 const GridSize& grid, std::int64_t number, std::int64_t position) {
  thread_local RecordKeys keys;
  record_identity(sections, grid, number, position, keys);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = name.find('[', from)) != std::string::npos;) {
    const std::size_t close = name.find(']', at);
    out += name.substr(from, at - from);
    const std::string key = name.substr(at + 1, close - at - 1);
    const Key* k = keys.find(key);
    if (!k || k->type == Key::Type::missing) {
      fail(Failure::template_key_missing, name, number, key);
    }
    switch (k->type) {
      case Key::Type::integer:
        out += std::to_string(k->integer);
        break;
      case Key::Type::text:
        out += k->text;
        break;
      case Key::Type::real: {
        // As the -json line writes it.
        RecordKeys one;
        // Writes an object of this one key and keeps what lies between the first colon and the
        // last character: from {"k":0.5}, with its colon at index 4, the 3 characters 0.5.
        one.add_real(key, k->real);
        std::string line;
        append_json_object(line, one);
        out += line.substr(line.find(':') + 1, line.size() - line.find(':') - 2);
        break;
      }
      case Key::Type::missing:
        break;
    }
    from = close + 1;
  }
  return out + name.substr(from);
}

TemplateDumps::TemplateDumps(const RunOptions& options, const DumpWriter& writer)
    : options_(options), writer_(writer) {}

DumpSink& TemplateDumps::sink_for(const std::string& name) {
  if (const auto found = by_name_.find(name); found != by_name_.end()) {
    // Each call counts as one record in the final report, so call it once for each record dumped.
    ++found->second->records;
    return *found->second->sink;
  }
  const std::string grib = options_.input_is_stdin() ? "/dev/stdin" : *options_.grib_file_name;
  // Checked before fopen, whose "w" modes would empty the GRIB file.
  if (same_file(name, grib)) fail(Failure::dump_is_grib_file, name);
  const bool text = writer_.text_file();
  const char* mode = options_.append_dump ? (text ? "a" : "ab") : (text ? "w" : "wb");
  auto output = std::make_unique<Output>();
  output->name = name;
  output->file.reset(std::fopen(name.c_str(), mode));
  if (!output->file) fail(Failure::cannot_open_dump_named, name);
  try {
    // The sink gets only the descriptor, so the file must stay open for as long as the sink is
    // used.
    output->sink = std::make_unique<DumpSink>(fileno(output->file.get()));
  } catch (const std::bad_alloc&) {
    fail(Failure::not_enough_memory);
  }
  output->records = 1;
  Output* raw = output.get();
  // Registered only once file and sink both exist, so a failure above leaves no half-made entry
  // behind.
  outputs_.push_back(std::move(output));
  by_name_[name] = raw;
  return *raw->sink;
}

void TemplateDumps::finish(std::FILE* report) {
  for (const std::unique_ptr<Output>& o : outputs_) {
    const bool written = o->sink->flush();
    o->sink.reset();
    // release() hands the stream to fclose, so that its result can be checked and File does not
    // close it a second time. An earlier failure in the chain leaves File as the owner.
    if (!written || std::fflush(o->file.get()) != 0 || std::ferror(o->file.get()) ||
        std::fclose(o->file.release()) != 0) {
      fail(Failure::dump_write_error, o->name);
    }
    std::fprintf(report, "%s: %lld record(s)\n", o->name.c_str(),
                 static_cast<long long>(o->records));
  }
}

}  // namespace dovix

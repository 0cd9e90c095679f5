#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dump/dump_sink.h"
#include "dump/dump_writer.h"

namespace dovix {

// One record's block as the work on the record makes it: the writer's header and trailer,
// and the values that go between them in pieces. Its memory is kept from record to record.
struct DumpBlock {
  bool present = false;  // the record has a block in the dump
  DumpRecord record;
  std::string header;
  std::string trailer;
  float* values = nullptr;  // record.grid.nxny values, when the writer takes values
  std::string target;       // the dump file of -o's template, when it has one

  void clear() {
    present = false;
    target.clear();
    header.clear();
    trailer.clear();
    values = nullptr;
  }
};

// How a block's values are cut into pieces: `size` values each (the last may be shorter).
struct PiecePlan {
  std::int64_t size = 0;
  std::int64_t count = 0;
};

// The pieces of `block`: one for a writer in place, else pieces of `preferred` values.
// A block without values has none.
PiecePlan plan_pieces(const DumpWriter& writer, const DumpBlock& block, std::int64_t preferred);

// Octets of a piece, ready to write.
struct PieceOctets {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// Makes piece `k` of `block`: in place over its values for a writer in place, else in
// `room`, which holds writer.piece_room(plan.size) octets.
PieceOctets make_piece(const DumpWriter& writer, const DumpBlock& block, const PiecePlan& plan,
                       std::int64_t k, unsigned char* room);

// Puts the octets of a block's pieces into the dump, in turn, for write_dump_block.
class PieceSource {
 public:
  virtual ~PieceSource() = default;
  virtual void put(std::int64_t k, DumpSink& dump) = 0;
};

// The one way a block goes to the dump file: its header, its pieces in order, its trailer.
void write_dump_block(const DumpBlock& block, std::int64_t piece_count, PieceSource& pieces,
                      DumpSink& dump);

// Pieces made one after the other when asked, for a writer on one thread: in place over
// the values, or else in the dump's own memory, where they are written from.
class PiecesInTurn final : public PieceSource {
 public:
  PiecesInTurn(const DumpWriter& writer, std::int64_t preferred);
  // Writes `block` to `dump`.
  void write(const DumpBlock& block, DumpSink& dump);
  void put(std::int64_t k, DumpSink& dump) override;

 private:
  const DumpWriter& writer_;
  const std::int64_t preferred_;
  const DumpBlock* block_ = nullptr;
  PiecePlan plan_;
};

}  // namespace dovix

/*
 * Cuts a record's values into pieces, has the writer encode them, and puts header, pieces and
 * trailer into the sink in that order. PiecesInTurn::write sets the block and its plan, then
 * write_dump_block calls back put() for each piece. Sink failures are not checked here, since the
 * sink drops whatever follows one.
 */
#include "dump/dump_block.h"

#include <algorithm>

namespace dovix {

PiecePlan plan_pieces(const DumpWriter& writer, const DumpBlock& block, std::int64_t preferred) {
  const std::int64_t values = block.record.grid.nxny;
  if (!block.present || !writer.takes_values() || values <= 0) return {};
  // preferred must be positive, as it becomes the divisor. The division rounds up: 10 values in
  // pieces of 4 give (10 + 3) / 4 = 3, the last with 2.
  const std::int64_t size = writer.in_place() ? values : preferred;
  return {size, (values + size - 1) / size};
}

PieceOctets make_piece(const DumpWriter& writer, const DumpBlock& block, const PiecePlan& plan,
                       std::int64_t k, unsigned char* room) {
  const std::int64_t first = k * plan.size;
  const std::int64_t count = std::min(plan.size, block.record.grid.nxny - first);
  const float* values = block.values + first;
  unsigned char* out =
      writer.in_place() ? reinterpret_cast<unsigned char*>(block.values + first) : room;
  return {out, writer.piece(block.record, values, first, count, out)};
}

void write_dump_block(const DumpBlock& block, std::int64_t piece_count, PieceSource& pieces,
                      DumpSink& dump) {
  dump.put(block.header.data(), block.header.size());
  for (std::int64_t k = 0; k < piece_count; ++k) pieces.put(k, dump);
  dump.put(block.trailer.data(), block.trailer.size());
}

PiecesInTurn::PiecesInTurn(const DumpWriter& writer, std::int64_t preferred)
    : writer_(writer), preferred_(preferred) {}

void PiecesInTurn::write(const DumpBlock& block, DumpSink& dump) {
  block_ = &block;
  plan_ = plan_pieces(writer_, block, preferred_);
  write_dump_block(block, plan_.count, *this, dump);
}

void PiecesInTurn::put(std::int64_t k, DumpSink& dump) {
  if (writer_.in_place()) {
    // The writer may overwrite the block's native values here, so a block is written only once.
    const PieceOctets piece = make_piece(writer_, *block_, plan_, k, nullptr);
    dump.put(piece.data, piece.size);
    return;
  }
  // room() does not grow the buffer, so preferred must keep piece_room within the sink's capacity
  // less a page.
  unsigned char* room = dump.room(writer_.piece_room(plan_.size));
  dump.took(make_piece(writer_, *block_, plan_, k, room).size);
}

}  // namespace dovix

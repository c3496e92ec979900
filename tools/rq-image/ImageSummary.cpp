#include "ImageSummary.h"

namespace rq::imagetool {

namespace {

std::int64_t BytesOf(const BlockList& blocks) {
  std::int64_t bytes = 0;
  for (const WriteBlock& block : blocks) bytes += block.count;
  return bytes;
}

}  // namespace

AreaFigures FiguresOf(const RecordList& records, const BlockList& blocks) {
  AreaFigures figures;
  figures.records = static_cast<std::int64_t>(records.size());
  figures.blocks = static_cast<std::int64_t>(blocks.size());
  figures.bytes = BytesOf(blocks);
  return figures;
}

UpdateFigures UpdateFiguresOf(std::initializer_list<const BlockList*> lists) {
  UpdateFigures figures;
  std::int64_t wireBytes = 0;
  for (const BlockList* list : lists) {
    for (const WriteBlock& block : *list) {
      ++figures.blocks;
      figures.bytes += block.count;
      // A block of 0 bytes is skipped by the programmer: nothing is sent.
      if (block.count != 0) wireBytes += block.count + kPacketOverheadBytes + kReplyBytes;
    }
  }
  figures.seconds = static_cast<double>(wireBytes) * kBitsPerByte / kProgrammingBaud;
  return figures;
}

}  // namespace rq::imagetool

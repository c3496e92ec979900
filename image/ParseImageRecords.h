#pragma once
// Reads the image's Motorola S-record text into records: a header ("S0"),
// data records with 24-bit addresses ("S2") and an end record ("S5", "S7"
// or "S8").

#include <cstddef>

#include "FirmwareImage.h"
#include "ImageRecord.h"

namespace rq {

// Receives the data records of a text one by one, in text order.
class RecordVisitor {
 public:
  virtual ~RecordVisitor() = default;
  // Before the first record: how many records are likely to come, to size
  // lists by. Only a guess.
  virtual void Expect(std::size_t /*records*/) {}
  // One checked data record, valid only during the call; the visitor may
  // change it. Returning false rejects the text.
  virtual bool Take(ImageRecord& record) = 0;
};

// Reads imageText from parseCursor on, appending one record per data record
// in text order, and advances parseCursor. Returns 0 on reaching an end
// record after the header, 1 when the text is rejected (records appended
// before the failure stay in the list). Never reads past imageLength.
int ParseImageRecords(FirmwareImage& image, RecordList& records);

// The same parse, handing each record to visitor instead of a list; also 1
// when the visitor rejects a record.
int VisitImageRecords(FirmwareImage& image, RecordVisitor& visitor);

}  // namespace rq

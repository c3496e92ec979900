#include "BuildWriteBlocks.h"

#include <utility>

#include "AreaBlockMerger.h"
#include "FlashAreas.h"
#include "ParseImageRecords.h"

namespace rq {

namespace {

// Sends each record, as the parser reads it, to the merger of its area. The
// records of one area reach their merger in text order, so the blocks are
// those of parsing the whole text, splitting the records by area and merging
// each area's list; but no record list is ever held.
class AreaRouter : public RecordVisitor {
 public:
  AreaRouter(BlockList& low, BlockList& main, BlockList& boot)
      : lowList_(low), mainList_(main), bootList_(boot), low_(low), main_(main), boot_(boot) {}

  // Each area's list gets no more blocks than there are records.
  void Expect(std::size_t records) override {
    for (BlockList* list : {&lowList_, &mainList_, &bootList_}) list->reserve(records);
  }

  bool Take(ImageRecord& record) override {
    switch (AreaOf(record.address)) {
      case FlashArea::Low:
        return low_.Add(record) == 0;
      case FlashArea::Main:
        return main_.Add(record) == 0;
      case FlashArea::Boot:
        return boot_.Add(record) == 0;
    }
    return false;
  }

  bool Finish() { return low_.Finish() == 0 && main_.Finish() == 0 && boot_.Finish() == 0; }

 private:
  BlockList& lowList_;
  BlockList& mainList_;
  BlockList& bootList_;
  AreaBlockMerger low_;
  AreaBlockMerger main_;
  AreaBlockMerger boot_;
};

}  // namespace

int BuildWriteBlocks(FirmwareImage& image) {
  BlockList low;
  BlockList main;
  BlockList boot;
  AreaRouter router(low, main, boot);
  if (VisitImageRecords(image, router) != 0 || !router.Finish()) return 1;
  image.lowAreaBlocks = std::move(low);
  image.mainAreaBlocks = std::move(main);
  image.bootAreaBlocks = std::move(boot);
  return 0;
}

}  // namespace rq

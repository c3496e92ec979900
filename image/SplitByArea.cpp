#include "SplitByArea.h"

#include "FlashAreas.h"

namespace rq {

void SplitByArea(const RecordList& all, RecordList& low, RecordList& main, RecordList& boot) {
  for (const ImageRecord& record : all) {
    switch (AreaOf(record.address)) {
      case FlashArea::Low:
        low.push_back(record);
        break;
      case FlashArea::Main:
        main.push_back(record);
        break;
      case FlashArea::Boot:
        boot.push_back(record);
        break;
    }
  }
}

}  // namespace rq

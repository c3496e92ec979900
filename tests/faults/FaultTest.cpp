// The campaign's faults: reproducible from the seed, always inside the
// conversation they are placed in, and played by the radio options they name.
#include <gtest/gtest.h>

#include <set>

#include "Fault.h"
#include "Judgement.h"

namespace rq::campaign {
namespace {

// A conversation like the firmware sequence's: replies of several lengths,
// three write packets.
Conversation SmallConversation() {
  Conversation c;
  for (const auto& [name, length] :
       std::vector<std::pair<const char*, std::size_t>>{{"probe", 2},
                                                        {"raise-baud", 2},
                                                        {"model-code", 10},
                                                        {"info-record", 40},
                                                        {"firmware-version", 32},
                                                        {"erase-84", 2},
                                                        {"write", 2},
                                                        {"write", 2},
                                                        {"write", 2},
                                                        {"end", 1}}) {
    c.replies.push_back({name, length, false});
  }
  c.writes = {{0x10000, 64}, {0x14000, 32}, {0xC21C0, 64}};
  return c;
}

TEST(Faults, TheSameSeedGivesTheSameFaultsAndAnotherSeedOthers) {
  const Conversation c = SmallConversation();
  auto draw = [&c](std::uint64_t seed) {
    Random random(seed);
    std::vector<std::string> faults;
    for (int i = 0; i < 50; ++i) faults.push_back(RandomFault(random, c).Describe());
    return faults;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));
}

TEST(Faults, EveryKindComesUpAndEachStaysInsideItsReplyOrPacket) {
  const Conversation c = SmallConversation();
  Random random(1);
  std::set<FaultKind> kinds;
  for (int i = 0; i < 2000; ++i) {
    const Fault f = RandomFault(random, c);
    kinds.insert(f.kind);
    if (f.kind == FaultKind::RestartInWrite) {
      ASSERT_GE(f.writePacket, 1u);
      ASSERT_LE(f.writePacket, c.writes.size());
      EXPECT_LE(f.restartBytes, c.writes[f.writePacket - 1].count);
      EXPECT_EQ(f.target, "write");
      continue;
    }
    ASSERT_GE(f.reply, 1u);
    ASSERT_LE(f.reply, c.replies.size());
    EXPECT_LT(f.offset, c.replies[f.reply - 1].length);
    EXPECT_EQ(f.target, c.replies[f.reply - 1].request);
    EXPECT_EQ(f.nextTarget, f.reply < c.replies.size() ? c.replies[f.reply].request : "");
  }
  EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kFaultKinds));
}

TEST(Faults, EachKindNamesTheRadioOptionThatPlaysIt) {
  Fault f;
  f.reply = 12;
  f.offset = 3;
  f.delayMs = 1800;
  f.extraBytes = 2;
  f.writePacket = 4;
  f.restartBytes = 17;
  const std::pair<FaultKind, std::vector<std::string>> cases[] = {
      {FaultKind::DroppedByte, {"--drop-reply", "12:3"}},
      {FaultKind::DroppedReply, {"--drop-reply", "12:all"}},
      {FaultKind::LateReply, {"--late-reply", "12:1800"}},
      {FaultKind::CorruptedByte, {"--corrupt-reply", "12:3"}},
      {FaultKind::ExtraBefore, {"--extra-bytes-before", "12:2"}},
      {FaultKind::ExtraAfter, {"--extra-bytes-after", "12:2"}},
      {FaultKind::Nak, {"--nak-reply", "12"}},
      {FaultKind::HangUp, {"--hang-up-after-reply", "12"}},
      {FaultKind::RestartInWrite, {"--restart-in-write", "4:17"}},
  };
  for (const auto& [kind, args] : cases) {
    f.kind = kind;
    EXPECT_EQ(f.SimArgs(), args) << FaultKindName(kind);
  }
}

TEST(Faults, RestartFaultFindsWhetherItsPacketGoesOnTheSecondLink) {
  Conversation c = SmallConversation();
  c.replies[8].secondLink = true;  // the third write packet
  EXPECT_FALSE(RestartFault(c, 2, 5).secondLink);
  EXPECT_TRUE(RestartFault(c, 3, 5).secondLink);
}

TEST(Faults, MessagesAFaultMayCauseFollowTheRequestItHits) {
  struct Case {
    const char* target;
    bool secondLink;
    std::set<Message> messages;
  };
  const Case cases[] = {
      {"raise-baud", false, {Message::General}},
      {"write", true, {Message::General}},
      {"model-code", true, {Message::General, Message::Model}},
      {"info-record", false, {Message::General, Message::VersionFormat}},
      {"info-record", true, {Message::General}},
      {"boot-version", false, {Message::General, Message::VersionFormat}},
      {"firmware-version", false, {Message::General, Message::OldFirmware, Message::VersionFormat}},
  };
  for (const Case& c : cases) {
    Fault f;
    f.kind = FaultKind::CorruptedByte;
    f.target = c.target;
    f.secondLink = c.secondLink;
    EXPECT_EQ(MessagesFaultMayCause(f), c.messages) << c.target;
  }
  // A pulled cable fails the exchange after the reply it follows.
  Fault hangUp;
  hangUp.kind = FaultKind::HangUp;
  hangUp.target = "ack";
  hangUp.nextTarget = "boot-version";
  EXPECT_EQ(MessagesFaultMayCause(hangUp),
            (std::set<Message>{Message::General, Message::VersionFormat}));
  hangUp.kind = FaultKind::DroppedReply;
  EXPECT_EQ(MessagesFaultMayCause(hangUp), std::set<Message>{Message::General});

  Fault restart;
  restart.kind = FaultKind::RestartInWrite;
  restart.target = "write";
  EXPECT_EQ(MessagesFaultMayCause(restart), std::set<Message>{Message::General});
}

}  // namespace
}  // namespace rq::campaign

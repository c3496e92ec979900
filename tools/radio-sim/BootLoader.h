#pragma once
// The radio's boot loader: its side of the conversation with the updater, as
// a state machine over the requests that arrive on the wire. It answers what
// a real boot loader answers, checks every rule the updater must keep, and
// records each breach in the report (answering NAK where a reply is due).

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ConversationPlan.h"
#include "FlashMemory.h"
#include "LineFraming.h"
#include "Requests.h"
#include "Scenario.h"
#include "SimReport.h"
#include "Wire.h"

namespace rq::sim {

enum class ServeResult { kContinue, kHangUp, kLineLost };

class BootLoader {
 public:
  // lineFd: a descriptor of the pseudo-terminal pair, to read the line settings.
  // trace (may be null) gets one line per request.
  BootLoader(const Scenario& scenario, FlashMemory& flash, Wire& wire, int lineFd,
             SimReport& report, SimClock::time_point start, std::ostream* trace);

  // Waits up to `wait` for a request, then handles it completely.
  ServeResult ServeOne(SimClock::duration wait);

  unsigned EndedConversations() const { return report_.conversationsEnded; }

 private:
  // Where the link stands.
  enum class State {
    kHunting,            // key 0, listening for the probe
    kFound,              // probe answered; 0x12 0xF2 next, at 9600 baud
    kRaised,             // 0x23 0xF1 next, at 19200 baud from here on
    kConfirmed,          // 0x02 next
    kModelSent,          // the updater's ACK next
    kModelAcknowledged,  // 0x32 0xF1 next
    kCommand32Done,      // 0x03 next
    kInfoSent,           // the clock byte next, unscrambled
    kClockReceived,      // the updater's ACK next; then the key changes
    kKeyed,              // link key in force: see Phase
    kRestarting,         // after 0x93 0xF1, deaf until it runs again
  };
  // What the keyed link expects.
  enum class Phase {
    kBootQuery,       // 0x90 next (after a restart, also the first erase pair)
    kBootAck,         // the updater's ACK after the boot stamp
    kFirmwareQuery,   // the firmware version query next
    kMustEnd,         // a reply obliged the updater to end the conversation
    kRefusedQuietly,  // unsupported boot loader: the updater stops, link left up
    kFollowingPlan,   // erasing and programming in the order of plan_
  };

  // One request being handled.
  struct Request {
    RequestRecord record;
    const RequestForm* form = nullptr;
    std::vector<std::uint8_t> bytes;  // before scrambling
    LineFraming line;
    bool withheld = false;   // a reply was due but the radio kept silent
    bool corrupted = false;  // the reply was corrupted on purpose
    std::string played;      // other faults played on the reply, for the outcome
  };

  // Reading.
  bool TakeProbe(SimClock::duration window);
  bool ReadRest(Request& request, std::size_t n);

  // Dispatch.
  void HandleProbe(Request& request);
  void HandleHuntByte(Request& request, std::uint8_t raw);
  void HandleClockByte(Request& request, std::uint8_t raw);
  void HandleUnknown(Request& request, std::uint8_t raw);
  void HandleRequest(Request& request);
  bool CheckLine(Request& request, std::uint32_t expectedBaud);
  void HandleLinkRequest(Request& request);
  void HandleKeyedRequest(Request& request);
  void HandlePlanRequest(Request& request);
  void HandleEnd(Request& request);
  void HandleErase(Request& request);
  void HandleWrite(Request& request);
  void HandleBootCopy(Request& request);
  void ServeRestart(SimClock::duration wait);

  // Replies and records.
  // Sends a reply (bytes before scrambling) and returns it as sent.
  std::vector<std::uint8_t> Reply(Request& request, std::vector<std::uint8_t> bytes,
                                  SimClock::time_point notBefore = {});
  void Refuse(Request& request, const std::string& violation);
  // Refuses the request in its refusal shape when the scenario wants its
  // reply refused; true when it did.
  bool RefuseOnPurpose(Request& request);
  // The reply as it goes on the wire: scrambled, with bytes dropped or added
  // as the scenario's faults want.
  std::vector<std::uint8_t> WireBytes(Request& request, const std::vector<std::uint8_t>& bytes);
  void RestartByFault(const std::string& why);
  void OutOfPlace(Request& request);
  void Violation(const std::string& text);
  void Note(const std::string& text);
  void Finish(Request& request, const std::string& outcome);
  Request Begin(const char* name);

  void StartPlan(const Plan& plan);
  void ResetLink();
  std::string StateName() const;
  std::string Expected() const;
  double Ms(SimClock::time_point t) const;
  bool WriteAllowed(std::uint32_t address, unsigned count, std::string& why) const;
  bool WriteInPlace() const;
  bool EndIsEarly() const;
  bool ModelAcceptable() const;

  const Scenario& scenario_;
  FlashMemory& flash_;
  Wire& wire_;
  int lineFd_;
  SimReport& report_;
  SimClock::time_point start_;
  std::ostream* trace_;

  State state_ = State::kHunting;
  Phase phase_ = Phase::kBootQuery;
  std::uint8_t key_ = 0;
  std::uint8_t previousKey_ = 0;
  std::uint8_t clock_ = 0;
  unsigned conversation_ = 0;
  bool afterRestart_ = false;  // the link being built follows a 0x93 0xF1 restart
  SimClock::time_point restartDone_{};
  bool restartViolationNoted_ = false;
  std::vector<std::uint8_t> sentModel_;  // the model reply as sent
  std::string bootStampSent_;
  bool bootSupported_ = true;
  std::string mustEndReason_;

  const Plan* plan_ = nullptr;
  std::size_t planStep_ = 0;
  bool mainAreaWritten_ = false;

  // Something went wrong on the radio's side (a refusal, a fault), so the
  // updater has a reason to give up early.
  bool updaterHasCause_ = false;
  bool notRawReported_ = false;

  unsigned replies_ = 0;
  unsigned writePackets_ = 0;
  unsigned erasePairs_ = 0;
  bool muted_ = false;
  bool hangUp_ = false;
  // Restarted by a fault: until the next probe, bytes from the updater (the
  // rest of its packet, its end command) are expected, not rule breaches.
  bool faultRestart_ = false;
};

}  // namespace rq::sim

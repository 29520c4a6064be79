// Every record reader of the backend's answers: the JSON records, the joined-room answer and the
// room parameters. The records may refuse a text only with JsonRecordError; the other two never
// throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "QuietLog.h"
#include "net/ApiResponse.h"
#include "net/ChatHistoryData.h"
#include "net/ChatHistoryResponse.h"
#include "net/FeedbackResponse.h"
#include "net/JoinedRoomAnswer.h"
#include "net/JsonRecord.h"
#include "net/LoginResponse.h"
#include "net/RegisterResponse.h"
#include "net/RoomParameters.h"
#include "net/SendCodeResponse.h"
#include "net/UserInfoResponse.h"

namespace {

template <class T>
void ReadRecord(const std::string& text) {
  try {
    const T record = app::JsonRecord::Read<T>(text);
    // What was read writes back and reads again.
    (void)app::JsonRecord::Read<T>(app::JsonRecord::Write(record));
  } catch (const app::JsonRecordError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadRecord<app::ApiResponse<app::ChatHistoryData>>(text);
  ReadRecord<app::ChatHistoryResponse>(text);
  ReadRecord<app::FeedbackResponse>(text);
  ReadRecord<app::LoginResponse>(text);
  ReadRecord<app::RegisterResponse>(text);
  ReadRecord<app::SendCodeResponse>(text);
  ReadRecord<app::UserInfoResponse>(text);
  (void)app::JoinedRoomAnswer::FromBody(text);
  (void)app::RoomParameters::FromAnswer(text);
  return 0;
}

/*
 * Passes the history answer's text to the SIMD record reader and returns the record it fills.
 */
#include "net/ChatHistoryResponse.h"

#include "net/SimdRecordReader.h"

namespace app {

ChatHistoryResponse ChatHistoryResponse::ReadAnswer(std::string_view text) {
  return SimdRecordReader::Read<ChatHistoryResponse>(text);
}

}  // namespace app

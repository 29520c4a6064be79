/*
 * Packs I420 pictures into binary room frames and reads them back. A frame is a zero byte, the
 * room id and user id each behind a length byte, six 32-bit integers of geometry, then the Y, U
 * and V planes without separators. ReadHeader has to succeed first on the same bytes: Resend and
 * ReadFrame start from the body offset it found and do not check again that the geometry fits.
 */
#include "platform/rtc/VideoWire.h"

#include <cstring>
#include <string>

namespace platform::rtc {

namespace {

// Width, height, rotation and the three line sizes, four bytes each, in that order.
constexpr size_t kGeometryBytes = 6 * 4;

void PutInt(std::string& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    out += static_cast<char>(static_cast<unsigned char>(bits >> shift));
  }
}

// Little-endian, the reverse of PutInt: bytes 80 02 00 00 (hex) give 0x280, which is 640. There is
// no bounds check, so the caller must know that four bytes follow `at`.
int32_t GetInt(std::string_view in, size_t at) {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) {
    bits = (bits << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
  }
  return static_cast<int32_t>(bits);
}

bool InRange(int32_t value) {
  return value >= 1 && value <= VideoWire::kMaxSide;
}

// Bytes of each plane for that geometry.
std::array<size_t, 3> PlaneBytes(int32_t height, const std::array<int32_t, 3>& lineSizes) {
  // Callers check the ranges first, since a negative value would turn into a huge size here.
  // Halving rounds down: height 5 with line sizes 8, 4, 4 gives 40, 8 and 8 bytes.
  const auto rows = static_cast<size_t>(height);
  return {static_cast<size_t>(lineSizes[0]) * rows, static_cast<size_t>(lineSizes[1]) * (rows / 2),
          static_cast<size_t>(lineSizes[2]) * (rows / 2)};
}

void PutIds(std::string& out, std::string_view roomId, std::string_view userId) {
  // Ids longer than a length byte can say are cut; the service refuses such ids at join.
  roomId = roomId.substr(0, 255);
  userId = userId.substr(0, 255);
  out += '\0';
  out += static_cast<char>(static_cast<unsigned char>(roomId.size()));
  out += roomId;
  out += static_cast<char>(static_cast<unsigned char>(userId.size()));
  out += userId;
}

}  // namespace

bool VideoWire::IsVideo(std::string_view frame) {
  return !frame.empty() && frame[0] == '\0';
}

std::optional<std::string> VideoWire::Frame(std::string_view roomId, std::string_view userId,
                                            const VideoFrame& frame) {
  if (!InRange(frame.width) || !InRange(frame.height) || !InRange(frame.lineSizes[0]) ||
      !InRange(frame.lineSizes[1]) || !InRange(frame.lineSizes[2])) {
    return std::nullopt;
  }
  const auto bytes = PlaneBytes(frame.height, frame.lineSizes);
  for (size_t i = 0; i < 3; ++i) {
    // A plane may hold more than its geometry needs; only the needed bytes are sent.
    if (frame.planes[i].size() < bytes[i]) {
      return std::nullopt;
    }
  }
  std::string out;
  out.reserve(3 + roomId.size() + userId.size() + kGeometryBytes + bytes[0] + bytes[1] + bytes[2]);
  PutIds(out, roomId, userId);
  for (int32_t value : {frame.width, frame.height, frame.rotation, frame.lineSizes[0],
                        frame.lineSizes[1], frame.lineSizes[2]}) {
    PutInt(out, value);
  }
  for (size_t i = 0; i < 3; ++i) {
    out.append(reinterpret_cast<const char*>(frame.planes[i].data()), bytes[i]);
  }
  return out;
}

std::optional<VideoWire::Header> VideoWire::ReadHeader(std::string_view frame) {
  if (!IsVideo(frame) || frame.size() < 2) {
    return std::nullopt;
  }
  const size_t roomLength = static_cast<unsigned char>(frame[1]);
  // An empty room id is refused, while an empty user id passes. The size check also makes the read
  // of the user id's length byte valid.
  if (roomLength == 0 || frame.size() < 3 + roomLength) {
    return std::nullopt;
  }
  const size_t userLength = static_cast<unsigned char>(frame[2 + roomLength]);
  // For room "ab" and user "xyz" the second length byte is at 4, the user id at 5 to 7, and the
  // body starts at 8.
  const size_t body = 3 + roomLength + userLength;
  if (frame.size() < body + kGeometryBytes) {
    return std::nullopt;
  }
  return Header{std::string(frame.substr(2, roomLength)),
                std::string(frame.substr(3 + roomLength, userLength)), body};
}

std::string VideoWire::Resend(std::string_view frame, const Header& header,
                              std::string_view userId) {
  std::string out;
  out.reserve(frame.size() - header.bodyOffset + 3 + header.roomId.size() + userId.size());
  PutIds(out, header.roomId, userId);
  // Geometry and planes go on byte for byte, without being decoded; just the ids in front are
  // rewritten, with the caller's user id replacing the one in the frame.
  out.append(frame.substr(header.bodyOffset));
  return out;
}

std::optional<VideoFrame> VideoWire::ReadFrame(std::string_view frame, const Header& header,
                                               std::string* why, std::string* geometry) {
  size_t at = header.bodyOffset;
  VideoFrame video;
  video.width = GetInt(frame, at);
  video.height = GetInt(frame, at + 4);
  video.rotation = GetInt(frame, at + 8);
  for (size_t i = 0; i < 3; ++i) {
    video.lineSizes[i] = GetInt(frame, at + 12 + 4 * i);
  }
  // Moved past the geometry before any refusal, so that `frame.size() - at` below counts plane
  // bytes alone.
  at += kGeometryBytes;
  const auto refuse = [&](const char* reason) -> std::optional<VideoFrame> {
    if (why != nullptr) {
      *why = reason;
    }
    if (geometry != nullptr) {
      *geometry = std::to_string(video.width) + " x " + std::to_string(video.height) +
                  ", line sizes " + std::to_string(video.lineSizes[0]) + ", " +
                  std::to_string(video.lineSizes[1]) + ", " + std::to_string(video.lineSizes[2]) +
                  ", " + std::to_string(frame.size() - at) + " bytes of planes";
    }
    return std::nullopt;
  };
  if (!InRange(video.width) || !InRange(video.height) || !InRange(video.lineSizes[0]) ||
      !InRange(video.lineSizes[1]) || !InRange(video.lineSizes[2])) {
    return refuse(kOutOfRange);
  }
  const auto bytes = PlaneBytes(video.height, video.lineSizes);
  // The match must be exact, so trailing bytes are refused as well as missing ones; the copies
  // below rely on it to stay inside the frame.
  if (frame.size() - at != bytes[0] + bytes[1] + bytes[2]) {
    return refuse(kPlanesMismatch);
  }
  for (size_t i = 0; i < 3; ++i) {
    const auto* start = reinterpret_cast<const uint8_t*>(frame.data() + at);
    video.planes[i].assign(start, start + bytes[i]);
    at += bytes[i];
  }
  return video;
}

}  // namespace platform::rtc

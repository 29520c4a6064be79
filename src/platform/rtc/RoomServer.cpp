#include "platform/rtc/RoomServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "platform/log/Log.h"
#include "platform/rtc/RoomToken.h"
#include "platform/rtc/RoomWire.h"
#include "platform/rtc/VideoWire.h"

namespace platform::rtc {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;

namespace {

constexpr size_t kMaxIdBytes = 255;
// A room holds the user and the agent, and a few observers in tests; more is not a conversation.
constexpr size_t kMaxPeersPerRoom = 8;
// A peer that does not read its frames is cut off rather than buffered without end: a few
// seconds of audio frames, or of a large video stream.
constexpr size_t kMaxQueuedFrames = 4096;
constexpr size_t kMaxQueuedBytes = 96u << 20;
// Frames are read in pieces of at most this, so that what a connection holds of a frame not yet
// whole is counted as it comes.
constexpr size_t kReadPiece = 64 * 1024;
// Once accepted, closing takes at most this long, whatever the peer does with its end.
constexpr auto kCloseTimeout = std::chrono::seconds(2);
// After an accept that failed (no file descriptor left, say), the next one waits this long.
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);
// Lines about connections closed for a cap: at most one of each in this long.
constexpr auto kCapLogInterval = std::chrono::seconds(1);

}  // namespace

class Session;

// Everything here is touched on the server's I/O thread only.
struct RoomServer::State : std::enable_shared_from_this<State> {
  explicit State(Options o) : options(std::move(o)), acceptor(io) {}

  // The clock used for token expiry; options.nowSeconds replaces the system clock when it is set.
  int64_t Now() const {
    if (options.nowSeconds) {
      return options.nowSeconds();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void Accept();
  // A new connection within the caps, an older one making room for it, or none.
  void Admit(tcp::socket socket);
  // Closes the oldest connection that has not joined (from `address`, when given); false when
  // there is none.
  bool EvictOldestWaiting(const asio::ip::address* address);
  void NoteCap(const std::string& which);
  void Deliver(const std::string& roomId, const std::string& exceptUser, bool binary,
               const std::string& frame);

  Options options;
  asio::io_context io;
  tcp::acceptor acceptor;
  asio::steady_timer acceptRetry{io};
  bool acceptFailureLogged = false;
  // Of each cap, when a line last told of it.
  std::map<std::string, std::chrono::steady_clock::time_point> capLogged;
  std::thread thread;
  std::promise<void> ranOut;
  uint16_t port = 0;
  uint64_t admitted = 0;
  // Of frames being read, not yet whole, over all connections.
  size_t heldBytes = 0;
  // room id → user id → its session
  std::map<std::string, std::map<std::string, std::weak_ptr<Session>>> rooms;
  std::set<std::shared_ptr<Session>> sessions;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<RoomServer::State> owner, uint64_t order,
          asio::ip::address from)
      : ws(std::move(socket)),
        state(std::move(owner)),
        deadline(ws.get_executor()),
        serial(order),
        address(std::move(from)) {}

  void Start() {
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    // The largest frame there is; the limits of each kind are checked as frames come (Read).
    ws.read_message_max(VideoWire::kMaxFrameBytes);
    // Until it has joined, anyone who reaches the port may hold this connection: small frames,
    // and not for long.
    deadline.expires_after(state->options.limits.joinDeadline);
    deadline.async_wait([weak = weak_from_this()](beast::error_code ec) {
      if (auto self = weak.lock(); !ec && self && !self->joined) {
        self->End();
      }
    });
    ws.async_accept([self = shared_from_this()](beast::error_code ec) {
      if (ec) {
        self->End();
        return;
      }
      websocket::stream_base::timeout limits =
          websocket::stream_base::timeout::suggested(beast::role_type::server);
      // Past the opening handshake this bounds the closing one.
      limits.handshake_timeout = kCloseTimeout;
      self->ws.set_option(limits);
      self->Read();
    });
  }

  // Accepts a frame at any time, though the stream allows just one write at once. A frame over
  // either limit is not queued and ends the session.
  void Send(bool binary, std::string frame) {
    if (closed) {
      return;
    }
    if (queue.size() >= kMaxQueuedFrames || queuedBytes + frame.size() > kMaxQueuedBytes) {
      End();
      return;
    }
    queuedBytes += frame.size();
    queue.emplace_back(binary, std::move(frame));
    // A size of 1 means no write was running; with more, the completion in Write takes the next
    // frame.
    if (queue.size() == 1) {
      Write();
    }
  }

  void End() {
    if (closed) {
      return;
    }
    closed = true;
    deadline.cancel();
    state->heldBytes -= held;
    held = 0;
    for (const auto& [roomId, userId] : memberships) {
      auto room = state->rooms.find(roomId);
      if (room != state->rooms.end()) {
        room->second.erase(userId);
        if (room->second.empty()) {
          state->rooms.erase(room);
        }
      }
    }
    memberships.clear();
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws).socket().close(ignored);
    state->sessions.erase(shared_from_this());
  }

 private:
  // The largest the frame being read may be: small until a join, then a control or audio frame,
  // or a video frame from a joined peer.
  size_t FrameLimit() {
    if (!joined) {
      return RoomWire::kMaxFrameBytesBeforeJoin;
    }
    const std::string_view begun(static_cast<const char*>(buffer.data().data()), buffer.size());
    const bool video = !ws.got_text() && VideoWire::IsVideo(begun);
    return video ? VideoWire::kMaxFrameBytes : RoomWire::kMaxFrameBytes;
  }

  void Read() {
    // Before a join no piece is larger than the whole frame may be.
    const size_t piece = joined ? kReadPiece : RoomWire::kMaxFrameBytesBeforeJoin + 1;
    ws.async_read_some(
        buffer, piece, [self = shared_from_this()](beast::error_code ec, size_t read) {
          if (self->closed) {
            return;
          }
          if (ec) {
            if (ec == websocket::error::message_too_big) {
              Log::Warning("Room service: a frame larger than {0} bytes; connection closed",
                           VideoWire::kMaxFrameBytes);
            }
            self->End();
            return;
          }
          self->held += read;
          self->state->heldBytes += read;
          if (const size_t limit = self->FrameLimit(); self->buffer.size() > limit) {
            Log::Warning("Room service: a frame larger than {0} bytes; connection closed", limit);
            self->End();
            return;
          }
          if (self->state->heldBytes > self->state->options.limits.maxHeldBytes) {
            Log::Warning(
                "Room service: frames not yet whole hold more than {0} bytes; connection closed",
                self->state->options.limits.maxHeldBytes);
            self->End();
            return;
          }
          if (!self->ws.is_message_done()) {
            self->Read();
            return;
          }
          const std::string data = beast::buffers_to_string(self->buffer.data());
          self->buffer.consume(self->buffer.size());
          self->state->heldBytes -= self->held;
          self->held = 0;
          if (self->ws.got_text()) {
            self->OnControl(data);
          } else if (VideoWire::IsVideo(data)) {
            self->OnVideo(data);
          } else {
            self->OnAudio(data);
          }
          if (!self->closed) {
            self->Read();
          }
        });
  }

  // Sends the front frame, which stays in the deque until the write completes because the buffer
  // only points at its bytes. Adding frames at the back does not move it.
  void Write() {
    ws.binary(queue.front().first);
    ws.async_write(asio::buffer(queue.front().second),
                   [self = shared_from_this()](beast::error_code ec, size_t) {
                     if (ec) {
                       self->End();
                       return;
                     }
                     self->queuedBytes -= self->queue.front().second.size();
                     self->queue.pop_front();
                     if (!self->queue.empty() && !self->closed) {
                       self->Write();
                     }
                   });
  }

  // Handles join, message and leave; other types are ignored. A message or leave for a room this
  // connection has not joined does nothing, and a leave is not answered.
  void OnControl(const std::string& text) {
    std::string problem;
    const auto read = RoomWire::ReadControl(text, &problem);
    if (!read) {
      Log::Warning("Room service: a control frame was dropped: {0}", problem);
      return;
    }
    const Json& json = *read;
    const std::string type = RoomWire::Text(json, "type");
    const std::string roomId = RoomWire::Text(json, "room_id");
    if (type == "join") {
      Join(roomId, RoomWire::Text(json, "user_id"), RoomWire::Text(json, "token"));
    } else if (type == "message") {
      const auto member = memberships.find(roomId);
      if (member == memberships.end()) {
        return;
      }
      const std::string messageText = RoomWire::Text(json, "text");
      if (messageText.size() > RoomWire::kMaxMessageBytes) {
        Log::Warning("Room service: a room message of {0} bytes was dropped, more than {1}",
                     messageText.size(), RoomWire::kMaxMessageBytes);
        return;
      }
      const Json out = {{"type", "message"},
                        {"room_id", roomId},
                        {"from", member->second},
                        {"text", messageText}};
      state->Deliver(roomId, member->second, false, RoomWire::Compact(out));
    } else if (type == "leave") {
      const auto member = memberships.find(roomId);
      if (member != memberships.end()) {
        auto room = state->rooms.find(roomId);
        if (room != state->rooms.end()) {
          room->second.erase(member->second);
          if (room->second.empty()) {
            state->rooms.erase(room);
          }
        }
        memberships.erase(member);
      }
    }
  }

  void Join(const std::string& roomId, const std::string& userId, const std::string& token) {
    auto refuse = [&](const char* reason) {
      Send(false,
           RoomWire::Compact({{"type", "refused"}, {"room_id", roomId}, {"reason", reason}}));
    };
    if (roomId.empty() || userId.empty() || roomId.size() > kMaxIdBytes ||
        userId.size() > kMaxIdBytes) {
      refuse("bad room or user id");
      return;
    }
    const auto claims = RoomToken::Verify(token, state->options.key);
    if (!claims) {
      refuse("the room token is not valid");
      return;
    }
    if (state->options.appId.empty() || claims->appId != state->options.appId) {
      refuse("the room token is for another application");
      return;
    }
    if (claims->roomId != roomId || claims->userId != userId) {
      refuse("the room token is for another room or user");
      return;
    }
    if (claims->exp <= state->Now()) {
      refuse("the room token has expired");
      return;
    }
    if (memberships.count(roomId) != 0) {
      refuse("already in the room");
      return;
    }
    if (const auto full = state->rooms.find(roomId); full != state->rooms.end() &&
                                                     full->second.size() >= kMaxPeersPerRoom &&
                                                     full->second.count(userId) == 0) {
      refuse("the room is full");
      return;
    }
    auto& room = state->rooms[roomId];
    // The same user joining again (a new connection after a lost one, a new agent) takes the
    // place of the old membership, which is told so.
    if (auto existing = room.find(userId); existing != room.end()) {
      if (auto old = existing->second.lock(); old && old.get() != this) {
        old->memberships.erase(roomId);
        old->Send(false, RoomWire::Compact({{"type", "refused"},
                                            {"room_id", roomId},
                                            {"reason", "joined again elsewhere"}}));
      }
    }
    room[userId] = weak_from_this();
    memberships[roomId] = userId;
    if (!joined) {
      joined = true;
      deadline.cancel();
    }
    Send(false, RoomWire::Compact({{"type", "joined"}, {"room_id", roomId}}));
  }

  // Rebuilds the frame with the user id held in the membership, so the id written by the sender is
  // not passed on. Frames for a room not joined are dropped.
  void OnAudio(const std::string& frame) {
    auto audio = RoomWire::ReadAudio(frame);
    if (!audio) {
      return;
    }
    const auto member = memberships.find(audio->roomId);
    if (member == memberships.end()) {
      return;
    }
    state->Deliver(audio->roomId, member->second, true,
                   RoomWire::AudioFrame(audio->roomId, member->second, audio->payload));
  }

  void OnVideo(const std::string& frame) {
    const auto header = VideoWire::ReadHeader(frame);
    if (!header) {
      return;
    }
    const auto member = memberships.find(header->roomId);
    if (member == memberships.end()) {
      return;
    }
    state->Deliver(header->roomId, member->second, true,
                   VideoWire::Resend(frame, *header, member->second));
  }

  websocket::stream<beast::tcp_stream> ws;
  std::shared_ptr<RoomServer::State> state;
  asio::steady_timer deadline;
  // Bytes of the frame being read, counted in the state's total.
  size_t held = 0;

 public:
  // In order of arrival.
  const uint64_t serial;
  const asio::ip::address address;
  // Whether it has ever joined a room.
  bool joined = false;
  beast::flat_buffer buffer;
  std::deque<std::pair<bool, std::string>> queue;
  size_t queuedBytes = 0;
  // room id → the user id this connection joined it as
  std::map<std::string, std::string> memberships;

 private:
  bool closed = false;
};

void RoomServer::State::Accept() {
  acceptor.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !self->acceptor.is_open()) {
      return;  // the acceptor was closed
    }
    if (ec) {
      // Out of file descriptors, say: the service keeps listening and tries again shortly.
      if (!self->acceptFailureLogged) {
        self->acceptFailureLogged = true;
        Log::Warning("Room service: a connection could not be accepted: {0}", ec.message());
      }
      self->acceptRetry.expires_after(kAcceptRetry);
      self->acceptRetry.async_wait([self](beast::error_code waited) {
        if (!waited && self->acceptor.is_open()) {
          self->Accept();
        }
      });
      return;
    }
    self->acceptFailureLogged = false;
    self->Admit(std::move(socket));
    self->Accept();
  });
}

void RoomServer::State::Admit(tcp::socket socket) {
  beast::error_code ec;
  const tcp::endpoint remote = socket.remote_endpoint(ec);
  if (ec) {
    return;  // gone already; the socket closes with it
  }
  socket.set_option(tcp::no_delay(true), ec);
  const asio::ip::address address = remote.address();
  size_t fromAddress = 0;
  for (const auto& session : sessions) {
    fromAddress += session->address == address ? 1 : 0;
  }
  if (fromAddress >= options.limits.maxConnectionsPerAddress) {
    NoteCap("from one address");
    if (!EvictOldestWaiting(&address)) {
      return;
    }
  }
  if (sessions.size() >= options.limits.maxConnections) {
    NoteCap("in all");
    if (!EvictOldestWaiting(nullptr)) {
      return;
    }
  }
  auto session =
      std::make_shared<Session>(std::move(socket), shared_from_this(), ++admitted, address);
  sessions.insert(session);
  session->Start();
}

bool RoomServer::State::EvictOldestWaiting(const asio::ip::address* address) {
  std::shared_ptr<Session> oldest;
  for (const auto& session : sessions) {
    if (!session->joined && (address == nullptr || session->address == *address) &&
        (!oldest || session->serial < oldest->serial)) {
      oldest = session;
    }
  }
  if (!oldest) {
    return false;
  }
  oldest->End();
  return true;
}

void RoomServer::State::NoteCap(const std::string& which) {
  const auto now = std::chrono::steady_clock::now();
  auto& logged = capLogged[which];
  if (logged == std::chrono::steady_clock::time_point{} || now - logged >= kCapLogInterval) {
    logged = now;
    Log::Warning(
        "Room service: as many connections as it serves {0}; the oldest that has not joined a "
        "room is closed (or the new one, when all have joined)",
        which);
  }
}

void RoomServer::State::Deliver(const std::string& roomId, const std::string& exceptUser,
                                bool binary, const std::string& frame) {
  const auto room = rooms.find(roomId);
  if (room == rooms.end()) {
    return;
  }
  // Copied: a send may end a session, which changes the room.
  const auto members = room->second;
  for (const auto& [userId, weak] : members) {
    if (userId == exceptUser) {
      continue;
    }
    if (auto session = weak.lock()) {
      session->Send(binary, frame);
    }
  }
}

RoomServer::RoomServer(Options options) : state(std::make_shared<State>(std::move(options))) {}

RoomServer::~RoomServer() {
  Stop();
}

bool RoomServer::Start(uint16_t port) {
  beast::error_code ec;
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
  state->acceptor.open(endpoint.protocol(), ec);
  if (!ec) {
    state->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  }
  if (!ec) {
    state->acceptor.bind(endpoint, ec);
  }
  if (!ec) {
    state->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  }
  if (ec) {
    Log::Error("The room service cannot listen: {0}", ec.message());
    return false;
  }
  state->port = state->acceptor.local_endpoint().port();
  state->Accept();
  state->thread = std::thread([s = state] {
    // A resource error thrown inside a handler ends that handler only; the service runs on.
    for (;;) {
      try {
        s->io.run();
        break;
      } catch (const std::exception& e) {
        Log::Error("Room service: {0}", e.what());
      }
    }
    s->ranOut.set_value();
  });
  return true;
}

void RoomServer::Stop() {
  if (!state->thread.joinable()) {
    return;
  }
  asio::post(state->io, [s = state] {
    beast::error_code ignored;
    s->acceptor.close(ignored);
    s->acceptRetry.cancel();
    const auto sessions = s->sessions;
    for (const auto& session : sessions) {
      session->End();
    }
  });
  // With the acceptor and every socket closed the context runs out of work by itself; should a
  // timer hold it, it is stopped after a moment.
  if (state->ranOut.get_future().wait_for(std::chrono::milliseconds(500)) !=
      std::future_status::ready) {
    state->io.stop();
  }
  state->thread.join();
  state->sessions.clear();
  state->rooms.clear();
}

uint16_t RoomServer::Port() const {
  return state->port;
}

std::string RoomServer::Url() const {
  return "ws://127.0.0.1:" + std::to_string(state->port);
}

// Sends a message in the name of fromUserId, who need not be in the room, and returns how many
// other connected members it was passed to. Waits for the I/O thread, so calling it on that thread
// would never return.
size_t RoomServer::Inject(const std::string& roomId, const std::string& fromUserId,
                          const std::string& text) {
  if (!state->thread.joinable()) {
    return 0;
  }
  std::promise<size_t> reached;
  auto answer = reached.get_future();
  asio::post(state->io, [s = state, roomId, fromUserId, text, &reached] {
    const Json out = {
        {"type", "message"}, {"room_id", roomId}, {"from", fromUserId}, {"text", text}};
    const std::string frame = RoomWire::Compact(out);
    size_t count = 0;
    if (const auto room = s->rooms.find(roomId); room != s->rooms.end()) {
      for (const auto& [userId, weak] : room->second) {
        if (auto session = weak.lock(); session && userId != fromUserId) {
          session->Send(false, frame);
          ++count;
        }
      }
    }
    reached.set_value(count);
  });
  return answer.get();
}

size_t RoomServer::ConnectionCount() const {
  if (!state->thread.joinable()) {
    return 0;
  }
  std::promise<size_t> counted;
  auto answer = counted.get_future();
  asio::post(state->io, [s = state, &counted] { counted.set_value(s->sessions.size()); });
  return answer.get();
}

size_t RoomServer::FrameBytesHeld() const {
  if (!state->thread.joinable()) {
    return 0;
  }
  std::promise<size_t> counted;
  auto answer = counted.get_future();
  asio::post(state->io, [s = state, &counted] { counted.set_value(s->heldBytes); });
  return answer.get();
}

// Counts on the I/O thread as well, because the rooms map may change there at any moment; an
// unknown room gives 0.
size_t RoomServer::PeerCount(const std::string& roomId) const {
  if (!state->thread.joinable()) {
    return 0;
  }
  std::promise<size_t> counted;
  auto answer = counted.get_future();
  asio::post(state->io, [s = state, roomId, &counted] {
    const auto room = s->rooms.find(roomId);
    counted.set_value(room == s->rooms.end() ? 0 : room->second.size());
  });
  return answer.get();
}

}  // namespace platform::rtc

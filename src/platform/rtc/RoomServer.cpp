/*
 * Runs the room service on a loopback WebSocket port and passes messages, audio and video between
 * the peers of a room. A single I/O thread runs the accept loop and the sessions, so the rooms and
 * sessions need no lock; Inject and PeerCount post their work to it and wait. A session reads one
 * frame at a time and looks up its own membership of the room named there, and Deliver queues the
 * result on the other members' sessions. The sessions set owns the connections, while rooms hold
 * weak references. Until Start has succeeded, Inject and PeerCount return 0.
 */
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
// Equals 100,663,296 bytes; whichever of the two limits is met first ends the connection.
constexpr size_t kMaxQueuedBytes = 96u << 20;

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
  void Deliver(const std::string& roomId, const std::string& exceptUser, bool binary,
               const std::string& frame);

  Options options;
  asio::io_context io;
  tcp::acceptor acceptor;
  std::thread thread;
  std::promise<void> ranOut;
  uint16_t port = 0;
  // room id → user id → its session
  std::map<std::string, std::map<std::string, std::weak_ptr<Session>>> rooms;
  std::set<std::shared_ptr<Session>> sessions;
};

// One client connection, which may be a member of several rooms. Each pending read or write holds
// a shared pointer to the session, so it outlives its removal from the sessions set until those
// operations have finished.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<RoomServer::State> owner)
      : ws(std::move(socket)), state(std::move(owner)) {}

  void Start() {
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws.read_message_max(RoomWire::kMaxFrameBytes);
    ws.async_accept([self = shared_from_this()](beast::error_code ec) {
      if (ec) {
        self->End();
        return;
      }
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

  // Does its work once, however many of a failed read, a failed write, a full queue or Stop report
  // the end. The queue is left as it is, since a write in progress may still refer to its front.
  void End() {
    if (closed) {
      return;
    }
    closed = true;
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
  void Read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        if (ec == websocket::error::message_too_big) {
          Log::Warning("Room service: a frame larger than {0} bytes; connection closed",
                       RoomWire::kMaxFrameBytes);
        }
        self->End();
        return;
      }
      const std::string data = beast::buffers_to_string(self->buffer.data());
      self->buffer.consume(self->buffer.size());
      if (self->ws.got_text()) {
        self->OnControl(data);
      } else if (VideoWire::IsVideo(data)) {
        self->OnVideo(data);
      } else {
        self->OnAudio(data);
      }
      // Handling the frame may have ended this session, for example when its own answer overfilled
      // the queue.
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

  // Answers with joined or refused. A refusal leaves the connection open, so the client may try
  // again. The ids are checked against the verified token before any room is touched.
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
    // With 8 members a ninth user is refused, but a user already listed may come back, since that
    // replaces an entry and adds none.
    if (const auto full = state->rooms.find(roomId); full != state->rooms.end() &&
                                                     full->second.size() >= kMaxPeersPerRoom &&
                                                     full->second.count(userId) == 0) {
      refuse("the room is full");
      return;
    }
    // Reached after every refusal, so a refused join never creates an empty room.
    auto& room = state->rooms[roomId];
    // The same user joining again (a new connection after a lost one, a new agent) takes the
    // place of the old membership, which is told so.
    if (auto existing = room.find(userId); existing != room.end()) {
      if (auto old = existing->second.lock(); old && old.get() != this) {
        // Removed before Send: if Send ends the old session, End would otherwise erase this user's
        // entry, and perhaps the whole room, while it is in use here. It also keeps a later End
        // from removing the new membership.
        old->memberships.erase(roomId);
        old->Send(false, RoomWire::Compact({{"type", "refused"},
                                            {"room_id", roomId},
                                            {"reason", "joined again elsewhere"}}));
      }
    }
    room[userId] = weak_from_this();
    memberships[roomId] = userId;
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

 public:
  beast::flat_buffer buffer;
  std::deque<std::pair<bool, std::string>> queue;
  size_t queuedBytes = 0;
  // room id → the user id this connection joined it as
  std::map<std::string, std::string> memberships;

 private:
  bool closed = false;
};

// Each accepted connection arms the next accept, so one is pending until the acceptor fails or is
// closed.
void RoomServer::State::Accept() {
  acceptor.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
    if (ec) {
      return;  // the acceptor was closed
    }
    socket.set_option(tcp::no_delay(true));
    auto session = std::make_shared<Session>(std::move(socket), self);
    // Kept here so that Stop can reach every open connection, including those that have joined no
    // room.
    self->sessions.insert(session);
    session->Start();
    self->Accept();
  });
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

// Returns false if any step fails; each step is skipped after an error, so the first error is the
// one logged. Port 0 lets the system choose a free port, which is read back after binding.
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
  // Has to come before the thread starts, because io.run returns at once when there is no work.
  state->Accept();
  state->thread = std::thread([s = state] {
    s->io.run();
    s->ranOut.set_value();
  });
  return true;
}

// Does nothing when the server never started or was already stopped, which also keeps the one-time
// future of ranOut from being taken twice. Must not be called on the I/O thread, which it waits
// for.
void RoomServer::Stop() {
  if (!state->thread.joinable()) {
    return;
  }
  asio::post(state->io, [s = state] {
    beast::error_code ignored;
    s->acceptor.close(ignored);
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
  // Touched here only after the thread has ended. Sessions and State hold each other, so any
  // session left after a forced stop has to be released for State to be freed.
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

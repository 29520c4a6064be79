/*
 * Puts the server under awkward clients: idle crowds, slow senders and oversized bodies. Raw
 * connections play the clients that break the rules, while ordinary HTTP requests before or after
 * show that others are still served. Timing here is real, measured with the steady clock, because
 * the fixture's manual clock does not drive sockets; the bounds are therefore generous. Limits
 * come from ConnectionLimits' defaults unless a test shortens them and restarts the server.
 */
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DevServerFixture.h"
#include "RawConnection.h"

using namespace std::chrono_literals;

namespace devserver::testing {
namespace {

using Steady = std::chrono::steady_clock;
using ConnectionLimitsTest = DevServerFixture;

// Read from the defaults, so the boundary cases follow if the cap is changed.
const size_t kBodyCap = ConnectionLimits{}.maxBodyBytes;

// A send-code request padded with a member of its own to exactly `size` bytes.
std::string SendCodeBody(const std::string& phone, size_t size) {
  std::string body = R"({"phone_number":")" + phone + R"(","pad":""})";
  // Inserts just before the closing quote and brace. With an 11-digit phone the bare body is 39
  // bytes, so a size of 100 adds 61. `size` must not be below the bare length, or the unsigned
  // subtraction wraps round.
  body.insert(body.size() - 2, size - body.size(), 'x');
  return body;
}

TEST_F(ConnectionLimitsTest, IdleConnectionsDoNotLockOutRealClients) {
  // Eight more than the server admits, so at least eight must be closed even before the real
  // client comes.
  const size_t idleCount = ConnectionLimits{}.maxConnections + 8;
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (size_t i = 0; i < idleCount; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server->Port()));
    ASSERT_TRUE(idle.back()->IsOpen());
  }

  // Makes a locked-out client fail after two seconds instead of holding up the test.
  client->set_read_timeout(2s);
  const auto before = Steady::now();
  const Answer sent = SendCode("13800138000");
  EXPECT_EQ(sent.status, 200);
  EXPECT_TRUE(sent.body.value("success", false));
  EXPECT_LT(Steady::now() - before, 1s);

  size_t closed = 0;
  for (auto& connection : idle) {
    // A short look at each is enough: room had to be made before the request above was answered.
    closed += connection->ClosedWithin(1ms) ? 1 : 0;
  }
  EXPECT_GE(closed, size_t{8}) << "the oldest idle connections make room";
}

TEST_F(ConnectionLimitsTest, SlowAndSilentSendersAreCutOffInBoundedTime) {
  // Both limits are shortened: the silent case runs into the idle one. The trickling cases send a
  // byte every 50 ms, well within 300 ms, so only a limit on the whole request stops them.
  configure = [](DevServerOptions& options) {
    options.connections.idleTimeout = 300ms;
    options.connections.requestTimeout = 300ms;
  };
  RestartServer();
  struct Case {
    const char* name;
    std::string sentAtOnce;
    std::string trickled;  // a byte every 50 ms, never ending before the cut
  };
  const Case cases[] = {
      {"silent", "", ""},
      {"headers a byte at a time", "",
       "POST /api/auth/send_code HTTP/1.1\r\nX-Pad: " + std::string(200, 'x')},
      {"body a byte at a time",
       "POST /api/auth/send_code HTTP/1.1\r\nContent-Type: application/json\r\n"
       "Content-Length: 1000\r\n\r\n",
       std::string(1000, ' ')},
  };
  for (const Case& c : cases) {
    RawConnection connection(server->Port());
    // Sends nothing for the first two cases, whose text is empty here.
    ASSERT_TRUE(connection.Send(c.sentAtOnce)) << c.name;
    const auto opened = Steady::now();
    bool cut = false;
    // Ends the case after three seconds if the server does not cut. The trickled texts would last
    // far longer: 200 padding bytes take ten seconds, 1000 take fifty.
    for (size_t i = 0; !cut && Steady::now() - opened < 3s; ++i) {
      if (i < c.trickled.size()) {
        // The result is ignored, since the server may close at any moment; ClosedWithin decides,
        // and its wait also sets the pace.
        connection.Send(c.trickled.substr(i, 1));
      }
      cut = connection.ClosedWithin(50ms);
    }
    EXPECT_TRUE(cut) << c.name;
    EXPECT_LT(Steady::now() - opened, 1500ms) << c.name;
  }
  EXPECT_TRUE(SendCode("13800138000").body.value("success", false));
}

TEST_F(ConnectionLimitsTest, TheBodyCapHoldsWhateverTheEncoding) {
  enum class Framing { Sized, Chunked, Gzipped };
  struct Case {
    Framing framing;
    size_t size;
    int status;
  };
  // Each framing is tried at the cap, which is accepted, and one byte over, which is not.
  const Case cases[] = {
      {Framing::Sized, kBodyCap, 200},   {Framing::Sized, kBodyCap + 1, 413},
      {Framing::Chunked, kBodyCap, 200}, {Framing::Chunked, kBodyCap + 1, 413},
      {Framing::Gzipped, kBodyCap, 200}, {Framing::Gzipped, kBodyCap + 1, 413},
  };
  int phone = 0;
  for (const Case& c : cases) {
    // A new phone for each case, 13800138000 to 13800138005, because the clock stands still and a
    // second code for the same phone would be refused.
    const std::string body = SendCodeBody("1380013800" + std::to_string(phone++), c.size);
    httplib::Client own("127.0.0.1", server->Port());
    // A few kilobytes on the wire, inflating to the size given.
    own.set_compress(c.framing == Framing::Gzipped);
    const auto post = [&] {
      if (c.framing != Framing::Chunked) {
        return own.Post("/api/auth/send_code", body, "application/json");
      }
      // Given a provider without a length, httplib sends the body in chunks; each call hands over
      // up to 64 KiB from the offset reached.
      return own.Post(
          "/api/auth/send_code",
          [&body](size_t offset, httplib::DataSink& sink) {
            if (offset < body.size()) {
              sink.write(body.data() + offset, std::min<size_t>(64 << 10, body.size() - offset));
            } else {
              sink.done();
            }
            return true;
          },
          "application/json");
    };
    const httplib::Result result = post();
    const std::string label =
        std::to_string(static_cast<int>(c.framing)) + " " + std::to_string(c.size);
    ASSERT_TRUE(result) << label << ": " << httplib::to_string(result.error());
    EXPECT_EQ(result->status, c.status) << label;
    // Parsing without exceptions turns a non-JSON answer into a value that is no object, which the
    // next line reports with its text.
    const auto answer = nlohmann::json::parse(result->body, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << label << ": " << result->body.substr(0, 200);
    EXPECT_EQ(answer.value("success", false), c.status == 200) << label;
    EXPECT_FALSE(answer.value("message", "").empty()) << label;
  }
}

// Neither a length nor chunks means no body, not one read until the client closes.
TEST_F(ConnectionLimitsTest, APostWithoutALengthIsAnsweredAtOnce) {
  RawConnection connection(server->Port());
  connection.Send("POST /api/auth/send_code HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  // Closing within a second shows that the server did not wait for a body; the empty body then
  // gets the usual 400.
  EXPECT_TRUE(connection.ClosedWithin(1s));
  EXPECT_TRUE(connection.Received().starts_with("HTTP/1.1 400")) << connection.Received();
}

TEST_F(ConnectionLimitsTest, AnEndlessChunkedBodyIsStoppedSoonAfterTheCap) {
  const std::string chunk(64 << 10, 'x');
  size_t offered = 0;
  // Keeps a write from blocking for long once the server has stopped reading.
  client->set_write_timeout(2s);
  const auto result = client->Post(
      "/api/auth/send_code",
      [&](size_t, httplib::DataSink& sink) {
        // A backstop at 256 MiB, so the test ends even if nothing stops the upload.
        if (offered >= (size_t{256} << 20)) {
          sink.done();
          return true;
        }
        offered += chunk.size();
        return sink.write(chunk.data(), chunk.size());
      },
      "application/json");
  // The server reads a little past the cap and closes; what the kernels buffered on both sides
  // is all that gets further.
  EXPECT_LT(offered, size_t{64} << 20);
  // The connection may be cut while the client is still writing, and then there is no answer to
  // check.
  if (result) {
    EXPECT_EQ(result->status, 413);
  }
  EXPECT_TRUE(SendCode("13800138000").body.value("success", false)) << "the server carries on";
}

}  // namespace
}  // namespace devserver::testing

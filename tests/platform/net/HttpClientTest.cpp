/*
 * Exercises the HTTP client against servers on this machine: one that parses requests and runs
 * handlers, and a raw one that sends fixed bytes or stays silent. A request passed to the client
 * is answered through the frame loop's queue, so tests must step the loop before a callback or
 * coroutine continues. Tests on refusals also count the connections accepted by a listener, which
 * shows that nothing was sent and not just that an error came back. Some tests change proxy
 * variables of the process and unset them on leaving.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "RawServer.h"
#include "StepUntil.h"
#include "platform/engine/FrameLoop.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Handlers are registered first, then server.Start() is called, then requests go out; tests that
// talk to a raw server leave this one unstarted.
class HttpClientTest : public ::testing::Test {
 protected:
  // Sends and steps frames until the callback has run.
  HttpResponse Exchange(HttpRequest request) {
    // Empty until the callback has run, which tells a missing answer from an empty response.
    std::optional<HttpResponse> answer;
    client.Send(std::move(request), [&](HttpResponse response) { answer = std::move(response); });
    EXPECT_TRUE(StepUntil(loop, [&] { return answer.has_value(); }));
    // If the wait gave up, a default response goes back, so the caller's own checks still run
    // instead of reading an empty optional.
    return answer.value_or(HttpResponse{});
  }

  static HttpRequest Get(const std::string& url, double timeoutSeconds = 5) {
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    return request;
  }

  // Declared first and so destroyed last: the client is given this loop's queue for its answers.
  FrameLoop loop;
  // Before the client, so the client goes first and closes its kept-alive connections: the
  // server would otherwise wait out its keep-alive time-out when stopping.
  LoopbackServer server;
  HttpClient client{loop.Queue()};
};

// Points libcurl's proxy at a listener, so anything that would leave for another host shows up
// there instead of on the network.
class ProxyTrap {
 public:
  // The trap is a member, so it is listening before this body asks for its address. The no_proxy
  // entry lets requests to the local test servers pass by the trap, so it counts just those meant
  // for elsewhere.
  ProxyTrap() {
    ::setenv("http_proxy", trap.Url("").c_str(), 1);
    ::setenv("HTTP_PROXY", trap.Url("").c_str(), 1);
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  }
  ~ProxyTrap() {
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    ::unsetenv("no_proxy");
  }
  const RawServer& Server() const { return trap; }

 private:
  RawServer trap;
};

}  // namespace

TEST_F(HttpClientTest, GetSendsItsHeadersInOrderAndReceivesStatusReasonHeadersAndBody) {
  std::string seenTrace;
  server.Http().Get("/hello", [&](const httplib::Request& req, httplib::Response& res) {
    // The index picks the first and second value of the repeated header, so the joined text shows
    // their order.
    seenTrace = req.get_header_value("X-Trace", 0) + "," + req.get_header_value("X-Trace", 1);
    res.status = 201;
    res.set_header("X-Reply", "yes");
    res.set_content("héllo", "text/plain");
  });
  server.Start();

  HttpRequest request = Get(server.Url("/hello"));
  request.headers = {{"X-Trace", "first"}, {"X-Trace", "second"}};
  const HttpResponse response = Exchange(request);

  ASSERT_FALSE(response.Failed()) << response.error->message;
  EXPECT_EQ(seenTrace, "first,second");
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.reason, "Created");
  // Sent as X-Reply and looked up in lower case: header names match without regard to case.
  EXPECT_EQ(response.Header("x-reply"), "yes");
  EXPECT_EQ(response.body, "héllo");
  EXPECT_EQ(client.InFlight(), 0u);
}

// libcurl adds "Accept: */*" to every request of its own accord; a request that asks for exactly
// its headers must not carry one it did not name.
TEST_F(HttpClientTest, OnlyTheRequestsOwnHeadersGoOutBesidesHostAndLength) {
  std::vector<std::string> seen;
  server.Http().Get("/h", [&](const httplib::Request& req, httplib::Response& res) {
    seen.clear();
    for (const auto& [name, value] : req.headers) {
      // The server library files the peer's addresses among the headers.
      if (!name.starts_with("REMOTE_") && !name.starts_with("LOCAL_")) {
        seen.push_back(name + ": " + value);
      }
    }
    res.set_content("ok", "text/plain");
  });
  server.Start();

  Exchange(Get(server.Url("/h")));
  // The comparison is exact, so any further header, such as a User-Agent, would fail it.
  EXPECT_EQ(seen, std::vector<std::string>{"Host: 127.0.0.1:" + std::to_string(server.Port())});

  HttpRequest named = Get(server.Url("/h"));
  // Now an accept header is expected, since the request names it, and it keeps its lower-case
  // spelling.
  named.headers = {{"accept", "text/plain"}, {"X-Trace", "t"}};
  Exchange(named);
  // The server lists names in case-blind alphabetical order.
  EXPECT_EQ(seen, (std::vector<std::string>{"accept: text/plain",
                                            "Host: 127.0.0.1:" + std::to_string(server.Port()),
                                            "X-Trace: t"}));
}

TEST_F(HttpClientTest, BodiesAndMethodsReachTheServerAsSent) {
  std::string seen;
  auto record = [&](const httplib::Request& req, httplib::Response& res) {
    // The brackets make a missing Content-Type visible. libcurl would give a POST a form content
    // type of its own, so the expected "POST [] " shows that none was added.
    seen = req.method + " [" + req.get_header_value("Content-Type") + "] " + req.body;
    res.set_content("done", "text/plain");
  };
  server.Http().Post("/items", record);
  server.Http().Put("/items", record);
  server.Http().Delete("/items", record);
  server.Start();

  struct Case {
    HttpMethod method;
    std::string contentType;
    std::string body;
    std::string expected;
  };
  // The length is given because construction from the bare literal would stop at the zero byte.
  // The PUT case thus shows that a body goes out by its length.
  const std::string binary("a\0b", 3);
  const Case cases[] = {
      {HttpMethod::Post, "application/json; charset=utf-8", R"({"name":"小明"})",
       R"(POST [application/json; charset=utf-8] {"name":"小明"})"},
      {HttpMethod::Put, "", binary, "PUT [] " + binary},
      {HttpMethod::Post, "", "", "POST [] "},
      {HttpMethod::Delete, "", "", "DELETE [] "},
  };
  for (const Case& c : cases) {
    // Get fills in the address and time-out; the method is replaced below.
    HttpRequest request = Get(server.Url("/items"));
    request.method = c.method;
    request.body = c.body;
    if (!c.contentType.empty()) {
      request.headers.emplace_back("Content-Type", c.contentType);
    }
    const HttpResponse response = Exchange(request);
    EXPECT_EQ(response.status, 200) << c.expected;
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(HttpClientTest, ReasonPhraseIsTheStatusLinesOrTheStandardOneWhenTheLineHasNone) {
  // A line ending in a space after the code and one ending right at the code both count as having
  // no reason, and the standard phrase for the code is filled in.
  const struct {
    std::string statusLine;
    int status;
    std::string reason;
  } cases[] = {
      {"HTTP/1.1 200 Fine Thanks", 200, "Fine Thanks"},
      {"HTTP/1.1 502 ", 502, "Bad Gateway"},
      {"HTTP/1.1 404", 404, "Not Found"},
  };
  for (const auto& c : cases) {
    // A new raw server for each status line; it hides the fixture's member of the same name, which
    // this test does not start.
    RawServer server(c.statusLine + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    const HttpResponse response = Exchange(Get(server.Url("/")));
    EXPECT_EQ(response.status, c.status) << c.statusLine;
    EXPECT_EQ(response.reason, c.reason) << c.statusLine;
    EXPECT_EQ(response.body, "ok");
  }
}

TEST_F(HttpClientTest, RefusedConnectionAndTimeOutArriveAsFailures) {
  int closedPort = 0;
  {
    // Takes a free port and gives it up at the end of the block, so the connection below finds no
    // listener.
    RawServer gone;
    closedPort = gone.Port();
  }
  const HttpResponse refused = Exchange(Get("http://127.0.0.1:" + std::to_string(closedPort)));
  ASSERT_TRUE(refused.Failed());
  EXPECT_EQ(refused.error->code, 7);  // CURLE_COULDNT_CONNECT
  EXPECT_EQ(refused.status, 0);

  // Given no reply to send, it accepts the connection and stays silent, so the request ends by its
  // time-out.
  RawServer silent;
  const auto start = std::chrono::steady_clock::now();
  const HttpResponse late = Exchange(Get(silent.Url("/"), 0.3));
  ASSERT_TRUE(late.Failed());
  EXPECT_EQ(late.error->code, 28);  // CURLE_OPERATION_TIMEDOUT
  // Ten milliseconds less than the 0.3 s time-out, as room for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms);
  EXPECT_FALSE(late.error->message.empty());
}

TEST_F(HttpClientTest, CleartextToAnotherHostAndOtherSchemesAreRefusedWithoutSending) {
  ProxyTrap trap;
  // The second host merely begins like the loopback address, so a check of the prefix alone would
  // let it through. The last two do name this machine but use other schemes.
  for (const std::string url : {"http://example.com/api", "http://127.0.0.1.example.com/",
                                "ftp://127.0.0.1:21/file", "gopher://127.0.0.1:70/"}) {
    const HttpResponse response = Exchange(Get(url));
    ASSERT_TRUE(response.Failed()) << url;
    EXPECT_EQ(response.error->code, 1) << url;  // CURLE_UNSUPPORTED_PROTOCOL
  }
  const HttpResponse response = Exchange(Get("http://example.com/api"));
  EXPECT_NE(response.error->message.find("Cleartext HTTP"), std::string::npos);
  // An error code alone would not rule out an earlier attempt; the count shows that no connection
  // reached the proxy.
  EXPECT_EQ(trap.Server().Accepted(), 0);
}

TEST_F(HttpClientTest, HeaderWithALineBreakIsRefusedWithoutSending) {
  RawServer listener;
  HttpRequest request = Get(listener.Url("/"));
  // Written out as it stands, this value would end its own line and add a second header,
  // X-Injected.
  request.headers = {{"X-Note", "fine\r\nX-Injected: yes"}};
  const HttpResponse response = Exchange(request);
  ASSERT_TRUE(response.Failed());
  EXPECT_EQ(response.error->code, 43);  // CURLE_BAD_FUNCTION_ARGUMENT
  EXPECT_EQ(listener.Accepted(), 0);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhereARequestCouldGoItself) {
  ProxyTrap trap;
  server.Http().Get(
      "/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/end"); });
  server.Http().Get("/end", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("arrived", "text/plain");
  });
  // The first request goes to the local server and is allowed; it is the address in the redirect
  // that has to be refused.
  server.Http().Get("/away", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://example.com/steal");
  });
  server.Http().Get("/ftp", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("ftp://127.0.0.1/file");
  });
  server.Start();

  const HttpResponse followed = Exchange(Get(server.Url("/hop")));
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "arrived");

  for (const std::string path : {"/away", "/ftp"}) {
    const HttpResponse refused = Exchange(Get(server.Url(path)));
    ASSERT_TRUE(refused.Failed()) << path;
    EXPECT_EQ(refused.error->code, 1);
    EXPECT_NE(refused.error->message.find("Redirect refused"), std::string::npos);
  }
  EXPECT_EQ(trap.Server().Accepted(), 0);

  HttpRequest unfollowed = Get(server.Url("/away"));
  // With following off the redirect itself is the answer, even though its target would be refused.
  // The 302 is the server library's default for set_redirect.
  unfollowed.followRedirects = false;
  const HttpResponse shown = Exchange(unfollowed);
  EXPECT_EQ(shown.status, 302);
  EXPECT_EQ(shown.Header("Location"), "http://example.com/steal");
}

TEST_F(HttpClientTest, ConsecutiveRequestsReuseOneConnection) {
  std::vector<int> ports;
  // The remote port is the client's end of the connection, so equal numbers mean the same
  // connection was used again.
  server.Http().Get("/", [&](const httplib::Request& req, httplib::Response& res) {
    ports.push_back(req.remote_port);
    res.set_content("x", "text/plain");
  });
  server.Start();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Exchange(Get(server.Url("/"))).status, 200);
  }
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0], ports[1]);
  EXPECT_EQ(ports[1], ports[2]);
}

TEST_F(HttpClientTest, AnswersRunOnTheMainThreadInTheQueueDrainNeverInsideSend) {
  server.Http().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("x", "text/plain");
  });
  server.Start();

  // Marks the part of the frame before the queue drain and updates.
  bool inFrameStart = false;
  // The flag is true from this hook until the one for tweens, so a callback that finds it set ran
  // between the two.
  loop.AddHook(FramePhase::FrameStart, [&] { inFrameStart = true; });
  loop.AddHook(FramePhase::Tweens, [&] { inFrameStart = false; });

  bool ran = false;
  bool onMainThread = false;
  bool duringDrain = false;
  client.Send(Get(server.Url("/")), [&](HttpResponse) {
    ran = true;
    onMainThread = loop.Queue().IsMainThread();
    duringDrain = inFrameStart;
  });
  EXPECT_FALSE(ran);
  EXPECT_EQ(client.InFlight(), 1u);
  // The answer waits in the queue for the next frame however long the main thread is away.
  while (loop.Queue().Empty()) {
    std::this_thread::sleep_for(1ms);
  }
  // The answer is already queued, and more waiting does not deliver it; the single step below
  // does.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(ran);
  loop.Step(1.0 / 60);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(onMainThread);
  EXPECT_TRUE(duringDrain);
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, AwaitedRequestResumesItsCoroutineWithTheAnswer) {
  server.Http().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("awaited", "text/plain");
  });
  server.Start();

  std::string body;
  // A coroutine lambda's captures live in the closure object and not in the coroutine frame, so
  // the lambda is kept in a named variable that outlives the task.
  auto caller = [&]() -> Task<void> {
    HttpResponse response = co_await client.SendAsync(Get(server.Url("/")));
    body = response.body;
  };
  Task<void> task = caller();
  // The answer needs a step of the loop, so the coroutine is still suspended at its co_await here.
  EXPECT_FALSE(task.IsDone());
  ASSERT_TRUE(StepUntil(loop, [&] { return task.IsDone(); }));
  EXPECT_EQ(body, "awaited");
}

TEST_F(HttpClientTest, CancellingReleasesTheTransferAndNothingRunsAfterwards) {
  RawServer silent;
  bool resumed = false;
  auto caller = [&]() -> Task<void> {
    co_await client.SendAsync(Get(silent.Url("/")));
    resumed = true;
  };
  Task<void> awaiting = caller();
  // Waits for the connection to be accepted, so the cancel hits a transfer in progress and not one
  // yet to start.
  ASSERT_TRUE(StepUntil(loop, [&] { return silent.Accepted() == 1; }));
  EXPECT_EQ(client.InFlight(), 1u);

  // Cancelling the awaiting task (its owner went away) reaches the request beneath it.
  awaiting.Cancel();
  EXPECT_EQ(client.InFlight(), 0u);
  // The two seconds are shorter than the five-second time-out that Get sets, so a close seen
  // within them comes from the cancel.
  EXPECT_TRUE(silent.WaitForClientClose(2s));

  bool called = false;
  const HttpClient::RequestId id =
      client.Send(Get(silent.Url("/")), [&](HttpResponse) { called = true; });
  EXPECT_TRUE(client.Cancel(id));
  // The first cancel removed the request, so the same id now finds nothing and gives false.
  EXPECT_FALSE(client.Cancel(id));
  // Half a second of frames gives a stray callback the chance to show itself before the checks.
  for (int i = 0; i < 30; ++i) {
    loop.Step(1.0 / 60);
  }
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(called);
}

TEST(HttpClientLifetimeTest, DestroyingTheClientAbortsWhatIsInFlightWithoutCallbacks) {
  FrameLoop loop;
  RawServer silent;
  bool called = false;
  {
    // The inner block ends the client's life while the loop and the server go on, so both can be
    // checked for what it left behind.
    HttpClient client(loop.Queue());
    HttpRequest request;
    request.url = silent.Url("/");
    client.Send(request, [&](HttpResponse) { called = true; });
    ASSERT_TRUE(StepUntil(loop, [&] { return silent.Accepted() == 1; }));
  }
  EXPECT_TRUE(silent.WaitForClientClose(2s));
  // Drains the queue once more; an answer posted during the client's destruction would run its
  // callback here.
  loop.Step(1.0 / 60);
  EXPECT_FALSE(called);
}

// Every way the environment may name a proxy, none of them exempting this machine.
class EveryProxyVariable {
 public:
  explicit EveryProxyVariable(const std::string& url) {
    for (const char* name : kNames) {
      ::setenv(name, url.c_str(), 1);
    }
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
  }
  ~EveryProxyVariable() {
    for (const char* name : kNames) {
      ::unsetenv(name);
    }
  }

 private:
  // One list serves both the constructor and the destructor, so what is set is also unset.
  static constexpr const char* kNames[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                           "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};
};

TEST_F(HttpClientTest, LoopbackAndCleartextRequestsNeverGoThroughAProxy) {
  RawServer proxy;
  EveryProxyVariable environment(proxy.Url(""));
  server.Http().Get("/direct", [](const httplib::Request& req, httplib::Response& res) {
    // Echoes the header back, so the body shows that the request reached this server with its
    // token intact.
    res.set_content(req.get_header_value("Authorization"), "text/plain");
  });
  server.Start();
  HttpRequest request = Get(server.Url("/direct"));
  request.headers = {{"Authorization", "Bearer local-secret"}};
  const HttpResponse response = Exchange(request);
  ASSERT_FALSE(response.Failed()) << response.error->message;
  EXPECT_EQ(response.body, "Bearer local-secret");
  EXPECT_EQ(proxy.Accepted(), 0) << "the bearer token went to the proxy";
}

TEST_F(HttpClientTest, AnswersAboveTheLimitAreRefusedAndTheTransferStopsEarly) {
  // 64 * 1024 = 65536, the number the error message is expected to name.
  constexpr size_t kLimit = 64 * 1024;
  constexpr int kChunks = 4096;  // 16 MiB if it were read to the end
  // Shared with the server's thread, which may still be in the provider after the test ends.
  auto chunksWritten = std::make_shared<std::atomic<int>>(0);
  server.Http().Get("/sized", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(kLimit + 1, 'x'), "text/plain");
  });
  // Exactly the limit is still accepted; /sized has one byte more and is refused.
  server.Http().Get("/fits", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(kLimit, 'x'), "text/plain");
  });
  server.Http().Get("/streamed", [chunksWritten](const httplib::Request&, httplib::Response& res) {
    // A chunked answer announces no length, so its size shows only while it is being read, whereas
    // /sized states its length up front.
    res.set_chunked_content_provider(
        "text/plain", [chunksWritten](size_t, httplib::DataSink& sink) {
          const std::string chunk(4096, 'y');
          // Stops after the last chunk, or as soon as a write fails because the client has closed
          // the connection.
          if (*chunksWritten >= kChunks || !sink.write(chunk.data(), chunk.size())) {
            sink.done();
            return false;
          }
          ++*chunksWritten;
          return true;
        });
  });
  server.Start();
  HttpClientOptions options;
  options.maxAnswerBytes = kLimit;
  // A client of its own, since the fixture's has default options. Being local, it is gone before
  // the fixture's server is destroyed.
  HttpClient limited(loop.Queue(), options);
  // The same wait as the fixture's Exchange, which is tied to the fixture's client.
  auto exchange = [&](const std::string& path) {
    std::optional<HttpResponse> answer;
    limited.Send(Get(server.Url(path)), [&](HttpResponse r) { answer = std::move(r); });
    EXPECT_TRUE(StepUntil(loop, [&] { return answer.has_value(); }));
    return answer.value_or(HttpResponse{});
  };

  EXPECT_FALSE(exchange("/fits").Failed());
  for (const std::string path : {"/sized", "/streamed"}) {
    const HttpResponse refused = exchange(path);
    ASSERT_TRUE(refused.Failed()) << path;
    EXPECT_NE(refused.error->message.find("larger than the limit of 65536 bytes"),
              std::string::npos)
        << refused.error->message;
    // The part received before the refusal is not handed over.
    EXPECT_TRUE(refused.body.empty());
  }
  // The limit is reached after 65536 / 4096 = 16 chunks, but socket buffers let the server write
  // well ahead of what the client reads. The bound is therefore 2048 chunks, far above 16 and
  // still half of the whole.
  EXPECT_LT(chunksWritten->load(), kChunks / 2) << "the whole answer was read before refusing it";
}

TEST_F(HttpClientTest, AResponderAnswersWhatItTakesThroughTheQueueAndTheObserverSeesEveryAnswer) {
  server.Http().Get("/real", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("from the network", "text/plain");
  });
  server.Start();
  std::vector<std::string> observed;
  client.SetObserver([&](const std::string& url, const HttpResponse& response) {
    observed.push_back(url + " " + response.body);
  });
  // Keeps the answer function beyond the responder's return, so the test decides when to answer.
  std::function<void(HttpResponse)> held;
  // Returning false leaves the request to the network. Returning true takes it, and the request
  // then waits until the answer function is called.
  client.SetResponder([&](const HttpRequest& request, std::function<void(HttpResponse)> answer) {
    if (request.url.find("/fed") == std::string::npos) {
      return false;
    }
    held = std::move(answer);
    return true;
  });

  // Taken: nothing goes out, and the answer given later arrives like one from the network.
  std::optional<HttpResponse> fed;
  client.Send(Get(server.Url("/fed")), [&](HttpResponse response) { fed = std::move(response); });
  // Set without a step in between, so the responder runs inside Send.
  ASSERT_TRUE(held);
  HttpResponse given;
  given.status = 200;
  given.body = "from the recording";
  held(given);
  EXPECT_FALSE(fed.has_value()) << "never inside the call that answers";
  // An answered request counts as in flight until its callback has run.
  EXPECT_EQ(client.InFlight(), 1u);
  loop.Step(1.0 / 60);
  ASSERT_TRUE(fed.has_value());
  EXPECT_EQ(fed->body, "from the recording");

  // Not taken: it goes out as usual.
  EXPECT_EQ(Exchange(Get(server.Url("/real"))).body, "from the network");

  // A taken request cancelled before its answer never completes.
  bool ran = false;
  const auto id = client.Send(Get(server.Url("/fed")), [&](HttpResponse) { ran = true; });
  EXPECT_TRUE(client.Cancel(id));
  // The second /fed request replaced held, so this answers the cancelled one, and the answer is
  // dropped.
  held(given);
  loop.Step(1.0 / 60);
  EXPECT_FALSE(ran);
  // Two entries in order of delivery: the observer sees fed and network answers alike, and nothing
  // for the cancelled request.
  EXPECT_EQ(observed, (std::vector<std::string>{server.Url("/fed") + " from the recording",
                                                server.Url("/real") + " from the network"}));
}

// The location lookup against a web server of our own on the loopback address: the answer is
// read off the frame thread and handed to the frame loop; broken answers, oversized answers and
// a silent server end in one error line; no address, no request.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <gtest/gtest.h>

#include "flow/LocationLookup.h"
#include "platform/core/Log.h"
#include "platform/services/HttpClient.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

using test::TestWorld;

/// A server on 127.0.0.1 with one answer per path; "/slow" answers only when released (or after
/// a few seconds), so the client's time limit is what ends the request.
class LoopbackServer {
public:
    LoopbackServer() {
        auto answer = [this](const char* path, int status, std::string body) {
            server_.Get(path, [this, status, body](const httplib::Request&, httplib::Response& res) {
                ++requests;
                res.status = status;
                res.set_content(body, "application/json");
            });
        };
        answer("/good", 200, R"({"city": "Hangzhou", "pro": "Zhejiang", "region": "East"})");
        answer("/text", 200, "<html>not a location</html>");
        answer("/missing", 200, R"({"city": "Hangzhou", "pro": "Zhejiang"})");
        answer("/large", 200, R"({"city": ")" + std::string(4000, 'x') + R"(", "pro": "p", "region": "r"})");
        answer("/failing", 500, "oops");
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(3), [this] { return release_; });
            res.set_content(R"({"city": "c", "pro": "p", "region": "r"})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the accept loop runs would be missed: wait for it (bounded).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string address(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::atomic<int> requests{0};

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

struct LookupCase {
    const char* name;
    const char* path;
    float timeoutSeconds;
    int32_t maxAnswerBytes;
    const char* error; ///< a fragment of the one error line; nullptr: the answer is logged
};

std::ostream& operator<<(std::ostream& out, const LookupCase& c) { return out << c.name; }

struct LocationLookupTest : ::testing::TestWithParam<LookupCase> {
    LocationLookup& lookup(const std::string& address, float timeout = 5, int32_t maxBytes = 65536) {
        tw->createScene("GameScene");
        auto& l = tw->createObject("LocationLookup").addComponent<LocationLookup>();
        l.address = address;
        l.timeoutSeconds = timeout;
        l.maxAnswerBytes = maxBytes;
        return l;
    }
    /// Lines the lookup wrote.
    std::vector<std::string> lookupLines() const {
        std::vector<std::string> out;
        for (const std::string& line : log.lines())
            if (line.rfind("location lookup", 0) == 0) out.push_back(line);
        return out;
    }
    TestWorld tw;
    LoopbackServer server;
    LogCapture log;
};

TEST_P(LocationLookupTest, LogsTheAnswerOrOneError) {
    const LookupCase& c = GetParam();
    lookup(server.address(c.path), c.timeoutSeconds, c.maxAnswerBytes);
    tw.frames(1); // start: the request goes out
    ASSERT_TRUE(tw->system<HttpClient>().waitForWorkers(10));
    EXPECT_TRUE(lookupLines().empty()) << "the answer waits for the frame loop";
    EXPECT_TRUE(log.errors().empty());
    tw.frames(1);
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(tw->system<HttpClient>().pending(), 0u);
    if (!c.error) {
        EXPECT_TRUE(log.errors().empty());
        EXPECT_EQ(lookupLines(),
                  (std::vector<std::string>{
                      R"(location lookup: answer {"city": "Hangzhou", "pro": "Zhejiang", "region": "East"})",
                      R"(location lookup: city "Hangzhou", pro "Zhejiang", region "East")"}));
        return;
    }
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError(c.error)) << log.errors().front();
    EXPECT_TRUE(lookupLines().empty()) << "nothing but the error";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LocationLookupTest,
    ::testing::Values(LookupCase{"good", "/good", 5, 65536, nullptr},
                      LookupCase{"not_json", "/text", 5, 65536, "not JSON"},
                      LookupCase{"missing_member", "/missing", 5, 65536, "no member \"region\""},
                      LookupCase{"oversized", "/large", 5, 1024, "longer than 1024 bytes"},
                      LookupCase{"server_error", "/failing", 5, 65536, "HTTP status 500"},
                      LookupCase{"slow_server", "/slow", 0.2f, 65536, "imed out"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LocationLookupTest, WithoutAnAddressNothingIsSent) {
    lookup("");
    tw.frames(2);
    EXPECT_TRUE(log.contains("location lookup is off: no address set"));
    EXPECT_EQ(tw->system<HttpClient>().pending(), 0u);
    EXPECT_EQ(server.requests, 0);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(LocationLookupTest, OnlyWebAddressesAreFetched) {
    lookup("file:///etc/hostname");
    tw.frames(1);
    ASSERT_TRUE(tw->system<HttpClient>().waitForWorkers(10));
    tw.frames(1);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(lookupLines().empty());
}

} // namespace
} // namespace zf

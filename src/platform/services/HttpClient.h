#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/System.h"

namespace zf {

class World;

/// One finished GET: the answer's body, or why there is none.
struct HttpAnswer {
    bool ok = false;    ///< a 2xx answer arrived whole within the limits
    long status = 0;    ///< the HTTP status; 0 when no answer came
    std::string body;   ///< the answer (empty unless ok)
    std::string error;  ///< why it failed (empty when ok)
};

/// HTTP GET requests on worker threads (libcurl), so the frame never waits for the network; the
/// answer is handed to the frame loop at the start of a later frame. Only http and https
/// addresses; TLS peers and host names are verified; redirects are not followed; every request
/// has a time limit for the whole exchange and a cap on the answer's size.
class HttpClient : public System {
public:
    struct Limits {
        double timeoutSeconds = 5;      ///< the whole request, connection included, seconds [Limit: 0.01..60]
        size_t maxAnswerBytes = 65536;  ///< a longer answer is cut off and fails, bytes [Limit: >= 1]
    };

    explicit HttpClient(World& world) : world_(world) {}
    ~HttpClient() override;

    /// Starts a GET of the address; onDone gets the answer on the frame loop, in a later frame.
    void get(const std::string& address, const Limits& limits, std::function<void(const HttpAnswer&)> onDone);
    /// Requests still running or whose answer has not been handed over yet.
    size_t pending() const;
    /// Blocks until every running request has finished on its worker (answers still arrive on
    /// the frame loop), or the limit has passed. For tests and shut-down. True when all finished.
    bool waitForWorkers(double limitSeconds);

    /// Hands the finished answers to their callbacks.
    void beginFrame() override;

private:
    struct Request {
        std::function<void(const HttpAnswer&)> onDone;
        HttpAnswer answer;
        bool finished = false;
    };
    static HttpAnswer fetch(const std::string& address, const Limits& limits);

    World& world_;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<std::shared_ptr<Request>> requests_;
    std::vector<std::thread> workers_;
};

} // namespace zf

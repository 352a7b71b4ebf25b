/*
 * Runs each GET on a thread of its own and brings the answer back through a shared request record.
 * get() lists the record and starts a worker; the worker calls fetch() without the lock, then
 * stores the answer and its finished mark under it. beginFrame() later takes the finished records
 * out and runs their callbacks. mutex_ guards the list and those two fields.
 */
#include "platform/services/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace zf {

namespace {

void initCurlOnce() {
    static std::once_flag once;
    // Several first requests may start at once; call_once makes the other workers wait until the
    // library is set up.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
    std::string text;
    size_t cap = 0;
    bool tooLong = false;
};

// Called by libcurl for each piece of the body. With a cap of 10 and 8 bytes held, a piece of 2 is
// kept, while a piece of 3 sets tooLong and is refused.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto& body = *static_cast<Body*>(user);
    const size_t bytes = size * count;
    if (body.text.size() + bytes > body.cap) {
        body.tooLong = true;
        return 0; // stops the transfer
    }
    body.text.append(data, bytes);
    return bytes;
}

} // namespace

// The join must finish before the members go away, since a worker's last steps lock mutex_ and
// signal finished_.
HttpClient::~HttpClient() {
    // Workers end by their own time limit; the answers they bring are dropped with the world.
    for (std::thread& worker : workers_)
        if (worker.joinable()) worker.join();
}

HttpAnswer HttpClient::fetch(const std::string& address, const Limits& limits) {
    HttpAnswer answer;
    initCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        answer.error = "the HTTP client could not start";
        return answer;
    }
    // The lower bound gives 10 ms; a timeout of 0 would mean no limit to libcurl.
    const double seconds = std::clamp(limits.timeoutSeconds, 0.01, 60.0);
    const long millis = static_cast<long>(seconds * 1000);
    Body body;
    body.cap = std::max<size_t>(limits.maxAnswerBytes, 1);
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, millis);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, millis);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // no alarm signals on a worker thread
    // Refuses an answer by its announced length; collect() catches one that announces none.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body.cap));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    // Tested before the general error, because a stop by collect() would otherwise be reported as
    // a failed write.
    if (body.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
        answer.error = "the answer is longer than " + std::to_string(body.cap) + " bytes";
        return answer;
    }
    if (code != CURLE_OK) {
        answer.error = errorText[0] ? errorText : curl_easy_strerror(code);
        return answer;
    }
    // As redirects are not followed, a 302 ends here as a failure too.
    if (answer.status < 200 || answer.status >= 300) {
        answer.error = "HTTP status " + std::to_string(answer.status);
        return answer;
    }
    answer.ok = true;
    answer.body = std::move(body.text);
    return answer;
}

void HttpClient::get(const std::string& address, const Limits& limits, std::function<void(const HttpAnswer&)> onDone) {
    auto request = std::make_shared<Request>();
    request->onDone = std::move(onDone);
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    // Address and limits are copied, as the worker may outlive the caller's own.
    workers_.emplace_back([this, request, address, limits] {
        HttpAnswer answer = fetch(address, limits);
        std::lock_guard lock(mutex_);
        request->answer = std::move(answer);
        request->finished = true;
        finished_.notify_all();
    });
}

size_t HttpClient::pending() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool HttpClient::waitForWorkers(double limitSeconds) {
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, std::chrono::duration<double>(limitSeconds), [this] {
        return std::all_of(requests_.begin(), requests_.end(), [](const auto& r) { return r->finished; });
    });
}

void HttpClient::beginFrame() {
    std::vector<std::shared_ptr<Request>> done;
    {
        std::lock_guard lock(mutex_);
        // The stable split keeps callbacks in the order of their requests: with A and C finished
        // and B running, B stays listed and A is called before C.
        auto firstDone = std::stable_partition(requests_.begin(), requests_.end(),
                                               [](const auto& r) { return !r->finished; });
        done.assign(firstDone, requests_.end());
        requests_.erase(firstDone, requests_.end());
    }
    // Outside the lock: a callback may start another request.
    for (const auto& request : done)
        if (request->onDone) request->onDone(request->answer);
}

} // namespace zf

/*
 * Sends one web request on start and logs the location found in the answer. An empty address ends
 * the work before a request is built. The time and size limits go with the request, and the
 * callback handles three outcomes: a failed request, an answer that cannot be parsed, and a usable
 * location.
 */
#include "flow/LocationLookup.h"

#include <algorithm>
#include <memory>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/HttpClient.h"
#include "platform/services/LocationAnswer.h"

namespace zf {

ZF_REGISTER_COMPONENT(LocationLookup);

void LocationLookup::declareFields(FieldVisitor& f) {
    f.field("address", address);
    f.field("timeoutSeconds", timeoutSeconds, FieldLimits::between(0.01, 60));
    f.field("maxAnswerBytes", maxAnswerBytes, FieldLimits::between(1, 1048576));
}

void LocationLookup::start() {
    if (address.empty()) {
        Log::info("location lookup is off: no address set");
        return;
    }
    HttpClient::Limits limits;
    // Clamped again at the point of use, so a value assigned from code is bounded as well: 0
    // becomes 0.01 and 100 becomes 60.
    limits.timeoutSeconds = std::clamp(static_cast<double>(timeoutSeconds), 0.01, 60.0);
    limits.maxAnswerBytes = static_cast<size_t>(std::clamp<int32_t>(maxAnswerBytes, 1, 1048576));
    // The answer only goes to the log, so it needs nothing of this component when it comes.
    world().system<HttpClient>().get(address, limits, [](const HttpAnswer& answer) {
        if (!answer.ok) {
            Log::error("location lookup: " + answer.error);
            return;
        }
        const auto location = LocationAnswer::parse(answer.body);
        if (!location) return; // the reader has logged what is wrong with it
        Log::info("location lookup: answer " + answer.body);
        Log::info("location lookup: city \"" + location->city + "\", pro \"" + location->pro + "\", region \"" +
                  location->region + "\"");
    });
}

} // namespace zf

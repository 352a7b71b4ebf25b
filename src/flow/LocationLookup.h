#pragma once
#include <string>

#include "platform/core/Component.h"

namespace zf {

/// Asks an IP-geolocation web service where the player is, once, on start, and writes the
/// answer's "city", "pro" and "region" to the log; nothing else uses it. The game sends nothing
/// anywhere unless a designer sets the address: without one, no request is made.
class LocationLookup : public Component {
    ZF_COMPONENT(LocationLookup)
public:
    std::string address;           ///< http or https address of the service; empty: the lookup is off
    float timeoutSeconds = 5;      ///< the whole request may take this long, seconds [Limit: 0.01..60]
    int32_t maxAnswerBytes = 65536; ///< a longer answer is refused, bytes [Limit: 1..1048576]

    void declareFields(FieldVisitor& f) override;
    void start() override;
};

} // namespace zf

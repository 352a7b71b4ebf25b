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
    /// The service's http or https address; empty: the lookup is off and nothing is sent.
    std::string address;
    /// How long the whole request may take, connection included. [Unit: s] [Limit: 0.01..60]
    float timeoutSeconds = 5;
    /// A longer answer is refused. [Unit: bytes] [Limit: 1..1048576]
    int32_t maxAnswerBytes = 65536;

    void declareFields(FieldVisitor& f) override;
    void start() override;
};

} // namespace zf

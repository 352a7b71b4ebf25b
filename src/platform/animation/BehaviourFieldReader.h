#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/FieldVisitor.h"

namespace zf {

/// Sets the declared fields of a state behaviour from its JSON object in controller data. Only
/// plain values are allowed there (bool, int, float, string, [x, y, z], [r, g, b, a]); references
/// to objects, lists and records are refused, since a controller is shared by many objects.
/// Every problem is logged with `where` (file and object) and leaves the field at its default.
class BehaviourFieldReader final : public FieldVisitor {
public:
    BehaviourFieldReader(const nlohmann::json& object, std::string where);

    void field(const char* name, bool& value) override;
    void field(const char* name, int32_t& value, const FieldLimits& limits) override;
    void field(const char* name, float& value, const FieldLimits& limits) override;
    void field(const char* name, std::string& value) override;
    void field(const char* name, Vec3& value) override;
    void field(const char* name, Color& value) override;
    void field(const char* name, GameObject*& value) override;
    void componentRef(const char* name, const ComponentRefAccess& access) override;
    void record(const char* name, const std::function<void(FieldVisitor&)>& body) override;
    void list(const char* name, const ListAccess& access) override;

    /// Logs every key of the object that no declared field took ("type" aside).
    void reportUnknownKeys();
    int errors() const { return errors_; }

private:
    /// The value of a declared field, or nullptr when the object does not set it.
    const nlohmann::json* find(const char* name);
    void fail(const char* name, const std::string& why);
    /// Holds a number from the file to the field's limits: false when it is refused.
    bool admit(const char* name, double& value, const FieldLimits& limits);
    template <class Read>
    void read(const char* name, const char* expected, Read read);

    const nlohmann::json& object_;
    std::string where_;
    std::vector<std::string> declared_;
    int errors_ = 0;
};

} // namespace zf

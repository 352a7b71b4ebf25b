#include "balance/BalanceSettings.h"

#include "platform/core/Log.h"
#include "platform/services/TextResources.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace zf {

std::vector<BalanceSettings::Wave> BalanceSettings::waves;
std::vector<BalanceSettings::Item> BalanceSettings::items;
int32_t BalanceSettings::plankHealth = 0;
pugi::xml_document BalanceSettings::xmlDoc;
std::string BalanceSettings::textXml;
std::string BalanceSettings::fileName = "balancesettings-new";

namespace {

constexpr const char* kDefaultFileName = "balancesettings-new";

/// A bad record: the reader stops and the message goes to the error log.
struct ReadFault {
    std::string message;
};

std::string prefix() { return "BalanceSettings: balance file '" + BalanceSettings::fileName + "': "; }

/// The whole text content of an element, like its text with every child's text concatenated.
void appendText(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            appendText(child, out);
    }
}

std::string_view trim(std::string_view s) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

/// Number text as the usual parsers take it: surrounding white space and one leading sign
/// allowed. The callers then require the number to use up the rest.
std::string_view numberBody(std::string_view raw) {
    std::string_view s = trim(raw);
    // from_chars takes '-' but not '+'; a second sign after '+' stays and fails the parse.
    if (!s.empty() && s.front() == '+' && s.size() > 1 && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

int32_t parseInt(std::string_view raw, const std::string& what) {
    const std::string_view s = numberBody(raw);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw ReadFault{what + " '" + std::string(raw) + "' is not a 32-bit integer"};
    return value;
}

float parseFloat(std::string_view raw, const std::string& what) {
    const std::string_view s = numberBody(raw);
    float value = 0.0f;
    const auto [end, ec] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        throw ReadFault{what + " '" + std::string(raw) + "' is not a decimal number"};
    return value;
}

pugi::xml_attribute requireAttribute(const pugi::xml_node& node, const char* name, const std::string& where) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) throw ReadFault{where + ": attribute '" + name + "' is missing"};
    return attribute;
}

std::string requireChildText(const pugi::xml_node& node, const char* name, const std::string& where) {
    pugi::xml_node child = node.child(name);
    if (!child) throw ReadFault{where + ": element '" + name + "' is missing"};
    std::string text;
    appendText(child, text);
    return text;
}

int32_t childInt(const pugi::xml_node& node, const char* name, const std::string& where) {
    return parseInt(requireChildText(node, name, where), where + ": element '" + name + "'");
}

float childFloat(const pugi::xml_node& node, const char* name, const std::string& where) {
    return parseFloat(requireChildText(node, name, where), where + ": element '" + name + "'");
}

int32_t attributeInt(const pugi::xml_node& node, const char* name, const std::string& where) {
    return parseInt(requireAttribute(node, name, where).value(), where + ": attribute '" + name + "'");
}

/// "wave 3 (wave element 4)" once the id is known, "wave element 4" before.
std::string recordName(const char* kind, int ordinal) {
    return std::string(kind) + " element " + std::to_string(ordinal);
}
std::string recordName(const char* kind, int ordinal, int32_t id) {
    return std::string(kind) + " " + std::to_string(id) + " (" + recordName(kind, ordinal) + ")";
}

int lineOf(const std::string& text, std::ptrdiff_t offset) {
    offset = std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

} // namespace

bool BalanceSettings::GetSettings() {
    Log::info("加载？");
    switch (LoadDocument()) {
    case LoadOutcome::Fault:
        return false;
    case LoadOutcome::NoDocument:
        Log::error(prefix() + "holds no XML document (no root element); nothing was read");
        Log::info("失败");
        return false;
    case LoadOutcome::Loaded:
        break;
    }
    if (!ReadXML()) return false;
    Log::info("成功");
    return true;
}

bool BalanceSettings::LoadXML() { return LoadDocument() == LoadOutcome::Loaded; }

BalanceSettings::LoadOutcome BalanceSettings::LoadDocument() {
    xmlDoc.reset();
    Log::info("加载？66666666666666666");
    std::optional<std::string> text = TextResources::load(fileName);
    if (!text) {
        textXml.clear();
        Log::error(prefix() + "resource not found under '" + TextResources::root().string() +
                   "' (looked for .xml, .txt and .json)");
        return LoadOutcome::Fault;
    }
    textXml = std::move(*text);
    Log::info(textXml);

    const pugi::xml_parse_result parsed =
        xmlDoc.load_buffer(textXml.data(), textXml.size(), pugi::parse_default, pugi::encoding_auto);
    if (parsed.status == pugi::status_no_document_element) return LoadOutcome::NoDocument;
    if (!parsed) {
        Log::error(prefix() + "not well-formed XML at line " + std::to_string(lineOf(textXml, parsed.offset)) +
                   " (offset " + std::to_string(parsed.offset) + "): " + parsed.description());
        xmlDoc.reset();
        return LoadOutcome::Fault;
    }
    return xmlDoc.first_child() ? LoadOutcome::Loaded : LoadOutcome::NoDocument;
}

bool BalanceSettings::ReadXML() {
    const pugi::xml_node root = xmlDoc.child("Balance");
    if (!root) {
        const pugi::xml_node element = xmlDoc.document_element();
        Log::error(prefix() + "root element is '" + std::string(element ? element.name() : "") +
                   "', expected 'Balance'; no records read");
        return true;
    }
    try {
        int ordinal = 0;
        for (const pugi::xml_node node : root.children("wave")) {
            ++ordinal;
            Wave wave;
            wave.id = attributeInt(node, "id", recordName("wave", ordinal));
            const std::string where = recordName("wave", ordinal, wave.id);
            wave.moneyMultiplier = childFloat(node, "moneyMultiplier", where);
            wave.damageMultiplier = childFloat(node, "damageMultiplier", where);
            wave.healthMultiplier = childFloat(node, "healthMultiplier", where);
            int entry = 0;
            for (const pugi::xml_node group : node.children("zombies")) {
                for (const pugi::xml_node zombie : group.children("zombie")) {
                    const std::string at = where + ", zombie entry " + std::to_string(++entry);
                    const int32_t type = attributeInt(zombie, "type", at);
                    const int32_t count = attributeInt(zombie, "count", at);
                    if (type < 0 || type > 2)
                        throw ReadFault{at + ": zombie type " + std::to_string(type) + " is outside 0..2"};
                    wave.zombies[static_cast<size_t>(type)] = count;
                }
            }
            waves.push_back(wave);
        }

        ordinal = 0;
        for (const pugi::xml_node node : root.children("plank"))
            plankHealth = childInt(node, "plankHealth", recordName("plank", ++ordinal));

        ordinal = 0;
        for (const pugi::xml_node node : root.children("item")) {
            ++ordinal;
            Item item;
            item.id = attributeInt(node, "id", recordName("item", ordinal));
            const std::string where = recordName("item", ordinal, item.id);
            item.priceItem = childInt(node, "priceItem", where);
            item.priceUnit = childInt(node, "priceUnit", where);
            items.push_back(item);
        }
    } catch (const ReadFault& fault) {
        Log::error(prefix() + fault.message + "; reading stopped");
        return false;
    }
    return true;
}

int32_t BalanceSettings::GetZombiesSettings(int32_t index, int32_t type) {
    Log::info(std::to_string(waves.size()) + "获取个数");
    const Wave* found = nullptr;
    for (const Wave& wave : waves)
        if (wave.id == index) found = &wave;
    if (!found) {
        Log::error("BalanceSettings: no wave with id " + std::to_string(index) +
                   " in the balance file; zombie count 0");
        return 0;
    }
    if (type < 0 || type > 2) {
        Log::error("BalanceSettings: zombie type " + std::to_string(type) + " asked for wave " +
                   std::to_string(index) + " is outside 0..2; zombie count 0");
        return 0;
    }
    return found->zombies[static_cast<size_t>(type)];
}

float BalanceSettings::GetMultiplierSettings(int32_t index, int32_t type) {
    float money = 0.0f, damage = 0.0f, health = 0.0f;
    for (const Wave& wave : waves) {
        if (wave.id != index) continue;
        money = wave.moneyMultiplier;
        damage = wave.damageMultiplier;
        health = wave.healthMultiplier;
    }
    switch (type) {
    case 0: return money;
    case 1: return damage;
    case 2: return health;
    default: return 1.0f;
    }
}

int32_t BalanceSettings::GetItemsSettings(int32_t index, int32_t type) {
    int32_t priceItem = 0, priceUnit = 0;
    for (const Item& item : items) {
        if (item.id != index) continue;
        priceItem = item.priceItem;
        priceUnit = item.priceUnit;
    }
    switch (type) {
    case 0: return priceItem;
    case 1: return priceUnit;
    default: return 1;
    }
}

void BalanceSettings::Reset() {
    waves.clear();
    items.clear();
    plankHealth = 0;
    xmlDoc.reset();
    textXml.clear();
    fileName = kDefaultFileName;
}

} // namespace zf

/*
 * Turns a balance XML text into waves, items and a plank health held in static members, and
 * answers lookups by id from them. A load parses the text into xmlDoc, parses it again in raw form
 * to refuse what the first reading lets through, then copies the records out. Broken XML and
 * unreadable records stop the load, while numbers outside their limits are corrected and logged.
 * Reading appends to the lists, so they must be emptied before a fresh load, as Reset and
 * ReloadSettings do. All of this state is shared, and nothing here locks it.
 */
#include "balance/BalanceSettings.h"

#include "platform/core/Log.h"
#include "platform/services/FileWatch.h"
#include "platform/services/TextResources.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace zf {

std::vector<BalanceSettings::Wave> BalanceSettings::waves;
std::vector<BalanceSettings::Item> BalanceSettings::items;
int32_t BalanceSettings::plankHealth = 0;
pugi::xml_document BalanceSettings::xmlDoc;
std::string BalanceSettings::textXml;
std::string BalanceSettings::fileName = "balancesettings-new";
// Moves on at each finished load attempt, failed ones included, and at each Reset. The size of the
// step varies, so compare it for a difference and not for a count of loads.
uint32_t BalanceSettings::revision = 0;

namespace {

// Reset puts fileName back to this, so it has to stay equal to the initial value of fileName
// above.
constexpr const char* kDefaultFileName = "balancesettings-new";

/// A bad record: the reader stops and the message goes to the error log.
struct ReadFault {
    // Complete but for the file prefix and the "reading stopped" ending, which ReadXML adds where
    // it catches the fault.
    std::string message;
};

std::string prefix() { return "BalanceSettings: balance file '" + BalanceSettings::fileName + "': "; }

/// The whole text content of an element: its text with every descendant's text concatenated,
/// in document order. A walk without recursion, so no nesting can exhaust the stack.
void appendText(const pugi::xml_node& node, std::string& out) {
    // For <a>1<b>2</b>3</a> the walk takes "1", goes down into b for "2", climbs back to b and
    // moves on to "3", giving "123".
    pugi::xml_node at = node.first_child();
    while (at) {
        if (at.type() == pugi::node_pcdata || at.type() == pugi::node_cdata) out += at.value();
        if (at.type() == pugi::node_element && at.first_child()) {
            at = at.first_child();
            continue;
        }
        while (at != node && !at.next_sibling()) at = at.parent();
        // Back at the starting element the walk is over. Without this test it would run on into
        // that element's own siblings.
        at = at == node ? pugi::xml_node() : at.next_sibling();
    }
}

std::string_view trim(std::string_view s) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(space);
    // Blank text must leave here: with no first character to keep, the substr below would get npos
    // as its start and throw.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

/// Number text as the usual parsers take it: surrounding white space and one leading sign
/// allowed. The callers then require the number to use up the rest.
std::string_view numberBody(std::string_view raw) {
    // " +12 " becomes "12", while "+-5" and a lone "+" keep their plus sign, which from_chars then
    // refuses.
    std::string_view s = trim(raw);
    // from_chars takes '-' but not '+'; a second sign after '+' stays and fails the parse.
    if (!s.empty() && s.front() == '+' && s.size() > 1 && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

int32_t parseInt(std::string_view raw, const std::string& what) {
    const std::string_view s = numberBody(raw);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    // The end test refuses text that only begins with a number: "12.5" stops at the dot. A number
    // too large for 32 bits, such as 3000000000, comes back as an error code and is a fault too,
    // unlike in parseDecimal.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw ReadFault{what + " '" + std::string(raw) + "' is not a 32-bit integer"};
    return value;
}

/// A decimal number as written; a value beyond a double's range reads as not-a-number, which the
/// caller then replaces like any other value out of its limits.
double parseDecimal(std::string_view raw, const std::string& what) {
    const std::string_view s = numberBody(raw);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // Kept apart from a syntax error because "1e999" is still a well-written number: it must not
    // stop the whole load, only lose its value.
    const bool outOfRange = ec == std::errc::result_out_of_range;
    if (s.empty() || (ec != std::errc() && !outOfRange) || end != s.data() + s.size())
        throw ReadFault{what + " '" + std::string(raw) + "' is not a decimal number"};
    return outOfRange ? std::numeric_limits<double>::quiet_NaN() : value;
}

pugi::xml_attribute requireAttribute(const pugi::xml_node& node, const char* name, const std::string& where) {
    // pugixml answers a missing attribute with an empty handle, whose value would read as "". The
    // test here lets the message say "missing" instead of complaining about an empty number.
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) throw ReadFault{where + ": attribute '" + name + "' is missing"};
    return attribute;
}

std::string requireChildText(const pugi::xml_node& node, const char* name, const std::string& where) {
    // Only the first child of that name counts; later ones with the same name are ignored.
    pugi::xml_node child = node.child(name);
    if (!child) throw ReadFault{where + ": element '" + name + "' is missing"};
    std::string text;
    appendText(child, text);
    return text;
}

int32_t childInt(const pugi::xml_node& node, const char* name, const std::string& where) {
    return parseInt(requireChildText(node, name, where), where + ": element '" + name + "'");
}

/// A wave factor held to 0..kMaxMultiplier: a negative or unusable one (not a number, beyond any
/// range) becomes the neutral 1, a huge one the limit; either way with an error line.
float childMultiplier(const pugi::xml_node& node, const char* name, const std::string& where) {
    const std::string text = requireChildText(node, name, where);
    const double value = parseDecimal(text, where + ": element '" + name + "'");
    const std::string said = where + ": " + name + " '" + std::string(trim(text)) + "' ";
    // This comes before the upper limit because not-a-number compares false with everything and
    // would pass both range tests. So "-0.5", "nan" and "1e999" all give 1, while 0 is a valid
    // factor and is kept.
    if (!std::isfinite(value) || value < 0) {
        Log::error(prefix() + said + "is not a usable factor (0 to " +
                   std::to_string(static_cast<int>(BalanceSettings::kMaxMultiplier)) + "); 1 used");
        return 1.0f;
    }
    // Compared as a double, before the narrowing below, so a value too large for a float never
    // reaches the cast.
    if (value > BalanceSettings::kMaxMultiplier) {
        Log::error(prefix() + said + "is above the largest factor " +
                   std::to_string(static_cast<int>(BalanceSettings::kMaxMultiplier)) + "; that limit used");
        return BalanceSettings::kMaxMultiplier;
    }
    return static_cast<float>(value);
}

/// A count or price held to 0..most, with an error line when it had to be changed.
int32_t limited(int32_t value, int32_t most, const std::string& what) {
    // Callers that pass the largest int32_t as the limit use only this half: nothing can be above
    // it, so just negative numbers are changed.
    if (value < 0) {
        Log::error(prefix() + what + " " + std::to_string(value) + " is negative; 0 used");
        return 0;
    }
    if (value > most) {
        Log::error(prefix() + what + " " + std::to_string(value) + " is above the limit " + std::to_string(most) +
                   "; that limit used");
        return most;
    }
    return value;
}

int32_t attributeInt(const pugi::xml_node& node, const char* name, const std::string& where) {
    return parseInt(requireAttribute(node, name, where).value(), where + ": attribute '" + name + "'");
}

/// "wave 3 (wave element 4)" once the id is known, "wave element 4" before.
std::string recordName(const char* kind, int ordinal) {
    // Ordinals start at 1 and count elements of one kind in document order, so a record can be
    // found even when its id is missing or unreadable.
    return std::string(kind) + " element " + std::to_string(ordinal);
}
std::string recordName(const char* kind, int ordinal, int32_t id) {
    return std::string(kind) + " " + std::to_string(id) + " (" + recordName(kind, ordinal) + ")";
}

int lineOf(const std::string& text, std::ptrdiff_t offset) {
    offset = std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

/// Where a document breaks the rules of XML that the parser lets through, and how.
struct XmlFault {
    // Counted from the start of the text; lineOf turns it into a line number for the message.
    std::ptrdiff_t offset = 0;
    std::string what;
};

/// A character XML 1.0 allows in a document.
bool isXmlChar(uint32_t c) {
    // The gaps leave out the surrogates D800 to DFFF and the two values FFFE and FFFF, which XML
    // forbids even as character references.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

/// The first control character (a byte below 0x20 other than tab and line ends), if any.
std::optional<std::string> controlCharacterIn(std::string_view s) {
    for (const char ch : s) {
        // Plain char may be signed, and then the bytes of UTF-8 text such as Chinese would be
        // negative and pass for control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && !isXmlChar(c)) return "control character " + std::to_string(c);
    }
    return std::nullopt;
}

/// Raw text or attribute value: every "&" must start one of the five named references or a
/// character reference to a character XML allows.
std::optional<std::string> badReferenceIn(std::string_view s) {
    for (size_t at = s.find('&'); at != std::string_view::npos; at = s.find('&', at + 1)) {
        size_t end = at + 1;
        auto inName = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("#_-.:").find(c) != std::string_view::npos;
        };
        while (end < s.size() && inName(s[end])) ++end;
        // Catches "a & b" (no name follows), "&lt" at the end of the text and "&lt " (no
        // semicolon).
        if (end == s.size() || s[end] != ';' || end == at + 1) return "a bare '&' (write &amp;)";
        const std::string_view name = s.substr(at + 1, end - at - 1);
        // At most 16 characters of the name are shown, so a very long one can't flood the log.
        const std::string shown = "'&" + std::string(name.substr(0, 16)) + ";'";
        if (name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot") continue;
        if (name.size() < 2 || name[0] != '#') return "the undefined reference " + shown;
        const bool hex = name[1] == 'x';
        // For "&#x41;" the name is "#x41", the digits are "41" and the code is 65, which is
        // allowed. "&#0;" parses as well but is refused, because XML has no character 0.
        const std::string_view digits = name.substr(hex ? 2 : 1);
        uint32_t code = 0;
        const auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // The error code covers numbers too big for 32 bits, and the stop test covers digits
        // followed by other characters, such as "&#12z;".
        if (digits.empty() || ec != std::errc() || stop != digits.data() + digits.size() || !isXmlChar(code))
            return "the bad character reference " + shown;
    }
    return std::nullopt;
}

/// Checks a document parsed without entity decoding, as a fragment, with comments, processing
/// instructions and declarations kept, for what well-formed XML forbids and the parser allows.
/// Walks without recursion; refuses nesting deeper than the limit.
std::optional<XmlFault> wellFormednessFault(const pugi::xml_document& raw, int maxNesting) {
    // With the fragment option the parser accepts several top-level elements or none, so the rule
    // of exactly one root has to be counted here.
    int elementsAtTop = 0;
    int depth = 0; // elements around `node`
    bool first = true;
    pugi::xml_node node = raw.first_child();
    while (node) {
        // Taken before the walk moves on, so that each fault below points at the node being
        // checked.
        const std::ptrdiff_t at = node.offset_debug();
        auto fault = [&](std::string what) { return XmlFault{at, std::move(what)}; };
        const std::string_view value = node.value();
        switch (node.type()) {
        case pugi::node_element: {
            if (depth == 0 && ++elementsAtTop > 1)
                return fault("a second root element '" + std::string(node.name()) + "'");
            // These views point into the raw document's own memory, which stays in place while the
            // walk runs.
            std::vector<std::string_view> names;
            for (const pugi::xml_attribute attribute : node.attributes()) {
                const std::string_view name = attribute.name(), text = attribute.value();
                const std::string where = "attribute '" + std::string(name) + "' of '" + node.name() + "'";
                if (std::find(names.begin(), names.end(), name) != names.end()) return fault(where + " is given twice");
                names.push_back(name);
                // Entities are not decoded in this reading, so "&lt;" is still spelled out and a
                // '<' found here was really typed as one. The "]]>" test on text relies on the
                // same.
                if (text.find('<') != std::string_view::npos) return fault(where + " holds a '<'");
                if (auto why = badReferenceIn(text)) return fault(where + " holds " + *why);
                if (auto why = controlCharacterIn(text)) return fault(where + " holds a " + *why);
            }
            break;
        }
        case pugi::node_pcdata:
            // White space between top-level nodes is fine; any other text there would have no
            // element to belong to.
            if (depth == 0 && value.find_first_not_of(" \t\r\n") != std::string_view::npos)
                return fault("text outside the root element");
            if (value.find("]]>") != std::string_view::npos) return fault("']]>' in text");
            if (auto why = badReferenceIn(value)) return fault("text holds " + *why);
            if (auto why = controlCharacterIn(value)) return fault("text holds a " + *why);
            break;
        case pugi::node_comment:
            // The parser ends a comment at the first "-->", so an earlier "--" is still inside the
            // value. A last '-' means the comment was closed with "--->".
            if (value.find("--") != std::string_view::npos || (!value.empty() && value.back() == '-'))
                return fault("a comment holds '--' (a comment ends at the first '--', which must be '-->')");
            if (auto why = controlCharacterIn(value)) return fault("a comment holds a " + *why);
            break;
        case pugi::node_declaration:
            // White space is kept as nodes in this reading, so even a blank line before the
            // declaration makes it no longer the first node.
            if (!first) return fault("the XML declaration is not at the very start");
            break;
        case pugi::node_doctype:
            if (elementsAtTop > 0) return fault("a document type after the root element");
            break;
        default: // CDATA and processing instructions
            // A bare '&' is legal in both kinds of node, so references are not checked here.
            if (auto why = controlCharacterIn(value)) return fault("a section holds a " + *why);
            break;
        }
        first = false;

        if (node.type() == pugi::node_element && node.first_child()) {
            // Only elements with something inside add a level. With a limit of 1, <a><b/></a>
            // passes, but <a><b>x</b></a> is refused once b is entered.
            if (++depth > maxNesting)
                return fault("elements nest deeper than " + std::to_string(maxNesting) + " levels");
            node = node.first_child();
            continue;
        }
        // Climbs out of every element that has just ended, giving back one level for each. It
        // stops at a top-level node, whose missing sibling then ends the outer loop.
        while (node.parent() != raw && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        node = node.next_sibling();
    }
    // A text holding just comments or a declaration gets through the walk without a fault and is
    // caught here.
    if (elementsAtTop == 0) return XmlFault{0, "no root element"};
    return std::nullopt;
}

} // namespace

bool BalanceSettings::GetSettings() {
    Log::info("加载？");
    return Finish(LoadDocument(std::nullopt));
}

bool BalanceSettings::GetSettingsFromText(std::string text) {
    Log::info("加载？");
    return Finish(LoadDocument(std::move(text)));
}

bool BalanceSettings::Finish(LoadOutcome outcome) {
    // Done before the outcome is looked at, so a caller that watches the revision also notices a
    // load that failed or stopped halfway.
    ++revision;
    switch (outcome) {
    case LoadOutcome::Fault:
        // LoadDocument has already logged the reason, so nothing is added here; an empty document
        // is logged below because LoadDocument leaves that to its caller.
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

// Parses and checks only: the records and the revision stay as they were until ReadXML or Finish
// runs.
bool BalanceSettings::LoadXML() { return LoadDocument(std::nullopt) == LoadOutcome::Loaded; }

BalanceSettings::LoadOutcome BalanceSettings::LoadDocument(std::optional<std::string> text) {
    // Emptied first, so a load that fails early can't leave the tree of an earlier file to be
    // read.
    xmlDoc.reset();
    Log::info("加载？66666666666666666");
    if (!text) {
        // The designer's file watch counts edits from the version read here.
        if (const auto file = TextResources::pathOf(fileName)) FileWatch::remember(*file);
        text = TextResources::load(fileName);
    }
    if (!text) {
        textXml.clear();
        Log::error(prefix() + "resource not found under '" + TextResources::root().string() +
                   "' (looked for .xml, .txt and .json)");
        return LoadOutcome::Fault;
    }
    // Stored before parsing because the error messages count lines in textXml. load_buffer works
    // on a copy, so the text stays as it was written for the second reading.
    textXml = std::move(*text);
    Log::info(textXml);

    auto notWellFormed = [](std::ptrdiff_t offset, const std::string& what) {
        Log::error(prefix() + "not well-formed XML at line " + std::to_string(lineOf(textXml, offset)) +
                   " (offset " + std::to_string(offset) + "): " + what + "; nothing was read");
        // The first reading may have succeeded before the raw one found a fault; the tree it built
        // must not stay available to ReadXML.
        xmlDoc.reset();
        return LoadOutcome::Fault;
    };
    const pugi::xml_parse_result parsed =
        xmlDoc.load_buffer(textXml.data(), textXml.size(), pugi::parse_default, pugi::encoding_auto);
    if (parsed.status == pugi::status_no_document_element) return LoadOutcome::NoDocument;
    if (!parsed) return notWellFormed(parsed.offset, parsed.description());

    // The parser is lenient where XML is not (a comment broken by "--" hides the records up to
    // the next "-->"): a second, raw reading shows what it let through.
    pugi::xml_document raw;
    // Leaves out pugi::parse_escapes, so references stay as typed, and keeps the comments,
    // declarations and white space that the default options drop. The checks in
    // wellFormednessFault depend on both.
    constexpr unsigned kRawOptions = pugi::parse_fragment | pugi::parse_comments | pugi::parse_pi |
                                     pugi::parse_declaration | pugi::parse_doctype | pugi::parse_cdata |
                                     pugi::parse_ws_pcdata;
    const pugi::xml_parse_result rawParsed =
        raw.load_buffer(textXml.data(), textXml.size(), kRawOptions, pugi::encoding_auto);
    if (!rawParsed) return notWellFormed(rawParsed.offset, rawParsed.description());
    if (const std::optional<XmlFault> fault = wellFormednessFault(raw, kMaxNesting))
        return notWellFormed(fault->offset, fault->what);
    return xmlDoc.first_child() ? LoadOutcome::Loaded : LoadOutcome::NoDocument;
}

bool BalanceSettings::ReadXML() {
    const pugi::xml_node root = xmlDoc.child("Balance");
    if (!root) {
        const pugi::xml_node element = xmlDoc.document_element();
        // Another root name is logged but still counts as a finished read: the lists are left as
        // they are and the result is true.
        Log::error(prefix() + "root element is '" + std::string(element ? element.name() : "") +
                   "', expected 'Balance'; no records read");
        return true;
    }
    try {
        int ordinal = 0;
        for (const pugi::xml_node node : root.children("wave")) {
            ++ordinal;
            Wave wave;
            // The id is read first so that the messages about the rest of the record can name the
            // wave by it.
            wave.id = attributeInt(node, "id", recordName("wave", ordinal));
            const std::string where = recordName("wave", ordinal, wave.id);
            wave.moneyMultiplier = childMultiplier(node, "moneyMultiplier", where);
            wave.damageMultiplier = childMultiplier(node, "damageMultiplier", where);
            wave.healthMultiplier = childMultiplier(node, "healthMultiplier", where);
            // Runs on through all the "zombies" groups of a wave, so the second group's first
            // entry may be number 4.
            int entry = 0;
            for (const pugi::xml_node group : node.children("zombies")) {
                for (const pugi::xml_node zombie : group.children("zombie")) {
                    const std::string at = where + ", zombie entry " + std::to_string(++entry);
                    const int32_t type = attributeInt(zombie, "type", at);
                    const int32_t count = attributeInt(zombie, "count", at);
                    // The type is an index into the array below, so it has to be checked before
                    // use. A count out of range is corrected, but a wrong type stops the reading,
                    // as there is no slot it could stand for.
                    if (type < 0 || type > 2)
                        throw ReadFault{at + ": zombie type " + std::to_string(type) + " is outside 0..2"};
                    // If a wave lists the same type twice, the later count replaces the earlier
                    // one; they are not added up.
                    wave.zombies[static_cast<size_t>(type)] =
                        limited(count, kMaxZombiesPerType, at + ": zombie count");
                }
            }
            // Added only when complete, so a fault inside a wave leaves that wave out but keeps
            // the ones before it.
            waves.push_back(wave);
        }

        ordinal = 0;
        for (const pugi::xml_node node : root.children("plank")) {
            const std::string where = recordName("plank", ++ordinal);
            // With several plank elements the last one decides; with none, plankHealth keeps the
            // value it had before the read.
            plankHealth = limited(childInt(node, "plankHealth", where), std::numeric_limits<int32_t>::max(),
                                  where + ": plankHealth");
        }

        ordinal = 0;
        for (const pugi::xml_node node : root.children("item")) {
            ++ordinal;
            Item item;
            item.id = attributeInt(node, "id", recordName("item", ordinal));
            const std::string where = recordName("item", ordinal, item.id);
            constexpr int32_t kAnyPrice = std::numeric_limits<int32_t>::max();
            item.priceItem = limited(childInt(node, "priceItem", where), kAnyPrice, where + ": priceItem");
            item.priceUnit = limited(childInt(node, "priceUnit", where), kAnyPrice, where + ": priceUnit");
            items.push_back(item);
        }
    } catch (const ReadFault& fault) {
        // Planks and items come after the waves, so a fault in a wave means neither is read. What
        // was stored before the fault stays, and undoing it is up to the caller, as in
        // ReloadSettings.
        Log::error(prefix() + fault.message + "; reading stopped");
        return false;
    }
    return true;
}

int32_t BalanceSettings::GetZombiesSettings(int32_t index, int32_t type) {
    Log::info(std::to_string(waves.size()) + "获取个数");
    const Wave* found = nullptr;
    // There is no early exit, so when two waves share an id the last one in the file wins. The
    // factor and price lookups below follow the same rule, which keeps a wave's count and factors
    // from the same record.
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
    // These zeros are the answer for an unknown wave, and no error is logged. An unknown type
    // gives 1 instead, whether or not the wave exists.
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
    // As with the factors, an unknown item costs 0 and an unknown type gives 1, both without a log
    // line.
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

bool BalanceSettings::HasWave(int32_t id) {
    return std::any_of(waves.begin(), waves.end(), [id](const Wave& wave) { return wave.id == id; });
}

std::optional<int32_t> BalanceSettings::StandInWaveId(int32_t id) {
    std::optional<int32_t> below, lowest;
    for (const Wave& wave : waves) {
        if (wave.id < id && (!below || wave.id > *below)) below = wave.id;
        if (!lowest || wave.id < *lowest) lowest = wave.id;
    }
    // With waves 1, 2 and 5, asking for 4 gives 2, the nearest below, and asking for 0 gives 1,
    // the lowest. The answer is empty only when there are no waves at all.
    return below ? below : lowest;
}

bool BalanceSettings::ReloadSettings() {
    // Full copies are needed because loading works directly on the shared members and may fail
    // after replacing some of them.
    std::vector<Wave> oldWaves = waves;
    std::vector<Item> oldItems = items;
    const int32_t oldPlankHealth = plankHealth;
    std::string oldText = textXml;
    // Without this the new records would be added behind the old ones, and ids dropped from the
    // file would still be found.
    waves.clear();
    items.clear();
    plankHealth = 0;
    if (GetSettings()) {
        // Finish has already counted this load, so a successful reload moves the revision by two.
        ++revision;
        return true;
    }
    Log::error(prefix() + "the changed file is not used; the game keeps the balance it had");
    waves = std::move(oldWaves);
    items = std::move(oldItems);
    plankHealth = oldPlankHealth;
    textXml = std::move(oldText);
    xmlDoc.reset();
    // The failed load emptied or replaced the tree, so it is built again from the restored text to
    // match the records. That text is parsed without the raw check and without reading the records
    // again.
    xmlDoc.load_buffer(textXml.data(), textXml.size(), pugi::parse_default, pugi::encoding_auto);
    return false;
}

void BalanceSettings::Reset() {
    ++revision;
    waves.clear();
    items.clear();
    plankHealth = 0;
    xmlDoc.reset();
    textXml.clear();
    // A caller that wants another file has to set fileName after Reset, not before.
    fileName = kDefaultFileName;
}

} // namespace zf

#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace zf {

/// The balance registry: every number that tunes difficulty and economy from outside the code
/// (per-wave zombie counts and multipliers, plank health, shop prices), read once per run from the
/// text resource "balancesettings-new" and kept for the whole run. Static only, main thread only.
///
/// File layout (root element "Balance"; only its direct children are read, by name):
///   <wave id="N"> <moneyMultiplier>f</moneyMultiplier> <damageMultiplier>f</damageMultiplier>
///                 <healthMultiplier>f</healthMultiplier>
///                 <zombies><zombie type="0..2" count="n"/>...</zombies> </wave>
///   <plank> <plankHealth>n</plankHealth> </plank>               (the last plank wins)
///   <item id="N"> <priceItem>n</priceItem> <priceUnit>n</priceUnit> </item>
/// Records with the same id are all kept; lookups answer with the last one.
///
/// The reader is strict: a file that is not well-formed XML (a comment holding "--", a second
/// root element, text outside the root, a repeated attribute, a bad "&" reference, a control
/// character) or that nests elements deeper than kMaxNesting is refused as a whole. Values out of
/// their limits below are logged with their record and replaced by a safe value.
class BalanceSettings {
public:
    /// Largest wave factor: keeps a zombie's health, damage and money far inside 32 bits.
    static constexpr float kMaxMultiplier = 1000.0f;
    /// Most zombies of one type in one wave.
    static constexpr int32_t kMaxZombiesPerType = 100000;
    /// Deepest element nesting a balance file may have (its records need three levels).
    static constexpr int kMaxNesting = 64;

    struct Wave {
        /// Wave number, the key the wave is looked up by.
        int32_t id = 0;
        float moneyMultiplier = 0.0f;  ///< factor on money per kill, 0 to kMaxMultiplier (bad: 1)
        float damageMultiplier = 0.0f; ///< factor on zombie damage, 0 to kMaxMultiplier (bad: 1)
        float healthMultiplier = 0.0f; ///< factor on zombie and plank health, 0 to kMaxMultiplier (bad: 1)
        /// Zombies per type 0, 1, 2 (spawn level 1, 2, 3), each 0 to kMaxZombiesPerType.
        std::array<int32_t, 3> zombies{};
    };

    struct Item {
        int32_t id = 0;        ///< catalogue item id
        int32_t priceItem = 0; ///< price of the item itself, money, 0 or more
        int32_t priceUnit = 0; ///< price of one magazine (firearm) or one piece (usable item), 0 or more
    };

    static std::vector<Wave> waves;  ///< in file order
    static std::vector<Item> items;  ///< in file order
    static int32_t plankHealth;      ///< health of one plank before multipliers, 0 or more; 0 until read
    static pugi::xml_document xmlDoc; ///< the parsed balance file (kept after loading)
    static std::string textXml;       ///< the balance file's text
    static std::string fileName;      ///< resource name, "balancesettings-new"
    /// Changes whenever the records may have changed (a load, a reload, a reset); what is worked
    /// out from them can be kept until it moves.
    static uint32_t revision;

    /// Loads and reads the balance file. False (with an error logged) when the resource is
    /// missing, is not well-formed, holds no document or has a bad record; records read before a
    /// bad record stay.
    static bool GetSettings();
    /// GetSettings with the balance file's text given instead of read from the resource.
    static bool GetSettingsFromText(std::string text);
    /// Parses the resource text into xmlDoc; true when the document has content.
    static bool LoadXML();
    /// Appends the document's records to waves and items and sets plankHealth. Stops at the first
    /// bad record (logged) and answers false; true when the whole document was read.
    static bool ReadXML();

    /// Zombies of `type` (0..2) in wave `index`; 0 with an error logged when there is no such wave
    /// or type.
    static int32_t GetZombiesSettings(int32_t index, int32_t type);
    /// Wave `index`'s money (type 0), damage (1) or health (2) multiplier; 0 for an unknown wave,
    /// 1 for any other type.
    static float GetMultiplierSettings(int32_t index, int32_t type);
    /// Item `index`'s item price (type 0) or unit price (1); 0 for an unknown item, 1 for any
    /// other type.
    static int32_t GetItemsSettings(int32_t index, int32_t type);

    /// Some wave record has this id.
    static bool HasWave(int32_t id);
    /// The wave id whose record stands in for a wave id the file lacks: the closest id below it,
    /// or the lowest id when none is below; nothing when the file has no wave at all.
    static std::optional<int32_t> StandInWaveId(int32_t id);

    /// Reads the balance file again in place of the records held (the designer's file watch). A
    /// file that cannot be read whole leaves the records as they were, with the loader's errors
    /// and a line saying so; answers whether the new file is in use.
    static bool ReloadSettings();

    /// Back to the state at program start (empty lists, plank health 0, no document).
    static void Reset();

private:
    enum class LoadOutcome { Loaded, NoDocument, Fault };
    /// Parses `text`, or the resource's text when none is given, into xmlDoc.
    static LoadOutcome LoadDocument(std::optional<std::string> text);
    static bool Finish(LoadOutcome outcome);
};

} // namespace zf

/*
 * Holds a fixed catalogue of icons, each a list of coloured shapes in a unit box, and looks them
 * up by name. Three small helpers build the shapes, so an entry reads as a list of parts. The
 * catalogue is created at the first lookup or listing and never changes afterwards, which lets
 * callers keep the pointers they are given.
 */
#include "platform/ui/ProceduralIcons.h"

#include <map>

namespace zf {

namespace {

using Shape = ProceduralIcons::Shape;
using Kind = Shape::Kind;

// The palette of the catalogue, the weapons' own in hand (assets/templates/Weapon_*.json): light
// enough to read on the shop's dark panels.
constexpr Color kGunmetal{0.44f, 0.46f, 0.50f, 1};
constexpr Color kDarkMetal{0.26f, 0.27f, 0.29f, 1};
constexpr Color kSteel{0.70f, 0.72f, 0.76f, 1};
constexpr Color kWood{0.62f, 0.38f, 0.18f, 1};
constexpr Color kTan{0.70f, 0.60f, 0.42f, 1};
constexpr Color kOlive{0.42f, 0.48f, 0.26f, 1};
constexpr Color kRed{0.80f, 0.14f, 0.10f, 1};
constexpr Color kWhite{0.96f, 0.96f, 0.96f, 1};
// The only palette colour with an alpha below 1, so shapes behind it can show through.
constexpr Color kSmoke{0.80f, 0.82f, 0.84f, 0.8f};
constexpr Color kBrass{0.80f, 0.66f, 0.25f, 1};

// Takes the top-left and bottom-right corners, y growing downwards, not a width and height: (0.15,
// 0.30, 0.85, 0.45) is 0.70 wide and 0.15 high. The rounding travels in the shape's radius.
Shape rect(float x0, float y0, float x1, float y1, Color color, float rounding = 0) {
    // The values follow the order in which Shape declares its fields: kind, points, radius,
    // colour. Reordering those fields means changing all three helpers.
    return {Kind::Rect, {{x0, y0}, {x1, y1}}, rounding, color};
}
// Stores a single point, the centre. The grenade's body, centre (0.50, 0.58) and radius 0.30,
// reaches from 0.20 to 0.80 across and from 0.28 to 0.88 down.
Shape circle(float x, float y, float radius, Color color) { return {Kind::Circle, {{x, y}}, radius, color}; }
// The corners must form a convex shape, so a bent outline is split into several polygons. The
// crowbar's shaft and the first piece of its hook share the corners (0.66, 0.16) and (0.72, 0.21),
// which leaves no gap between them.
Shape polygon(std::vector<Vec2> points, Color color) { return {Kind::Polygon, std::move(points), 0, color}; }

// The transparent comparator std::less<> lets a string_view be looked up without building a
// std::string for it.
const std::map<std::string, std::vector<Shape>, std::less<>>& catalogue() {
    // Built once, on the first call, and alive until the program exits. Within an icon the order
    // matters, because later shapes cover earlier ones: the medic bag's white cross comes after
    // the red bag and would be hidden if listed before it. The order of the icons themselves has
    // no effect, since the map sorts by name, and of two entries with the same name only one would
    // be kept.
    static const std::map<std::string, std::vector<Shape>, std::less<>> icons{
        {"icon_pistol",
         {rect(0.15f, 0.30f, 0.85f, 0.45f, kSteel, 0.02f),
          polygon({{0.20f, 0.45f}, {0.38f, 0.45f}, {0.32f, 0.80f}, {0.14f, 0.80f}}, kDarkMetal),
          rect(0.38f, 0.45f, 0.48f, 0.56f, kDarkMetal), rect(0.22f, 0.33f, 0.24f, 0.42f, kDarkMetal),
          rect(0.26f, 0.33f, 0.28f, 0.42f, kDarkMetal)}},
        {"icon_heavypistol",
         {rect(0.08f, 0.24f, 0.92f, 0.46f, kSteel, 0.03f), rect(0.80f, 0.30f, 0.92f, 0.40f, kDarkMetal),
          polygon({{0.14f, 0.46f}, {0.38f, 0.46f}, {0.32f, 0.86f}, {0.08f, 0.86f}}, kWood),
          rect(0.38f, 0.46f, 0.50f, 0.60f, kDarkMetal)}},
        {"icon_smg",
         {rect(0.00f, 0.38f, 0.12f, 0.47f, kDarkMetal), rect(0.12f, 0.33f, 0.78f, 0.50f, kGunmetal, 0.02f),
          rect(0.78f, 0.38f, 0.96f, 0.44f, kDarkMetal), rect(0.48f, 0.50f, 0.58f, 0.88f, kDarkMetal),
          rect(0.24f, 0.50f, 0.34f, 0.76f, kDarkMetal)}},
        {"icon_assaultrifle",
         {polygon({{0.00f, 0.40f}, {0.20f, 0.38f}, {0.20f, 0.52f}, {0.00f, 0.62f}}, kTan),
          rect(0.20f, 0.36f, 0.50f, 0.50f, kGunmetal, 0.02f), rect(0.50f, 0.37f, 0.74f, 0.50f, kTan, 0.02f),
          rect(0.74f, 0.41f, 1.00f, 0.45f, kSteel), rect(0.35f, 0.30f, 0.55f, 0.36f, kDarkMetal),
          polygon({{0.50f, 0.50f}, {0.60f, 0.50f}, {0.66f, 0.84f}, {0.56f, 0.86f}}, kTan),
          rect(0.30f, 0.50f, 0.38f, 0.72f, kDarkMetal)}},
        {"icon_marksmanrifle",
         {polygon({{0.00f, 0.44f}, {0.40f, 0.44f}, {0.40f, 0.56f}, {0.00f, 0.68f}}, kWood),
          rect(0.40f, 0.44f, 0.62f, 0.54f, kGunmetal), rect(0.62f, 0.47f, 1.00f, 0.51f, kDarkMetal),
          rect(0.34f, 0.26f, 0.66f, 0.36f, kDarkMetal, 0.04f), circle(0.34f, 0.31f, 0.06f, kDarkMetal),
          circle(0.66f, 0.31f, 0.06f, kDarkMetal), rect(0.46f, 0.36f, 0.52f, 0.44f, kDarkMetal)}},
        {"icon_pumpshotgun",
         {polygon({{0.00f, 0.40f}, {0.28f, 0.40f}, {0.28f, 0.54f}, {0.00f, 0.66f}}, kWood),
          rect(0.28f, 0.36f, 0.48f, 0.52f, kGunmetal), rect(0.48f, 0.37f, 0.98f, 0.43f, kDarkMetal),
          rect(0.48f, 0.45f, 0.94f, 0.49f, kDarkMetal), rect(0.58f, 0.43f, 0.78f, 0.53f, kWood, 0.02f)}},
        {"icon_sawnoffshotgun",
         {polygon({{0.05f, 0.45f}, {0.35f, 0.40f}, {0.35f, 0.55f}, {0.12f, 0.80f}, {0.02f, 0.72f}}, kWood),
          rect(0.35f, 0.38f, 0.50f, 0.56f, kGunmetal), rect(0.50f, 0.38f, 0.88f, 0.46f, kDarkMetal),
          rect(0.50f, 0.47f, 0.88f, 0.55f, kDarkMetal)}},
        {"icon_rocketlauncher",
         {rect(0.04f, 0.36f, 0.80f, 0.54f, kOlive, 0.03f),
          polygon({{0.80f, 0.32f}, {0.90f, 0.32f}, {1.00f, 0.45f}, {0.90f, 0.58f}, {0.80f, 0.58f}}, kGunmetal),
          rect(0.30f, 0.54f, 0.38f, 0.76f, kDarkMetal), rect(0.50f, 0.54f, 0.56f, 0.68f, kDarkMetal),
          rect(0.40f, 0.28f, 0.52f, 0.36f, kDarkMetal)}},
        {"icon_knife",
         {polygon({{0.42f, 0.42f}, {0.98f, 0.42f}, {0.80f, 0.56f}, {0.42f, 0.56f}}, kSteel),
          rect(0.38f, 0.38f, 0.42f, 0.60f, kDarkMetal), rect(0.06f, 0.43f, 0.38f, 0.55f, kDarkMetal, 0.04f)}},
        {"icon_fireaxe",
         {polygon({{0.16f, 0.94f}, {0.10f, 0.90f}, {0.66f, 0.10f}, {0.72f, 0.14f}}, kWood),
          polygon({{0.54f, 0.12f}, {0.80f, 0.02f}, {0.94f, 0.30f}, {0.68f, 0.34f}}, kRed),
          rect(0.86f, 0.04f, 0.96f, 0.30f, kSteel)}},
        {"icon_crowbar",
         {polygon({{0.14f, 0.94f}, {0.08f, 0.89f}, {0.66f, 0.16f}, {0.72f, 0.21f}}, kRed),
          polygon({{0.66f, 0.16f}, {0.70f, 0.07f}, {0.77f, 0.10f}, {0.72f, 0.21f}}, kRed),
          polygon({{0.70f, 0.07f}, {0.78f, 0.03f}, {0.86f, 0.07f}, {0.80f, 0.12f}, {0.77f, 0.10f}}, kRed),
          polygon({{0.86f, 0.07f}, {0.91f, 0.14f}, {0.85f, 0.18f}, {0.80f, 0.12f}}, kRed),
          polygon({{0.84f, 0.18f}, {0.90f, 0.14f}, {0.96f, 0.24f}, {0.90f, 0.26f}}, kSteel),
          polygon({{0.14f, 0.94f}, {0.08f, 0.89f}, {0.04f, 0.97f}}, kSteel)}},
        {"icon_grenade",
         {circle(0.50f, 0.58f, 0.30f, kOlive), rect(0.42f, 0.20f, 0.58f, 0.32f, kGunmetal),
          polygon({{0.56f, 0.22f}, {0.70f, 0.26f}, {0.76f, 0.56f}, {0.70f, 0.56f}}, kGunmetal),
          circle(0.36f, 0.22f, 0.06f, kBrass)}},
        {"icon_flashbang",
         {rect(0.34f, 0.24f, 0.66f, 0.90f, kGunmetal, 0.04f), rect(0.34f, 0.40f, 0.66f, 0.46f, kSteel),
          rect(0.34f, 0.68f, 0.66f, 0.74f, kSteel), rect(0.42f, 0.14f, 0.58f, 0.24f, kDarkMetal),
          polygon({{0.56f, 0.16f}, {0.72f, 0.20f}, {0.74f, 0.60f}, {0.68f, 0.60f}}, kDarkMetal),
          circle(0.38f, 0.14f, 0.05f, kBrass)}},
        {"icon_smokegrenade",
         {circle(0.70f, 0.22f, 0.14f, kSmoke), circle(0.84f, 0.34f, 0.10f, kSmoke),
          rect(0.30f, 0.30f, 0.62f, 0.92f, kOlive, 0.04f), rect(0.30f, 0.52f, 0.62f, 0.62f, kWhite),
          rect(0.38f, 0.20f, 0.54f, 0.30f, kDarkMetal)}},
        {"icon_medicbag",
         {rect(0.36f, 0.14f, 0.64f, 0.30f, kDarkMetal, 0.06f), rect(0.40f, 0.19f, 0.60f, 0.30f, kWhite),
          rect(0.10f, 0.26f, 0.90f, 0.88f, kRed, 0.08f), rect(0.44f, 0.38f, 0.56f, 0.76f, kWhite),
          rect(0.31f, 0.51f, 0.69f, 0.63f, kWhite)}},
    };
    return icons;
}

} // namespace

// The name must match exactly, including case. The result points into the catalogue, so the caller
// must not delete it.
const std::vector<ProceduralIcons::Shape>* ProceduralIcons::find(std::string_view name) {
    auto it = catalogue().find(name);
    return it == catalogue().end() ? nullptr : &it->second;
}

// Returns copies in alphabetical order, not in the order the catalogue is written:
// icon_assaultrifle comes first and icon_smokegrenade last.
std::vector<std::string> ProceduralIcons::names() {
    std::vector<std::string> out;
    for (const auto& [name, shapes] : catalogue()) out.push_back(name);
    return out;
}

} // namespace zf

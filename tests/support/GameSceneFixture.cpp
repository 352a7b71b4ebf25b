/*
 * Builds a small game scene from JSON text in a test's world and loads the balance settings,
 * either the real file or text given by a test. The constructor sets the language and the real
 * balance, load() turns the scene text into objects, and start() adds one frame for the start
 * steps. The lookups find objects by name or type in the loaded scene, so they need a load first.
 * Language, the text resource root and the balance settings are shared by the whole process: what
 * one test leaves there stays until something sets it again.
 */
#include "support/GameSceneFixture.h"

#include <cstdlib>
#include <fstream>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "localisation/MultiLanguages.h"
#include "platform/core/World.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Label.h"

namespace zf::test {

namespace {
// Components point at objects by their path from the root ("Canvas/ModalWindow/ModalText"), while
// the fixture looks labels up by bare name, so renaming an object here means changing both. The
// three spawn points stand at x 0, 10 and 20, which tells the areas apart by position.
const char* kScene = R"({
  "objects": [
    { "name": "Player", "tag": "Player" },
    { "name": "Canvas", "children": [
        { "name": "Money", "components": [ { "type": "Label" } ] },
        { "name": "Timer", "components": [ { "type": "Label" } ] },
        { "name": "Score", "components": [ { "type": "Label" } ] },
        { "name": "Message", "components": [ { "type": "Label" }, { "type": "OpacityGroup", "alpha": 0 } ] },
        { "name": "TutorialMessage", "components": [ { "type": "Label" } ] },
        { "name": "MessagePosition" },
        { "name": "AddMoneyView", "active": false },
        { "name": "ModalWindow", "active": false, "components": [ { "type": "Animator", "controller": "Panel" } ],
          "children": [ { "name": "ModalText", "components": [ { "type": "Label" } ] } ] },
        { "name": "LevelShopWindow", "active": false, "components": [ { "type": "Animator", "controller": "Panel" } ],
          "children": [ { "name": "LevelShopText", "components": [ { "type": "Label" } ] },
                        { "name": "Yes", "components": [ { "type": "Button" } ] } ] }
    ] },
    { "name": "GUI", "components": [ { "type": "GUIManager", "modalWindow": "Canvas/ModalWindow",
                                       "modalWindowText": "Canvas/ModalWindow/ModalText",
                                       "levelShopWindow": "Canvas/LevelShopWindow",
                                       "levelShopWindowText": "Canvas/LevelShopWindow/LevelShopText",
                                       "yesButton": "Canvas/LevelShopWindow/Yes" } ] },
    { "name": "Level_0", "children": [ { "name": "Player_Spawn_Level_0", "position": [0, 0, 0] } ] },
    { "name": "Level_1", "children": [
        { "name": "Player_Spawn_Level_1", "position": [10, 0, 0] },
        { "name": "Spawner_1", "tag": "EnemySpawner", "components": [ { "type": "EnemySpawner", "spawnLevel": 1, "isTutorial": true } ] },
        { "name": "Spawner_2", "tag": "EnemySpawner", "components": [ { "type": "EnemySpawner", "spawnLevel": 2 } ] },
        { "name": "NewDoor_GunShop_1", "components": [ { "type": "MeshRenderer", "enabled": false } ] }
    ] },
    { "name": "Level_2", "children": [ { "name": "Player_Spawn_Level_2", "position": [20, 0, 0] } ] },
    { "name": "Cost_Level_2", "components": [ { "type": "TextMesh" }, { "type": "MeshRenderer" } ] },
    { "name": "Door_Level_1" },
    { "name": "Door_Level_2" },
    { "name": "GameplayManager", "components": [
        { "type": "AudioSource", "clip": "message" },
        { "type": "GameplayManager",
          "moneyText": "Canvas/Money", "timerForPlayer": "Canvas/Timer", "scoreForPlayer": "Canvas/Score",
          "messageForPlayer": "Canvas/Message", "AddMoneyView": "Canvas/AddMoneyView",
          "levels": [
            { "level": "Level_0", "isOpen": true },
            { "level": "Level_1", "isOpen": true },
            { "level": "Level_2", "isOpen": false, "levelCost": 3000 }
          ] }
    ] }
  ]
})";
} // namespace

// Copies the scene text, so a test's edit of sceneJson changes this fixture alone.
GameSceneFixture::GameSceneFixture(TestWorld& t) : tw(t), sceneJson(kScene) {
    MultiLanguages::Language = "en";
    loadRealBalance();
}

void GameSceneFixture::load() {
    auto scene = SceneFile::parseScene(tw.world(), "GameScene", sceneJson, "test GameScene");
    // The parsed scene takes the place of the world's scenes, so references taken from the lookups
    // before a second load() should be fetched again.
    tw->replaceScenes(std::move(scene));
}

void GameSceneFixture::start() {
    load();
    // A test that checks the state before the start steps calls load() alone.
    tw.frames(1);
}

GameplayManager& GameSceneFixture::manager() { return *tw->findObjectOfType<GameplayManager>(); }
// The search includes inactive objects, so the label is found even while it is hidden. The object
// must exist and carry a Label, as the result is dereferenced unchecked.
Label& GameSceneFixture::timer() { return *tw->findIncludingInactive("Timer")->getComponent<Label>(); }
Label& GameSceneFixture::score() { return *tw->findIncludingInactive("Score")->getComponent<Label>(); }
Label& GameSceneFixture::message() { return *tw->findIncludingInactive("Message")->getComponent<Label>(); }

bool loadBalanceText(const std::string& xml) {
    // One folder serves every call and lasts until the process exits; each call overwrites the
    // same file in it.
    static TempDir dir;
    {
        // The inner block closes the stream, which flushes the text to disk before GetSettings
        // reads it.
        std::ofstream out(dir.path() / "balancesettings-new.xml", std::ios::trunc);
        out << xml;
    }
    // The root points at the temporary folder only while the settings are read, then goes back so
    // that later lookups find the usual assets. The settings themselves are not put back: a test
    // that needs the real ones again calls loadRealBalance().
    const auto previous = TextResources::root();
    TextResources::setRoot(dir.path());
    BalanceSettings::Reset();
    const bool ok = BalanceSettings::GetSettings();
    TextResources::setRoot(previous);
    return ok;
}

bool loadRealBalance() {
    // When the variable is not set, the root stays whatever it was before the call.
    if (const char* assets = std::getenv("ZEDFENCE_ASSETS")) TextResources::setRoot(assets);
    BalanceSettings::Reset();
    return BalanceSettings::GetSettings();
}

} // namespace zf::test

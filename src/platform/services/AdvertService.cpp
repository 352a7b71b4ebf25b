/*
 * Stands in for an advertising network by logging what the game asks for and playing rewarded
 * videos on a panel it builds in the world. requestRewardedVideo queues a video and startNext
 * moves it into playing_, which is set while a video runs; afterUpdate then decides each frame
 * whether finish should end it and report the result. The panel and the toast are built on first
 * use, then hidden and shown again, so the pointers to their parts are null until then.
 */
#include "platform/services/AdvertService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace zf {

namespace {

// Drawn over the game's canvases, and the toast over the video.
constexpr int32_t kPanelSortOrder = 1000;
constexpr int32_t kToastSortOrder = 1001;

/// A child laid out in its parent's rectangle by anchors (fractions of the parent) and size.
GameObject& addRect(World& world, GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 sizeDelta, Vec2 position = {0, 0}) {
    GameObject& o = world.createObject(name, &parent.transform());
    auto& rect = o.addComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = sizeDelta;
    rect.anchoredPosition = position;
    return o;
}

Label& addLabel(GameObject& o, std::string text, int32_t fontSize, Color color = Color::white()) {
    auto& label = o.addComponent<Label>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

} // namespace

const char* advertMomentName(AdvertMoment moment) {
    switch (moment) {
    case AdvertMoment::Ordinary: return "ordinary";
    case AdvertMoment::Pause: return "pause";
    case AdvertMoment::LoadingStart: return "loading start";
    case AdvertMoment::LoadingEnd: return "loading end";
    case AdvertMoment::WonWave: return "won wave";
    case AdvertMoment::LostGame: return "lost game";
    case AdvertMoment::LevelChoice: return "level choice";
    case AdvertMoment::Home: return "home";
    case AdvertMoment::InGameChoice: return "in-game choice";
    case AdvertMoment::InGamePause: return "in-game pause";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "unknown";
}

AdvertService::AdvertService(World& world) : world_(world) {}

// The panel and the toast are objects of the world, removed with it.
AdvertService::~AdvertService() = default;

// The match is exact and case-sensitive. Answer::Player has no word, so "player" gives nullopt
// too.
std::optional<AdvertService::Answer> AdvertService::answerNamed(std::string_view name) {
    if (name == "watched") return Answer::Watched;
    if (name == "closed") return Answer::Closed;
    return std::nullopt;
}

double AdvertService::now() const { return world_.clock().realTime(); }

void AdvertService::signal(AdvertMoment moment) {
    moments_.push_back(moment);
    Log::info(std::string("advert moment: ") + advertMomentName(moment));
}

void AdvertService::showIconAdvert(const std::string& parameter) {
    iconAdverts_.push_back(parameter);
    Log::info("icon advert asked for, parameter \"" + parameter + "\" (no advertising network in this build)");
}

void AdvertService::requestRewardedVideo(const std::string& rewardTag, std::function<void(bool)> onDone) {
    requests_.push_back(rewardTag);
    Log::info("rewarded video asked for: \"" + rewardTag + "\"");
    // startedAt stays 0 until startNext stamps it, so time spent waiting does not count towards
    // the video's length.
    waiting_.push_back({rewardTag, std::move(onDone), 0, false});
    if (!playing_) startNext();
}

void AdvertService::startNext() {
    if (waiting_.empty()) return;
    playing_ = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    playing_->startedAt = now();
    // The labels and the button are null until the panel exists, so it is built before they are
    // written.
    if (!panel_) buildPanel();
    title_->text = texts_.title; // the reward's tag is the log's, not the player's
    countdown_->text = std::to_string(static_cast<int>(kVideoSeconds));
    // Scripted answers play without a close button: the stand-in ends the video itself.
    closeButton_->gameObject().setActive(answer_ == Answer::Player);
    panel_->setActive(true);
}

// Needs a video in playing_. It is moved to a local first because the reset would otherwise
// destroy the callback before it is called.
void AdvertService::finish(bool watched) {
    Video video = std::move(*playing_);
    playing_.reset();
    if (panel_) panel_->setActive(false);
    Log::info("rewarded video \"" + video.rewardTag + "\" " + (watched ? "watched to the end" : "closed early"));
    if (video.onDone) video.onDone(watched);
    startNext();
}

// Before the first video the texts are only stored; buildPanel and startNext read them later.
void AdvertService::setPanelTexts(PanelTexts texts) {
    texts_ = std::move(texts);
    if (!panel_) return;
    title_->text = texts_.title;
    note_->text = texts_.note;
    closeText_->text = texts_.close;
}

void AdvertService::showAlert(const std::string& text) {
    alerts_.push_back(text);
    Log::info("alert: " + text);
    if (!toast_) buildToast();
    toastText_->text = text;
    // A new alert replaces the text and restarts the time: alerts at 10 s and 11 s leave the
    // second one up until 13.5 s.
    toastUntil_ = now() + kAlertSeconds;
    toast_->setActive(true);
}

void AdvertService::afterUpdate() {
    // Checked before the early return below, because the toast must expire whether or not a video
    // is playing.
    if (toast_ && toast_->activeSelf() && now() >= toastUntil_) toast_->setActive(false);
    if (!playing_) return;
    const double elapsed = now() - playing_->startedAt;
    // Returning after finish keeps the checks below from reading playing_ once it has been emptied
    // or given the next video.
    if (answer_ == Answer::Closed && elapsed >= kClosedAfterSeconds) return finish(false);
    // Tested before the running time, so a press found in the frame where the time runs out still
    // counts as closed.
    if (playing_->closePressed) return finish(false);
    if (elapsed >= kVideoSeconds) return finish(true);
    // Rounded up so that the last second reads 1, not 0: at 4.2 s elapsed, 0.8 s remain and the
    // label shows 1.
    countdown_->text = std::to_string(static_cast<int>(std::ceil(kVideoSeconds - elapsed)));
}

int AdvertService::count(AdvertMoment m) const {
    return static_cast<int>(std::count(moments_.begin(), moments_.end(), m));
}

void AdvertService::buildPanel() {
    GameObject& panel = world_.createObject("advert");
    // Must outlive scene loads, since the service keeps raw pointers to the panel and its parts.
    world_.dontDestroyOnLoad(panel);
    panel.addComponent<Canvas>().sortOrder = kPanelSortOrder;
    // The whole screen: the game under it takes no touch while the video plays.
    GameObject& screen = addRect(world_, panel, "advertScreen", {0, 0}, {1, 1}, {0, 0});
    screen.addComponent<Image>().color = Color{0.04f, 0.04f, 0.06f, 1};
    // Title and countdown start empty; startNext fills them for each video, while the note and the
    // close text are set here.
    title_ = &addLabel(addRect(world_, screen, "advertTitle", {0.5f, 0.7f}, {0.5f, 0.7f}, {1400, 120}), "", 56);
    countdown_ = &addLabel(addRect(world_, screen, "advertCountdown", {0.5f, 0.45f}, {0.5f, 0.45f}, {400, 260}), "",
                           160, Color{1, 0.85f, 0.2f, 1});
    note_ = &addLabel(addRect(world_, screen, "advertNote", {0.5f, 0.25f}, {0.5f, 0.25f}, {1400, 80}), texts_.note, 40,
                      Color{0.7f, 0.7f, 0.75f, 1});
    GameObject& close = addRect(world_, screen, "advertClose", {1, 1}, {1, 1}, {200, 100}, {-140, -90});
    close.addComponent<Image>().color = Color{0.35f, 0.1f, 0.1f, 1};
    closeButton_ = &close.addComponent<Button>();
    // A press only sets a flag, so the video ends and its callback runs in afterUpdate, not inside
    // the button's own event handling. With no video playing it does nothing.
    closeButton_->addListener([this] {
        if (playing_) playing_->closePressed = true;
    });
    closeText_ = &addLabel(addRect(world_, close, "advertCloseText", {0, 0}, {1, 1}, {0, 0}), texts_.close, 40);
    panel_ = &panel;
}

void AdvertService::buildToast() {
    GameObject& toast = world_.createObject("advertAlert");
    world_.dontDestroyOnLoad(toast);
    toast.addComponent<Canvas>().sortOrder = kToastSortOrder;
    GameObject& box = addRect(world_, toast, "advertAlertBox", {0.5f, 0.15f}, {0.5f, 0.15f}, {1500, 110});
    auto& background = box.addComponent<Image>();
    background.color = Color{0, 0, 0, 0.75f};
    background.raycastTarget = false; // a toast never takes a touch
    toastText_ = &addLabel(addRect(world_, box, "advertAlertText", {0, 0}, {1, 1}, {-40, 0}), "", 40);
    toast_ = &toast;
}

} // namespace zf

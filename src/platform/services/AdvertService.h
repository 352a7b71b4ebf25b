#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/System.h"

namespace zf {

class Button;
class GameObject;
class Label;
class World;

/// The moments at which the game tells the advertising service an advert may be shown.
enum class AdvertMoment { Ordinary, Pause, LoadingStart, LoadingEnd, WonWave, LostGame, LevelChoice, Home, InGameChoice, InGamePause };

/// The moment's name as the log writes it ("won wave", "loading start").
const char* advertMomentName(AdvertMoment moment);

/// The advertising service as the game sees it. This build has no advertising network: the
/// stand-in logs the moments, the icon advert and the loading hooks by name, plays a rewarded
/// video as a full-screen panel of its own and shows alerts as a short toast.
///
/// A rewarded video is the object "advert" (kept across scene loads, drawn over every other
/// canvas and taking every touch) with a countdown of kVideoSeconds of real time and a close
/// button: left to run out, the video was watched and its callback gets true; closed before, it
/// gets false. The answer comes on the frame loop, in a frame after the request, never inside
/// it. Requests made while a video plays wait for it and play in turn.
///
/// Scripted runs and tests choose how videos end: as the player ends them (the default), always
/// watched to the end, or always closed early (kClosedAfterSeconds in).
class AdvertService : public System {
public:
    /// How rewarded videos end.
    enum class Answer { Player, Watched, Closed };

    /// Length of a rewarded video, seconds of real time (the game may be paused meanwhile).
    static constexpr double kVideoSeconds = 5;
    /// With Answer::Closed, the stand-in closes each video this long after it started, seconds of real time.
    static constexpr double kClosedAfterSeconds = 1;
    /// How long an alert stays on screen, seconds of real time.
    static constexpr double kAlertSeconds = 2.5;

    explicit AdvertService(World& world);
    ~AdvertService() override;

    /// Parses "watched" or "closed" (the command line's words); nullopt for any other text.
    static std::optional<Answer> answerNamed(std::string_view name);
    void setAnswer(Answer answer) { answer_ = answer; }
    Answer answer() const { return answer_; }

    /// An advert may be shown here; the game goes on at once.
    void signal(AdvertMoment moment);
    /// Plays a rewarded video for the reward tag; onDone is called once, on the frame loop in a
    /// later frame, with whether it was watched to the end.
    void requestRewardedVideo(const std::string& rewardTag, std::function<void(bool)> onDone);
    /// Shows a short toast with the text (the game chooses its language).
    void showAlert(const std::string& text);
    /// The native icon advert with its placement parameter; the stand-in logs it.
    void showIconAdvert(const std::string& parameter);

    /// The video panel's fixed texts, in the game's language: the game hands them in.
    struct PanelTexts {
        std::string title = "Rewarded video";
        std::string note = "Watch to the end for the reward";
        std::string close = "Close";
    };
    /// Takes the panel's texts; a panel already built shows them at once.
    void setPanelTexts(PanelTexts texts);

    void afterUpdate() override;

    // ---- What was asked, for tests and the stand-in's log ------------------------------------
    const std::vector<AdvertMoment>& moments() const { return moments_; }
    int count(AdvertMoment m) const;
    const std::vector<std::string>& alerts() const { return alerts_; }
    const std::vector<std::string>& rewardRequests() const { return requests_; }
    const std::vector<std::string>& iconAdverts() const { return iconAdverts_; }

    /// The video panel and its parts; nullptr before the first video.
    GameObject* videoPanel() const { return panel_; }
    Button* closeButton() const { return closeButton_; }
    Label* countdownLabel() const { return countdown_; }
    bool videoPlaying() const { return playing_.has_value(); }
    /// The toast and its label; nullptr before the first alert.
    GameObject* alertToast() const { return toast_; }
    Label* alertLabel() const { return toastText_; }

private:
    struct Video {
        std::string rewardTag;
        std::function<void(bool)> onDone;
        double startedAt = 0;
        bool closePressed = false;
    };

    void buildPanel();
    void buildToast();
    void startNext();
    void finish(bool watched);
    double now() const;

    World& world_;
    Answer answer_ = Answer::Player;
    std::vector<AdvertMoment> moments_;
    std::vector<std::string> alerts_;
    std::vector<std::string> requests_;
    std::vector<std::string> iconAdverts_;
    std::vector<Video> waiting_;
    std::optional<Video> playing_;
    GameObject* panel_ = nullptr;
    PanelTexts texts_;
    Label* title_ = nullptr;
    Label* note_ = nullptr;
    Label* closeText_ = nullptr;
    Label* countdown_ = nullptr;
    Button* closeButton_ = nullptr;
    GameObject* toast_ = nullptr;
    Label* toastText_ = nullptr;
    double toastUntil_ = 0;
};

} // namespace zf

#pragma once
#include <memory>
#include <vector>

#include "platform/core/Routine.h"

namespace zf {

class Clock;

/// Runs the timed sequences of one World: resumes those whose wait is over at their point of the
/// frame, and destroys those whose owner went away.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine up to its first wait; keeps it when it did not finish. 0 if it finished.
    RoutineId start(Component* owner, Routine routine);
    void stop(RoutineId id);
    void stopAllOf(const Component* owner);

    /// Resumes sequences waiting on game time, real time or the next frame (frame step 5).
    void resumeTimed();
    /// Resumes sequences waiting for the end of the frame (frame step 7).
    void resumeEndOfFrame();

    size_t activeCount() const;
    const Clock& clock() const { return clock_; }

private:
    struct Entry {
        std::unique_ptr<RoutineState> state;
        Routine::Handle root;
    };
    void resume(Entry& e);
    void sweep();

    const Clock& clock_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int depth_ = 0; // > 0 while resuming: finished entries are swept afterwards
};

} // namespace zf

#include "platform/core/Routine.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace zf {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("timed sequence stopped by an error: ") + e.what());
    } catch (...) {
        Log::error("timed sequence stopped by an unknown error");
    }
    if (state) state->cancelled = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void RoutineAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    RoutineState* s = h.promise().state;
    if (!s) return;
    s->leaf = h;
    s->wait.kind = kind;
    const Clock& clock = s->scheduler->clock();
    switch (kind) {
    case RoutineWait::Kind::GameSeconds: s->wait.until = clock.time() + seconds; break;
    case RoutineWait::Kind::RealSeconds: s->wait.until = clock.realTime() + seconds; break;
    default: s->wait.until = 0; break;
    }
    s->wait.frame = clock.frameCount();
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.root) e.root.destroy();
}

RoutineId RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    auto state = std::make_unique<RoutineState>();
    state->scheduler = this;
    state->owner = owner;
    state->id = nextId_++;
    state->leaf = h;
    h.promise().state = state.get();
    entries_.push_back({std::move(state), h});
    const RoutineId id = entries_.back().state->id;
    // Resume through the index: resuming may start more sequences and grow the list.
    ++depth_;
    resume(entries_.back());
    --depth_;
    sweep();
    for (auto& e : entries_)
        if (e.state->id == id) return id;
    return 0;
}

void RoutineScheduler::resume(Entry& e) {
    RoutineState* s = e.state.get();
    if (s->cancelled || !s->leaf || e.root.done()) return;
    s->wait = {};
    s->running = true;
    std::coroutine_handle<> leaf = s->leaf;
    leaf.resume();
    // The entry may have moved if the list grew: find the state again through its pointer.
    s->running = false;
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.state->id == id) e.state->cancelled = true;
    sweep();
}

void RoutineScheduler::stopAllOf(const Component* owner) {
    // Asked for every component of an object that switches off (a horde's worth at a time):
    // the list is swept only when this stopped something; each frame's resumes sweep anyway.
    bool stopped = false;
    for (auto& e : entries_)
        if (e.state->owner == owner && !e.state->cancelled) {
            e.state->cancelled = true;
            stopped = true;
        }
    if (stopped) sweep();
}

void RoutineScheduler::sweep() {
    if (depth_ > 0) return;
    for (size_t i = 0; i < entries_.size();) {
        Entry& e = entries_[i];
        if ((e.state->cancelled || e.root.done()) && !e.state->running) {
            e.root.destroy();
            entries_.erase(entries_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void RoutineScheduler::resumeTimed() {
    ++depth_;
    // Only the sequences that exist now: those started while resuming wait for the next pass.
    std::vector<RoutineState*> due;
    for (auto& e : entries_) {
        const RoutineWait& w = e.state->wait;
        bool ready = false;
        switch (w.kind) {
        case RoutineWait::Kind::GameSeconds: ready = clock_.time() >= w.until - 1e-9; break;
        case RoutineWait::Kind::RealSeconds: ready = clock_.realTime() >= w.until - 1e-9; break;
        case RoutineWait::Kind::NextFrame: ready = clock_.frameCount() > w.frame; break;
        default: break;
        }
        // A wait never ends in the frame it began, even a wait of 0 seconds.
        if (ready && !e.state->cancelled && clock_.frameCount() > w.frame) due.push_back(e.state.get());
    }
    for (RoutineState* s : due) {
        for (auto& e : entries_)
            if (e.state.get() == s) {
                resume(e);
                break;
            }
    }
    --depth_;
    sweep();
}

void RoutineScheduler::resumeEndOfFrame() {
    ++depth_;
    std::vector<RoutineState*> due;
    for (auto& e : entries_)
        if (e.state->wait.kind == RoutineWait::Kind::EndOfFrame && !e.state->cancelled)
            due.push_back(e.state.get());
    for (RoutineState* s : due)
        for (auto& e : entries_)
            if (e.state.get() == s) {
                resume(e);
                break;
            }
    --depth_;
    sweep();
}

size_t RoutineScheduler::activeCount() const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e.state->cancelled && !e.root.done()) ++n;
    return n;
}

} // namespace zf

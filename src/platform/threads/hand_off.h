#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace threads {

// Items one thread gives another, at most `most` of them waiting: the giver waits while the taker is
// that far behind, so that what goes through is never held whole. Either side may end it early: the taker
// by stopping (the giver's next Give says so), the giver by finishing with an error (the taker's next Take
// throws it). Safe from the two threads at once.
template <class T> class HandOff {
public:
    explicit HandOff(std::size_t most) : most_(most) {}
    HandOff(const HandOff&) = delete;
    HandOff& operator=(const HandOff&) = delete;

    // Waits for room, then hands `item` over. False, nothing handed, once the taker has stopped.
    bool Give(T item) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopped_ || waiting_.size() < most_; });
            if (stopped_)
                return false;
            waiting_.push_back(std::move(item));
        }
        changed_.notify_all();
        return true;
    }
    // The giver gives no more: the taker takes what waits, then none. With `error` the giver failed or
    // gave up: the taker's next Take throws it, whatever still waits.
    void Finish(std::exception_ptr error = nullptr) {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
            giverError_ = std::move(error);
        }
        changed_.notify_all();
    }

    // The next item, waiting for it; none once the giver finished and every item was taken.
    std::optional<T> Take() {
        std::optional<T> item;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !waiting_.empty() || finished_; });
            if (giverError_)
                std::rethrow_exception(giverError_);
            if (waiting_.empty())
                return std::nullopt;
            item = std::move(waiting_.front());
            waiting_.pop_front();
        }
        changed_.notify_all();
        return item;
    }
    // The taker takes no more (with `error`, because it failed): what waits is dropped, and the giver's
    // next Give returns false.
    void Stop(std::exception_ptr error = nullptr) {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            takerError_ = std::move(error);
            waiting_.clear();
        }
        changed_.notify_all();
    }
    // The taker's error, once it stopped with one.
    std::exception_ptr TakerError() const {
        std::lock_guard lock(mutex_);
        return takerError_;
    }

private:
    const std::size_t most_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> waiting_;
    bool finished_ = false, stopped_ = false;
    std::exception_ptr giverError_, takerError_;
};

} // namespace threads

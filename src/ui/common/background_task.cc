#include "ui/common/background_task.h"

#include <QMetaObject>

namespace crelix::ui {

BackgroundTask::BackgroundTask(QObject* context)
    : state_(std::make_shared<State>()) {
  state_->context = context;
}

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::move(other.state_);
  }
  return *this;
}

void BackgroundTask::Link::Post(std::function<void()> call) const {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->context == nullptr) return;
  // Qt drops what is posted to a window destroyed before it is delivered;
  // a task let go in between is dropped here. The window's thread alone
  // writes `context`, so it reads it there without the lock.
  QMetaObject::invokeMethod(
      state_->context,
      [state = state_, call = std::move(call)] {
        if (state->context != nullptr) call();
      },
      Qt::QueuedConnection);
}

bool BackgroundTask::Running() const {
  return state_ && state_->context != nullptr && !state_->finished;
}

void BackgroundTask::Cancel() {
  if (state_) state_->cancel = true;
}

bool BackgroundTask::Cancelled() const { return state_ && state_->cancel; }

void BackgroundTask::Release() {
  if (!state_) return;
  state_->cancel = true;
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->context = nullptr;
  }
  state_.reset();
}

}  // namespace crelix::ui

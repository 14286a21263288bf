// A first-in first-out queue of any length, on a vector: nothing is
// allocated until the first push, so a queue held by a module's state at
// namespace scope is constant-initialised and costs nothing at start-up.
// Taking the front only moves an index; the vector is emptied once the
// queue is, and its taken front is cut off once it is half of it.
#pragma once

#include <cstddef>
#include <vector>

namespace platform::keyboard {

template <typename T>
class Fifo {
 public:
  constexpr Fifo() = default;

  bool empty() const { return head_ == items_.size(); }
  std::size_t size() const { return items_.size() - head_; }
  const T& front() const { return items_[head_]; }

  void push(const T& item) { items_.push_back(item); }

  // The front, removed; empty() must not hold.
  T take() {
    T item = items_[head_++];
    if (head_ == items_.size()) {
      items_.clear();
      head_ = 0;
    } else if (head_ >= compactAfter && head_ * 2 >= items_.size()) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    return item;
  }

  auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  auto end() const { return items_.end(); }

 private:
  static constexpr std::size_t compactAfter = 64;

  std::vector<T> items_;
  std::size_t head_ = 0;
};

}  // namespace platform::keyboard

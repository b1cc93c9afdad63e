#pragma once
// Owners of GLib references, released however their owner's scope ends.

#include <glib-object.h>

#include <string>
#include <utility>

namespace tb {

// One reference to a GObject of type `T`, dropped at the end.
template <class T>
class GObjectRef {
 public:
  GObjectRef() = default;
  // Takes over the reference the caller holds.
  explicit GObjectRef(T* object) : object_(object) {}
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    if (this != &other) reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  ~GObjectRef() { reset(); }

  [[nodiscard]] T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Drops the reference held and takes over `object`'s.
  void reset(T* object = nullptr) {
    if (object_ != nullptr) g_object_unref(object_);
    object_ = object;
  }

 private:
  T* object_ = nullptr;
};

// The error slot of GLib calls (`GError**`), freed at the end.
class GErrorSlot {
 public:
  GErrorSlot() = default;
  GErrorSlot(const GErrorSlot&) = delete;
  GErrorSlot& operator=(const GErrorSlot&) = delete;
  ~GErrorSlot() { g_clear_error(&error_); }

  // The slot for the next call, emptied first as GLib requires.
  [[nodiscard]] GError** out() {
    g_clear_error(&error_);
    return &error_;
  }
  [[nodiscard]] const GError* get() const { return error_; }
  // The error's message, or `fallback` when there is none.
  [[nodiscard]] std::string message_or(const char* fallback) const {
    return error_ != nullptr && error_->message != nullptr ? error_->message : fallback;
  }

 private:
  GError* error_ = nullptr;
};

}  // namespace tb

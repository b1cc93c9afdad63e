#pragma once
// Every native operation returns its value or an AppError.

#include <expected>

#include "core/app_error.h"

namespace tb {

template <class T>
using Result = std::expected<T, AppError>;

// Shorthand for returning an error from a function that yields Result<T>.
inline std::unexpected<AppError> fail(AppError error) { return std::unexpected<AppError>(std::move(error)); }

}  // namespace tb

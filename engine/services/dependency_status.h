#pragma once

namespace engine {

// Whether a phone service can run on this device.
enum class DependencyStatus { Available, Unavailable };

}  // namespace engine

#pragma once
// The keys the office backend emulates for WordApplication's commands, by
// Windows virtual-key code and modifier bits (the backend's own table).

#include <cstdint>

namespace verbalux {

namespace vk {
inline constexpr uint16_t End = 0x23;
inline constexpr uint16_t Home = 0x24;
inline constexpr uint16_t Right = 0x27;
inline constexpr uint16_t Down = 0x28;
inline constexpr uint16_t Z = 0x5A;
} // namespace vk

namespace keymod {
inline constexpr uint8_t Shift = 1;
inline constexpr uint8_t Alt = 2;
inline constexpr uint8_t Ctrl = 4;
} // namespace keymod

} // namespace verbalux

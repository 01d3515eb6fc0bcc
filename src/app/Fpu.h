#pragma once
// The x87 floating-point control word, where the processor has one.

#include <cstdint>

namespace verbalux {

// All six exceptions masked, 64-bit precision, rounding to nearest.
inline constexpr uint16_t kFpuControlWord = 0x133F;

bool HasFpuControlWord();
uint16_t GetFpuControlWord();
void SetFpuControlWord(uint16_t word);

} // namespace verbalux

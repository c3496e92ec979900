#include "FlashMemory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

namespace rq::sim {

FlashMemory::FlashMemory() : bytes_(kFlashSize, kErasedByte) {}

void FlashMemory::Erase(AddressRange range) {
  const std::uint32_t end = std::min(range.end, kFlashSize);
  if (range.begin >= end) return;
  std::fill(bytes_.begin() + range.begin, bytes_.begin() + end, kErasedByte);
}

ProgramResult FlashMemory::Program(std::uint32_t address, const std::uint8_t* data,
                                   std::size_t count, std::uint32_t* conflict) {
  if (address > kFlashSize || count > kFlashSize - address) return ProgramResult::kOutOfRange;
  // Check everything first so that a refused write leaves no trace.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t now = bytes_[address + i];
    if ((data[i] & ~now) != 0) {
      if (conflict != nullptr) *conflict = static_cast<std::uint32_t>(address + i);
      return ProgramResult::kNotErased;
    }
  }
  for (std::size_t i = 0; i < count; ++i) bytes_[address + i] &= data[i];
  return ProgramResult::kProgrammed;
}

void FlashMemory::Store(std::uint32_t address, const std::uint8_t* data, std::size_t count) {
  if (address >= kFlashSize) return;
  const std::size_t n = std::min<std::size_t>(count, kFlashSize - address);
  std::copy(data, data + n, bytes_.begin() + address);
}

void FlashMemory::Copy(AddressRange from, std::uint32_t to) {
  if (from.begin >= from.end || from.end > kFlashSize || to > kFlashSize) return;
  const std::uint32_t n = std::min(from.end - from.begin, kFlashSize - to);
  std::copy_n(bytes_.begin() + from.begin, n, bytes_.begin() + to);
}

std::uint8_t FlashMemory::At(std::uint32_t address) const {
  return address < kFlashSize ? bytes_[address] : kErasedByte;
}

void FlashMemory::Read(std::uint32_t address, std::uint8_t* out, std::size_t count) const {
  for (std::size_t i = 0; i < count; ++i) out[i] = At(static_cast<std::uint32_t>(address + i));
}

bool FlashMemory::SaveTo(const std::string& path, std::string& error) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
  if (file) file.close();
  if (!file) {
    error = "cannot write the flash dump " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool FlashMemory::LoadFrom(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the flash dump " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::uint8_t> bytes(kFlashSize);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const bool full = file.gcount() == static_cast<std::streamsize>(bytes.size());
  const bool atEnd = full && file.peek() == std::char_traits<char>::eof();
  if (!full || !atEnd) {
    error = "the flash dump " + path + " is not exactly " + std::to_string(kFlashSize) + " bytes";
    return false;
  }
  bytes_ = std::move(bytes);
  return true;
}

}  // namespace rq::sim

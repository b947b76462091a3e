/*
 * Turns ints, reals, strings and flags into bytes and back over one in-memory buffer, with a
 * shared position and a sticky failure flag. Reads check the remaining length first, then advance
 * the position. Writes append at the end wherever the position stood and leave it there, so
 * reading back needs a Seek first.
 */
#include "startup/StreamClass.h"

#include <cstring>

#include "platform/Files.h"

namespace {
const char* const kReadError = "Stream read error";
}

bool CStream::OpenRead(const std::string& path) {
    data_.clear();
    pos_ = 0;
    failed_ = false;
    error_.clear();
    return ReadWholeFile(path, data_);
}

bool CStream::SaveToFile(const std::string& path, std::string* error) const {
    return WriteFileAtomic(path, data_, error);
}

void CStream::Fail(const std::string& message) {
    // The first message is kept, since later reads fail only as a consequence.
    if (!failed_) error_ = message;
    failed_ = true;
}

bool CStream::Take(size_t n) {
    // Comparing with the remainder avoids the overflow that pos_ + n could have for a huge n.
    if (failed_ || n > Remaining()) {
        Fail(kReadError);
        return false;
    }
    return true;
}

int32_t CStream::ReadInt() {
    if (!Take(4)) return 0;
    // Widening to unsigned before shifting keeps a top byte of 128 or more out of the sign bit of
    // an int.
    uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                 uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return int32_t(v);
}

int32_t CStream::PeekInt() const {
    if (failed_ || Remaining() < 4) return 0;
    uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                 uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
    return int32_t(v);
}

double CStream::ReadReal() {
    if (!Take(8)) return 0.0;
    uint64_t bits = 0;
    // Starts at the highest byte: 1.0 is stored as six zeros, F0, 3F, and 3F is taken first.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | data_[pos_ + i];
    pos_ += 8;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string CStream::ReadString() {
    int32_t n = ReadInt();
    // A zero or negative length gives an empty string without failing the stream.
    if (n <= 0) return std::string();
    if (!Take(size_t(n))) return std::string();
    std::string s(reinterpret_cast<const char*>(&data_[pos_]), size_t(n));
    pos_ += size_t(n);
    return s;
}

bool CStream::ReadBool() {
    return ReadInt() > 0;
}

std::vector<uint8_t> CStream::ReadBytes(size_t n) {
    if (!Take(n)) return {};
    std::vector<uint8_t> out(data_.begin() + long(pos_), data_.begin() + long(pos_ + n));
    pos_ += n;
    return out;
}

void CStream::WriteInt(int32_t value) {
    uint32_t v = uint32_t(value);
    // Lowest byte first: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) data_.push_back(uint8_t(v >> (8 * i)));
    pos_ = data_.size();
}

void CStream::WriteReal(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) data_.push_back(uint8_t(bits >> (8 * i)));
    pos_ = data_.size();
}

void CStream::WriteString(const std::string& value) {
    WriteInt(int32_t(value.size()));
    data_.insert(data_.end(), value.begin(), value.end());
    pos_ = data_.size();
}

void CStream::WriteBool(bool value) {
    WriteInt(value ? 1 : 0);
}

void CStream::WriteBytes(const std::vector<uint8_t>& bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    pos_ = data_.size();
}

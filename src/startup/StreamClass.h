// CStream: the little-endian byte stream of game files and saved games.
//
// A stream is a byte buffer with a position. Reading streams load the whole file at open;
// writing streams collect bytes and are written out in one piece (through a temporary file
// and a rename, so an interrupted write never leaves half a file).
//
// A read past the end never throws: it sets the stream's failed flag, returns a zero value and
// consumes nothing. Callers that loop over counts stop once Failed() is set, and the loader
// turns the flag into its message. The same holds for a string longer than the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CStream {
public:
    CStream() = default;
    explicit CStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

    // Opens a file for reading (the whole file is read now). False when it cannot be read.
    bool OpenRead(const std::string& path);
    // Writes every byte written so far to path (temporary file, then rename).
    bool SaveToFile(const std::string& path, std::string* error = nullptr) const;

    int32_t ReadInt();
    double ReadReal();
    std::string ReadString();
    bool ReadBool();
    // Reads n raw bytes; an empty vector (and the failed flag) when fewer remain.
    std::vector<uint8_t> ReadBytes(size_t n);
    // Looks at the int at the current position without consuming it (0 past the end).
    int32_t PeekInt() const;

    void WriteInt(int32_t value);
    void WriteReal(double value);
    void WriteString(const std::string& value);
    void WriteBool(bool value);
    void WriteBytes(const std::vector<uint8_t>& bytes);

    bool Failed() const { return failed_; }
    // The message of the first failure ("Stream read error").
    const std::string& Error() const { return error_; }
    // Marks the stream failed with a message of the caller's (an invalid record inside it).
    void Fail(const std::string& message);

    size_t Position() const { return pos_; }
    void Seek(size_t pos) { pos_ = pos <= data_.size() ? pos : data_.size(); }
    size_t Size() const { return data_.size(); }
    size_t Remaining() const { return data_.size() - pos_; }
    const std::vector<uint8_t>& Bytes() const { return data_; }

private:
    bool Take(size_t n);

    std::vector<uint8_t> data_;
    size_t pos_ = 0;
    bool failed_ = false;
    std::string error_;
};

#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>

// Cuts a fuzz input into parts: each Take reads a length byte and that many bytes, Rest gives
// what is left. An input that ends early gives empty parts.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size)
        : data_(reinterpret_cast<const char*>(data)), size_(size) {}

    QByteArray Take() {
        if (at_ >= size_) {
            return {};
        }
        const size_t wanted = static_cast<uint8_t>(data_[at_]);
        ++at_;
        const size_t length = std::min(wanted, size_ - at_);
        const QByteArray part(data_ + at_, static_cast<qsizetype>(length));
        at_ += length;
        return part;
    }

    QByteArray Rest() {
        const QByteArray part(data_ + at_, static_cast<qsizetype>(size_ - at_));
        at_ = size_;
        return part;
    }

  private:
    const char* data_;
    size_t size_;
    size_t at_ = 0;
};

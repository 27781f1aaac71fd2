#pragma once

#include <QByteArrayView>

#include <cstdint>

// CRC-32C (Castagnoli), as iSCSI and ext4 use it: with the processor's CRC instruction where it
// has one, a table otherwise; both give the same value.
std::uint32_t crc32c(QByteArrayView bytes);
// The table way alone, to check the fast one against.
std::uint32_t crc32cPortable(QByteArrayView bytes);

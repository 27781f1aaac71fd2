#pragma once

#include "platform/asset_bundle.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A JSON text asset (an object whose values are mostly arrays of texts) kept as its raw bytes
// plus an index: no document tree is built. Scanning validates the whole document and records,
// for every top-level member, the kind of its value and, for an array, where each element lies;
// a text is decoded only when asked for.
class JsonTextAsset {
public:
    enum class Kind : std::uint8_t { Null, Array, Other };

    // One element of a top-level array: for a text, the bytes between its quotes.
    struct Element {
        std::uint32_t offset = 0;
        std::uint32_t size : 30 = 0;
        std::uint32_t isString : 1 = 0;
        std::uint32_t hasEscapes : 1 = 0;
    };

    struct Member {
        QString key;
        Kind kind = Kind::Other;
        std::uint32_t firstElement = 0;
        std::uint32_t elementCount = 0;
    };

    struct Error {
        enum Code {
            None,
            Empty,
            Syntax,
            UnterminatedString,
            ControlCharacter,  // a raw byte below 0x20 inside a string
            InvalidEscape,
            InvalidNumber,
            NumberOutOfRange,  // not representable as a finite double, or a non-zero that rounds to zero
            InvalidUtf8,
            TooDeep,
            TrailingGarbage,
            NotAnObject,  // a valid document whose top level is not an object
            TooLarge,
        };
        Code code = None;
        QString what;
        qsizetype offset = -1;
    };

    // Containers may nest this deep, the top-level object included.
    static constexpr int maxDepth = 1024;

    JsonTextAsset() = default;  // the empty object
    JsonTextAsset(JsonTextAsset &&) noexcept = default;
    JsonTextAsset &operator=(JsonTextAsset &&) noexcept = default;

    // Takes the bytes and keeps them; nothing when they are not a JSON document with an object
    // at the top level, and then `error` tells why and where.
    static std::optional<JsonTextAsset> scan(AssetBytes bytes, Error *error = nullptr);

    // Sorted by key; of duplicate keys only the last one in the document is kept.
    const std::vector<Member> &members() const { return m_members; }
    const Member *find(QStringView key) const;
    std::span<const Element> elements(const Member &member) const
    {
        return std::span<const Element>(m_elements).subspan(member.firstElement, member.elementCount);
    }
    // The decoded text of a string element.
    QString text(const Element &element) const;

    // Decodes the inside of a validated JSON string (escapes included) to UTF-16.
    static QString decodeString(const char *begin, qsizetype size, bool hasEscapes);

private:
    AssetBytes m_bytes;
    std::vector<Member> m_members;
    std::vector<Element> m_elements;
};

#pragma once

#include "platform/asset_bundle.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

// A JSON text asset: an object whose values are mostly arrays of texts. Parsing validates the
// whole document with simdjson's On-Demand API and keeps, for each top-level member, the kind of
// its value and where an array lies in the bytes; an array's texts are decoded only when asked for.
class TextAsset {
public:
    enum class Kind : std::uint8_t { Null, Array, Other };

    struct Member {
        Kind kind = Kind::Other;
        std::uint32_t begin = 0;  // an array's JSON, [begin, end) in the asset's bytes
        std::uint32_t end = 0;
    };

    struct Failure {
        QString what;
        qsizetype offset = -1;  // where in the bytes, when known
        bool notAnObject = false;  // a valid document whose top level is not an object
    };

    TextAsset() = default;  // the empty object
    TextAsset(TextAsset &&) noexcept = default;
    TextAsset &operator=(TextAsset &&) noexcept = default;

    // Takes the bytes of a whole asset, with padding() readable bytes after them, and keeps them;
    // nothing when they are not a JSON document with an object at the top level, and then
    // `failure` tells why.
    static std::optional<TextAsset> parse(AssetBytes bytes, Failure *failure = nullptr);
    static std::optional<TextAsset> parse(const QByteArray &bytes, Failure *failure = nullptr);

    // The asset's index: its size, its checksum and where its members lie. Written beside a
    // packaged asset when the app is built, so that a start need not parse the asset again.
    QByteArray index() const;
    // The asset as `index` describes it, without parsing it again: only when the index is well
    // formed and the bytes are the very ones it was written for (size and CRC-32C). Takes the
    // bytes then; otherwise leaves them, to be parsed.
    static std::optional<TextAsset> fromIndex(AssetBytes &bytes, QByteArrayView index);
    // The index's key: the asset's, with this after it.
    static constexpr char indexSuffix[] = ".index";

    // Of duplicate keys the last one in the document counts.
    const Member *find(QStringView key) const;

    // Decodes the texts of an array member into `texts`, in order, up to its first element that is
    // not a text; returns that element's index, or -1 when every element is a text.
    qsizetype decode(const Member &member, QStringList &texts) const;

    // Extra readable bytes the parser may touch past a document's end.
    static qsizetype padding();

private:
    AssetBytes _bytes;
    QHash<QString, Member> _members;
};

/*
 * Walks a font file the way stb_truetype would for a given range of characters and refuses it at
 * the first problem, with a message. CheckFontFile runs a Checker, whose steps must go in order,
 * as each uses what earlier ones left in the members: the font's start, its table directory, the
 * needed tables, the glyph numbers its cmap gives for the range, and finally the outlines of those
 * glyphs and their components. Numbers are read through helpers that are given bounds; a read
 * outside them records a failure and yields 0, so the steps test failed_ before relying on values.
 */
#include "platform/ui/font_file_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace canopy {
namespace {

constexpr std::int64_t kInt16Min = -32768;
constexpr std::int64_t kInt16Max = 32767;
// Font units a component may stray past its glyph's box: the box was rounded once, the transformed
// points again.
constexpr std::int64_t kBoxSlack = 2;

struct Table {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// A box of coordinates; empty until the first Add.
struct Box {
    // While this is false the four limits mean nothing: the first Add replaces them, so that a
    // first point of (50, 60) gives a box of that point alone and not one stretched from the
    // origin.
    bool any = false;
    std::int64_t xMin = 0;
    std::int64_t yMin = 0;
    std::int64_t xMax = 0;
    std::int64_t yMax = 0;
    void Add(std::int64_t x, std::int64_t y) {
        xMin = any ? std::min(xMin, x) : x;
        yMin = any ? std::min(yMin, y) : y;
        xMax = any ? std::max(xMax, x) : x;
        yMax = any ? std::max(yMax, y) : y;
        any = true;
    }
};

// What a glyph draws, as stb_truetype builds it: the box of its points, the box of its vertices'
// control points (a line's is the origin, moved along with the points by a component's
// transform), and how many vertices at most.
struct Extent {
    Box points;
    Box controls;
    std::int64_t vertices = 0;
};

// The state of one check of one file. The failure, the tables and the glyphs gathered stay in the
// members, so Run is for a single call. The bytes are not copied and must outlive the object.
class Checker {
public:
    Checker(std::span<const unsigned char> data, char32_t first, int count)
        : data_(data), first_(first), count_(count) {}

    FontFileCheck Run() {
        FontFileCheck result;
        result.ok = Check() && !failed_;
        result.error = error_;
        result.fontStart = static_cast<int>(fontStart_);
        return result;
    }

private:
    // The first problem found wins; every read after it gives 0.
    bool Fail(std::string why) {
        // Returning false lets a check end with return Fail(...). Several reads can be made in a
        // row and failed_ tested once after them, and the message is still that of the first.
        if (!failed_) {
            failed_ = true;
            error_ = std::move(why);
        }
        return false;
    }
    // Reads inside [begin, end) only, which callers set to the table (or glyph) being read.
    [[nodiscard]] bool Inside(std::uint64_t at, std::uint64_t size, std::uint64_t begin,
                              std::uint64_t end) const {
        // The 64-bit sums cannot wrap for the file's 32-bit offsets and lengths. In a table of 10
        // bytes at byte 100, a 2-byte read at 108 passes and one at 109 does not.
        return at >= begin && at + size <= end && end <= data_.size();
    }
    std::uint32_t U8(std::uint64_t at, std::uint64_t begin, std::uint64_t end, std::string_view what) {
        if (!Inside(at, 1, begin, end)) {
            Fail(
                fmt::format("{} lies outside its table (byte {} of a {}-byte file)", what, at, data_.size()));
            return 0;
        }
        return data_[at];
    }
    std::uint32_t U16(std::uint64_t at, std::uint64_t begin, std::uint64_t end, std::string_view what) {
        if (!Inside(at, 2, begin, end)) {
            Fail(
                fmt::format("{} lies outside its table (byte {} of a {}-byte file)", what, at, data_.size()));
            return 0;
        }
        return static_cast<std::uint32_t>(data_[at] << 8 | data_[at + 1]);
    }
    std::int32_t S16(std::uint64_t at, std::uint64_t begin, std::uint64_t end, std::string_view what) {
        // The 16 bits are taken as signed: 0xFFFE gives -2.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(U16(at, begin, end, what)));
    }
    std::uint32_t U32(std::uint64_t at, std::uint64_t begin, std::uint64_t end, std::string_view what) {
        return U16(at, begin, end, what) << 16 | U16(at + 2, begin, end, what);
    }
    // Widened before adding, so an offset and length near 2^32 give a sum past the file's end
    // instead of a small wrapped one.
    [[nodiscard]] std::uint64_t End(const Table& t) const { return std::uint64_t{t.offset} + t.length; }
    // In the overloads that take a Table, at counts from the table's start; in those with begin
    // and end it is a position in the file.
    std::uint32_t U16(const Table& t, std::uint64_t at, std::string_view what) {
        return U16(t.offset + at, t.offset, End(t), what);
    }
    std::int32_t S16(const Table& t, std::uint64_t at, std::string_view what) {
        return S16(t.offset + at, t.offset, End(t), what);
    }
    std::uint32_t U32(const Table& t, std::uint64_t at, std::string_view what) {
        return U32(t.offset + at, t.offset, End(t), what);
    }

    [[nodiscard]] bool IsFontTag(std::uint64_t at) const {
        if (at + 4 > data_.size()) {
            return false;
        }
        const std::string_view tag(reinterpret_cast<const char*>(data_.data() + at), 4);
        // The tags stb_truetype takes for a single font.
        return tag == std::string_view("\0\1\0\0", 4) || tag == "true" || tag == "typ1" || tag == "OTTO" ||
               tag == std::string_view("1\0\0\0", 4);
    }

    bool Check() {
        if (data_.size() < 12) {
            return Fail(fmt::format("the file is too short to be a font ({} bytes)", data_.size()));
        }
        if (data_.size() > FontFileCheck::kMaxFileBytes) {
            return Fail(fmt::format("the file is larger than a font ({} bytes, at most {})", data_.size(),
                                    FontFileCheck::kMaxFileBytes));
        }
        return FindFont() && ReadDirectory() && CheckTables() && CheckCmap() && CheckGlyphs();
    }

    // A single font, or the first of a collection.
    bool FindFont() {
        if (IsFontTag(0)) {
            fontStart_ = 0;
            return true;
        }
        if (std::string_view(reinterpret_cast<const char*>(data_.data()), 4) != "ttcf") {
            return Fail("not a TrueType font (its first four bytes are no font's tag)");
        }
        const std::uint32_t version = U32(4, 0, data_.size(), "the collection's version");
        if (version != 0x00010000 && version != 0x00020000) {
            return Fail(fmt::format("a font collection of unknown version {:#x}", version));
        }
        const std::uint32_t fonts = U32(8, 0, data_.size(), "the collection's font count");
        fontStart_ = U32(12, 0, data_.size(), "the collection's first font");
        if (failed_) {
            return false;
        }
        // A count above 0x7fffffff would be negative when read as a signed 32-bit number.
        if (fonts == 0 || fonts > 0x7fffffff) {
            return Fail(fmt::format("a font collection of {} fonts", fonts));
        }
        if (fontStart_ == 0 || !IsFontTag(fontStart_)) {
            return Fail(fmt::format("the collection's first font (at byte {}) is not a font", fontStart_));
        }
        return true;
    }

    bool ReadDirectory() {
        const std::uint64_t size = data_.size();
        const std::uint32_t numTables = U16(fontStart_ + 4, 0, size, "the table count");
        if (failed_) {
            return false;
        }
        if (numTables == 0) {
            return Fail("the table directory is empty");
        }
        // A 12-byte header, then 16 bytes a table: 10 tables in a font at byte 0 end at 172. With
        // this checked, the loop can take the tags straight from the data.
        const std::uint64_t directoryEnd = std::uint64_t{fontStart_} + 12 + 16 * std::uint64_t{numTables};
        if (directoryEnd > size) {
            return Fail(fmt::format("the table directory of {} tables runs past the end of the {}-byte file",
                                    numTables, size));
        }
        for (std::uint32_t i = 0; i < numTables; ++i) {
            const std::uint64_t at = fontStart_ + 12 + 16 * std::uint64_t{i};
            const std::string tag(reinterpret_cast<const char*>(data_.data() + at), 4);
            Table t;
            t.offset = U32(at + 8, 0, size, "a table record");
            t.length = U32(at + 12, 0, size, "a table record");
            if (End(t) > size) {
                return Fail(
                    fmt::format("the '{}' table (bytes {} to {}) runs past the end of the {}-byte file",
                                Printable(tag), t.offset, End(t), size));
            }
            tables_.emplace(tag, t);  // the first of a tag, as stb_truetype takes it
        }
        return true;
    }

    static std::string Printable(const std::string& tag) {
        std::string out;
        for (const char c : tag) {
            out += (c >= 0x20 && c < 0x7f) ? c : '?';
        }
        return out;
    }

    // minLength is what the reads at fixed places need: 54 bytes of head cover the loca format at
    // 50, 36 of hhea the metric count at 34, 6 of maxp the glyph count at 4. out is written only
    // on success.
    bool Need(const char* tag, std::uint32_t minLength, Table& out) {
        const auto it = tables_.find(tag);
        // stb_truetype takes a table at offset 0 for a missing one.
        if (it == tables_.end() || it->second.offset == 0) {
            return Fail(fmt::format("the font has no '{}' table", tag));
        }
        if (it->second.length < minLength) {
            return Fail(fmt::format("the '{}' table is cut short ({} bytes, at least {} needed)", tag,
                                    it->second.length, minLength));
        }
        out = it->second;
        return true;
    }

    bool CheckTables() {
        Table hmtx;
        // glyf may be empty, as a font may have no outline at all; loca's entries are held against
        // its length further down. hmtx is only measured here and so needs no member.
        if (!Need("cmap", 4, cmap_) || !Need("head", 54, head_) || !Need("hhea", 36, hhea_) ||
            !Need("hmtx", 4, hmtx) || !Need("loca", 4, loca_) || !Need("glyf", 0, glyf_) ||
            !Need("maxp", 6, maxp_)) {
            return false;
        }
        if (U32(head_, 12, "head's magic number") != 0x5F0F3CF5) {
            return Fail("the 'head' table is damaged (its magic number is wrong)");
        }
        indexToLocFormat_ = S16(head_, 50, "head's indexToLocFormat");
        if (indexToLocFormat_ != 0 && indexToLocFormat_ != 1) {
            return Fail(fmt::format("the 'head' table gives an unknown loca format {}", indexToLocFormat_));
        }
        numGlyphs_ = U16(maxp_, 4, "maxp's numGlyphs");
        if (numGlyphs_ == 0) {
            return Fail("the 'maxp' table says the font has no glyph");
        }
        const std::int32_t ascent = S16(hhea_, 4, "hhea's ascent");
        const std::int32_t descent = S16(hhea_, 6, "hhea's descent");
        // The scale for a pixel height is that height divided by ascent - descent, so 0 would
        // divide by zero and a negative difference would turn the glyphs over. An ascent of 1900
        // and a descent of -500 give 2400.
        if (ascent - descent <= 0) {
            return Fail(fmt::format("the 'hhea' table gives a line of no height (ascent {}, descent {})",
                                    ascent, descent));
        }
        const std::uint32_t longMetrics = U16(hhea_, 34, "hhea's numberOfHMetrics");
        // Glyphs beyond the long metrics take the advance of the last long one, so there must be
        // at least one.
        if (longMetrics == 0) {
            return Fail("the 'hhea' table gives no horizontal metrics (numberOfHMetrics 0)");
        }
        // 4 bytes for a long metric, 2 for each remaining glyph's side bearing: 100 glyphs with 60
        // long metrics need 240 + 80 = 320. Where the long metrics outnumber the glyphs, the
        // condition keeps the unsigned difference from wrapping.
        const std::uint64_t hmtxNeeded =
            4 * std::uint64_t{longMetrics} +
            2 * std::uint64_t{numGlyphs_ > longMetrics ? numGlyphs_ - longMetrics : 0};
        if (hmtx.length < hmtxNeeded) {
            return Fail(fmt::format(
                "the 'hmtx' table is cut short ({} bytes; {} long and {} short metrics need {})", hmtx.length,
                longMetrics, numGlyphs_ > longMetrics ? numGlyphs_ - longMetrics : 0, hmtxNeeded));
        }
        const std::uint64_t entry = indexToLocFormat_ == 0 ? 2 : 4;
        // One entry more than there are glyphs, as a glyph ends where the next entry starts: 100
        // glyphs with 2-byte entries need 202 bytes.
        const std::uint64_t locaNeeded = entry * (std::uint64_t{numGlyphs_} + 1);
        if (loca_.length < locaNeeded) {
            return Fail(fmt::format("the 'loca' table is cut short ({} bytes; {} glyphs need {})",
                                    loca_.length, numGlyphs_, locaNeeded));
        }
        // Every glyph's data must lie in 'glyf', one after the other.
        std::uint64_t previous = 0;
        // Runs through the extra last entry too. Equal neighbours are allowed and mean a glyph
        // without data; a falling offset is not, since CheckGlyph subtracts one offset from the
        // next as unsigned numbers.
        for (std::uint32_t i = 0; i <= numGlyphs_; ++i) {
            const std::uint64_t at = GlyphOffset(i);
            if (at < previous || at > glyf_.length) {
                return Fail(fmt::format(
                    "the 'loca' table is damaged: glyph {} starts at byte {} of the {}-byte 'glyf' table{}",
                    i, at, glyf_.length, at < previous ? ", before the glyph ahead of it" : ""));
            }
            previous = at;
        }
        return !failed_;
    }

    // The offset from the start of glyf. 2-byte entries hold half of it, so 300 stands for byte
    // 600. glyph may equal numGlyphs_, which gives the end of the last glyph.
    std::uint64_t GlyphOffset(std::uint32_t glyph) {
        return indexToLocFormat_ == 0
                   ? 2 * std::uint64_t{U16(loca_, 2 * std::uint64_t{glyph}, "a loca entry")}
                   : U32(loca_, 4 * std::uint64_t{glyph}, "a loca entry");
    }

    // The cmap subtable stb_truetype uses: the last record for Unicode (platform 0) or Microsoft
    // Unicode (platform 3, encoding 1 or 10).
    bool CheckCmap() {
        const std::uint32_t count = U16(cmap_, 2, "cmap's table count");
        if (4 + 8 * std::uint64_t{count} > cmap_.length) {
            return Fail(fmt::format("the 'cmap' table's {} encoding records run past its end", count));
        }
        std::optional<std::uint32_t> chosen;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t record = 4 + 8 * std::uint64_t{i};
            const std::uint32_t platform = U16(cmap_, record, "a cmap record");
            const std::uint32_t encoding = U16(cmap_, record + 2, "a cmap record");
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
                // No break, so that a later match replaces an earlier one; picking another
                // subtable than stb_truetype would check one map and draw with another.
                chosen = U32(cmap_, record + 4, "a cmap record");
            }
        }
        if (!chosen) {
            return Fail("the 'cmap' table maps no Unicode");
        }
        if (*chosen + std::uint64_t{2} > cmap_.length) {
            return Fail(
                fmt::format("the 'cmap' table's Unicode subtable (at byte {}) lies outside it", *chosen));
        }
        indexMap_ = cmap_.offset + *chosen;
        const std::uint32_t format = U16(indexMap_, cmap_.offset, End(cmap_), "the cmap subtable's format");
        if (format != 0 && format != 4 && format != 6 && format != 12 && format != 13) {
            return Fail(fmt::format("the 'cmap' table's Unicode subtable is of format {}, which is not read",
                                    format));
        }
        glyphs_.insert(0);  // drawn for every code point the font lacks
        // Only the characters asked for are looked up, so glyphs the font has beyond these go
        // unexamined unless one is a component of a glyph in the set.
        for (int i = 0; i < count_ && !failed_; ++i) {
            const std::uint32_t cp = static_cast<std::uint32_t>(first_) + static_cast<std::uint32_t>(i);
            const std::int64_t glyph = Lookup(format, cp);
            if (failed_) {
                break;
            }
            if (glyph < 0 || glyph >= numGlyphs_) {
                return Fail(
                    fmt::format("the 'cmap' table maps U+{:04X} to glyph {} of {}", cp, glyph, numGlyphs_));
            }
            glyphs_.insert(static_cast<std::uint32_t>(glyph));
        }
        return !failed_;
    }

    // stbtt_FindGlyphIndex, every read bounded by the cmap table.
    std::int64_t Lookup(std::uint32_t format, std::uint32_t cp) {
        const std::uint64_t b = cmap_.offset;
        const std::uint64_t e = End(cmap_);
        const std::uint64_t map = indexMap_;
        constexpr std::string_view what = "a cmap entry";
        if (format == 0) {
            // This length counts the 6 header bytes: with 262, cp 255 is the last that has an
            // entry.
            const std::uint32_t bytes = U16(map + 2, b, e, what);
            return cp + 6 < bytes ? U8(map + 6 + cp, b, e, what) : 0;
        }
        if (format == 6) {
            const std::uint32_t first = U16(map + 6, b, e, what);
            const std::uint32_t count = U16(map + 8, b, e, what);
            // With first 32 and count 224, cp 65 is entry 33, at byte 10 + 66 of the subtable.
            return cp >= first && cp < first + count
                       ? U16(map + 10 + 2 * std::uint64_t{cp - first}, b, e, what)
                       : 0;
        }
        if (format == 4) {
            // Format 4 keeps its segments in four parallel arrays, and the file stores the counts
            // doubled. With 3 segments the last characters are at byte 14, the first characters at
            // 22 after two unused bytes, the deltas at 28 and the range offsets at 34.
            const std::uint32_t segcount = U16(map + 6, b, e, what) >> 1;
            std::uint32_t searchRange = U16(map + 8, b, e, what) >> 1;
            std::uint32_t entrySelector = U16(map + 10, b, e, what);
            const std::uint32_t rangeShift = U16(map + 12, b, e, what) >> 1;
            const std::uint64_t endCount = map + 14;
            std::uint64_t search = endCount;
            if (cp >= U16(search + 2 * std::uint64_t{rangeShift}, b, e, what)) {
                search += 2 * std::uint64_t{rangeShift};
            }
            // Starting one entry early makes the += 2 after the loop land on the first segment
            // whose last character is not below cp. Take last characters 90, 200 and 65535, a
            // halved searchRange of 2, a halved rangeShift of 1 and entrySelector 1: cp 150 is
            // below 200, then above 90, which moves search to entry 0, and the += 2 gives entry 1.
            search -= 2;
            // A file's search values that do not halve down to one segment would loop long.
            if (entrySelector > 16) {
                Fail(fmt::format("the 'cmap' table's search values are damaged (entrySelector {})",
                                 entrySelector));
                return 0;
            }
            while (entrySelector != 0 && !failed_) {
                searchRange >>= 1;
                const std::uint32_t end = U16(search + 2 * std::uint64_t{searchRange}, b, e, what);
                if (cp > end) {
                    search += 2 * std::uint64_t{searchRange};
                }
                --entrySelector;
            }
            search += 2;
            const std::uint64_t item = static_cast<std::uint16_t>((search - endCount) >> 1);
            const std::uint32_t start =
                U16(map + 14 + 2 * std::uint64_t{segcount} + 2 + 2 * item, b, e, what);
            const std::uint32_t last = U16(endCount + 2 * item, b, e, what);
            // The search finds a segment by its end alone; cp may lie in the gap before it and
            // then has no glyph.
            if (cp < start || cp > last) {
                return 0;
            }
            const std::uint64_t rangeAt = map + 14 + 6 * std::uint64_t{segcount} + 2 + 2 * item;
            const std::uint32_t offset = U16(rangeAt, b, e, what);
            if (offset == 0) {
                const std::int32_t delta =
                    S16(map + 14 + 4 * std::uint64_t{segcount} + 2 + 2 * item, b, e, what);
                // The sum is taken modulo 65536: cp 65 with a delta of -29 gives glyph 36.
                return static_cast<std::uint16_t>(static_cast<std::int64_t>(cp) + delta);
            }
            // The offset counts from its own place in the array. With rangeAt at 34, offset 6 and
            // cp 4 past start, the glyph number is at 34 + 6 + 8 = 48.
            return U16(offset + 2 * std::uint64_t{cp - start} + rangeAt, b, e, what);
        }
        // Formats 12 and 13: groups searched by halves.
        const std::uint32_t groups = U32(map + 12, b, e, what);
        if (map + 16 + 12 * std::uint64_t{groups} > e) {
            Fail(fmt::format("the 'cmap' table's {} groups run past its end", groups));
            return 0;
        }
        std::int64_t low = 0;
        std::int64_t high = groups;
        while (low < high && !failed_) {
            const std::int64_t mid = low + ((high - low) >> 1);
            const std::uint64_t at = map + 16 + 12 * static_cast<std::uint64_t>(mid);
            const std::uint32_t startChar = U32(at, b, e, what);
            const std::uint32_t endChar = U32(at + 4, b, e, what);
            if (cp < startChar) {
                high = mid;
            } else if (cp > endChar) {
                low = mid + 1;
            } else {
                const std::uint32_t startGlyph = U32(at + 8, b, e, what);
                // Format 12 counts upwards from the group's start and 13 gives the whole group one
                // glyph: with startChar 32 and startGlyph 3, cp 65 gives 36 or 3. The signed
                // 64-bit sum lets an oversized startGlyph reach the range test in CheckCmap
                // unwrapped.
                return format == 12 ? static_cast<std::int64_t>(startGlyph) + cp - startChar : startGlyph;
            }
        }
        return 0;
    }

    bool CheckGlyphs() {
        for (const std::uint32_t glyph : glyphs_) {
            if (!CheckGlyph(glyph, 0)) {
                return false;
            }
        }
        return !failed_;
    }

    // What stbtt_GetGlyphShape reads for `glyph`, bounded by the glyph's own bytes; its extent.
    const Extent* CheckGlyph(std::uint32_t glyph, int depth) {
        // A letter shared by several accented ones is checked once. A glyph enters checked_ only
        // when finished, so one that contains itself never does and is stopped by the depth limit
        // instead.
        if (const auto it = checked_.find(glyph); it != checked_.end()) {
            return &it->second;
        }
        if (depth > FontFileCheck::kMaxComponentDepth) {
            Fail(fmt::format("glyph {} nests components more than {} deep (or in a loop)", glyph,
                             FontFileCheck::kMaxComponentDepth));
            return nullptr;
        }
        const std::uint64_t begin = glyf_.offset + GlyphOffset(glyph);
        const std::uint64_t end = glyf_.offset + GlyphOffset(glyph + 1);
        Extent extent;
        if (begin != end) {
            const auto where = [&](std::string_view what) {
                return fmt::format("glyph {}'s {}", glyph, what);
            };
            if (end - begin < 10) {
                Fail(fmt::format("glyph {} is cut short ({} bytes)", glyph, end - begin));
                return nullptr;
            }
            const std::int32_t contours = S16(begin, begin, end, where("header"));
            const std::array<std::int64_t, 4> box{
                S16(begin + 2, begin, end, where("box")), S16(begin + 4, begin, end, where("box")),
                S16(begin + 6, begin, end, where("box")), S16(begin + 8, begin, end, where("box"))};
            if (box[0] > box[2] || box[1] > box[3]) {
                Fail(fmt::format("glyph {} has an inverted box ({} {} to {} {})", glyph, box[0], box[1],
                                 box[2], box[3]));
                return nullptr;
            }
            // A positive count is an outline of its own, a negative one a glyph made of
            // components. A count of 0 passes with an empty extent.
            if (contours > 0 && !CheckSimple(glyph, contours, begin, end, box, extent)) {
                return nullptr;
            }
            if (contours < 0 && !CheckComposite(glyph, begin, end, box, depth, extent)) {
                return nullptr;
            }
        }
        if (failed_) {
            return nullptr;
        }
        // Further insertions do not move a std::map's elements, so the pointer stays valid while
        // other glyphs are added.
        return &checked_.emplace(glyph, extent).first->second;
    }

    bool CheckSimple(std::uint32_t glyph, std::int32_t contours, std::uint64_t begin, std::uint64_t end,
                     const std::array<std::int64_t, 4>& box, Extent& extent) {
        const auto what = [&] { return fmt::format("glyph {}'s outline", glyph); };
        // After the header come the contours' last points, the instruction length and
        // instructions, the flags, then the x and the y values. Their sizes vary, so the read
        // position has to pass through them in this order.
        const std::uint64_t endPts = begin + 10;
        std::vector<std::uint32_t> ends(static_cast<std::size_t>(contours));
        for (std::int32_t c = 0; c < contours; ++c) {
            ends[static_cast<std::size_t>(c)] =
                U16(endPts + 2 * static_cast<std::uint64_t>(c), begin, end, what());
            // Strictly rising ends leave no contour empty and make the last one the greatest,
            // which the point count below depends on.
            if (c > 0 && ends[static_cast<std::size_t>(c)] <= ends[static_cast<std::size_t>(c) - 1] &&
                !failed_) {
                return Fail(fmt::format("glyph {}'s contours are out of order", glyph));
            }
        }
        const std::uint32_t instructions =
            U16(endPts + 2 * static_cast<std::uint64_t>(contours), begin, end, what());
        if (failed_) {
            return false;
        }
        const std::uint32_t n = ends.back() + 1;
        // Instructions are stepped over unread; a length that leads past the glyph shows up at the
        // first flag.
        std::uint64_t at = endPts + 2 * static_cast<std::uint64_t>(contours) + 2 + instructions;
        std::vector<std::uint8_t> flags(n);
        std::uint32_t repeat = 0;
        std::uint8_t flag = 0;
        for (std::uint32_t i = 0; i < n && !failed_; ++i) {
            if (repeat == 0) {
                flag = static_cast<std::uint8_t>(U8(at++, begin, end, what()));
                if (flag & 8) {
                    // The byte after such a flag says how many further points share it: with 3,
                    // this flag serves 4 points.
                    repeat = U8(at++, begin, end, what());
                }
            } else {
                --repeat;
            }
            flags[i] = flag;
        }
        std::vector<std::int16_t> xs(n);
        std::vector<std::int16_t> ys(n);
        for (int axis = 0; axis < 2; ++axis) {
            const std::uint8_t shortBit = axis == 0 ? 2 : 4;
            const std::uint8_t sameBit = axis == 0 ? 16 : 32;
            std::vector<std::int16_t>& out = axis == 0 ? xs : ys;
            std::int16_t v = 0;
            for (std::uint32_t i = 0; i < n && !failed_; ++i) {
                // A short step is one unsigned byte whose sign is the same bit: 20 adds 20 with it
                // and subtracts 20 without. For a long step that bit means no change and no bytes;
                // otherwise a signed 16-bit difference follows. The y values start where the x
                // values end.
                if (flags[i] & shortBit) {
                    const auto d = static_cast<std::int16_t>(U8(at++, begin, end, what()));
                    v = static_cast<std::int16_t>((flags[i] & sameBit) ? v + d : v - d);
                } else if (!(flags[i] & sameBit)) {
                    v = static_cast<std::int16_t>(v + static_cast<std::int16_t>(U16(at, begin, end, what())));
                    at += 2;
                }
                out[i] = v;
            }
        }
        if (failed_) {
            return false;
        }
        std::uint32_t contourStart = 0;
        for (const std::uint32_t last : ends) {
            // stb_truetype reads the point after an off-curve start: a contour needs two then.
            if (!(flags[contourStart] & 1) && last == contourStart) {
                return Fail(fmt::format("glyph {} has a contour of one off-curve point", glyph));
            }
            contourStart = last + 1;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            // The bitmap is sized from the header's box. Off-curve points are held to it as well,
            // and a curve stays within the hull of its points, so the shape does too.
            if (xs[i] < box[0] || xs[i] > box[2] || ys[i] < box[1] || ys[i] > box[3]) {
                return Fail(fmt::format("glyph {} has a point ({} {}) outside its box ({} {} to {} {})",
                                        glyph, xs[i], ys[i], box[0], box[1], box[2], box[3]));
            }
            extent.points.Add(xs[i], ys[i]);
            extent.controls.Add(xs[i], ys[i]);
        }
        extent.controls.Add(0, 0);
        extent.vertices = n + 2 * static_cast<std::int64_t>(contours);
        return true;
    }

    bool CheckComposite(std::uint32_t glyph, std::uint64_t begin, std::uint64_t end,
                        const std::array<std::int64_t, 4>& box, int depth, Extent& extent) {
        const auto what = [&] { return fmt::format("glyph {}'s components", glyph); };
        std::uint64_t at = begin + 10;
        for (bool more = true; more && !failed_;) {
            const std::uint32_t flags = U16(at, begin, end, what());
            const std::uint32_t component = U16(at + 2, begin, end, what());
            at += 4;
            if (failed_) {
                return false;
            }
            if (!(flags & 2)) {
                return Fail(
                    fmt::format("glyph {} places a component by matching points, which is not read", glyph));
            }
            // Must come before the recursion: CheckGlyph reads loca at component and the entry
            // after it.
            if (component >= numGlyphs_) {
                return Fail(fmt::format("glyph {} uses glyph {} of {}", glyph, component, numGlyphs_));
            }
            // Starts as the identity: x' = m[0] * x + m[2] * y + m[4] and y' = m[1] * x + m[3] * y
            // + m[5]. The fields below vary in size, so each branch moves at past what it read.
            float m[6] = {1, 0, 0, 1, 0, 0};
            if (flags & 1) {
                m[4] = static_cast<float>(S16(at, begin, end, what()));
                m[5] = static_cast<float>(S16(at + 2, begin, end, what()));
                at += 4;
            } else {
                m[4] = static_cast<float>(static_cast<std::int8_t>(U8(at, begin, end, what())));
                m[5] = static_cast<float>(static_cast<std::int8_t>(U8(at + 1, begin, end, what())));
                at += 2;
            }
            const auto f2dot14 = [&](std::uint64_t where) {
                // A fixed-point number with 14 fraction bits: 8192 gives 0.5, and the range is -2
                // to just under 2.
                return static_cast<float>(S16(where, begin, end, what())) / 16384.0f;
            };
            // The bits are tried in this order and the first one set wins: one scale for both
            // axes, one for each, or a full 2 x 2 matrix. With none the part is only shifted.
            if (flags & (1 << 3)) {
                m[0] = m[3] = f2dot14(at);
                at += 2;
            } else if (flags & (1 << 6)) {
                m[0] = f2dot14(at);
                m[3] = f2dot14(at + 2);
                at += 4;
            } else if (flags & (1 << 7)) {
                m[0] = f2dot14(at);
                m[1] = f2dot14(at + 2);
                m[2] = f2dot14(at + 4);
                m[3] = f2dot14(at + 6);
                at += 8;
            }
            more = (flags & (1 << 5)) != 0;
            if (failed_) {
                return false;
            }
            const Extent* part = CheckGlyph(component, depth + 1);
            if (!part) {
                return false;
            }
            extent.vertices += part->vertices;
            // Tested after each part, as nesting multiplies: 10 parts that each hold 10 parts of
            // 50 vertices make 5000.
            if (extent.vertices > FontFileCheck::kMaxGlyphPoints) {
                return Fail(
                    fmt::format("glyph {} draws more than {} points", glyph, FontFileCheck::kMaxGlyphPoints));
            }
            if (part->vertices == 0) {
                continue;
            }
            // stb_truetype scales the transformed point once more by the length of each column and
            // stores it in 16 bits. A linear map takes a box's extremes to its corners' images.
            const float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
            const float sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
            // Points are held to the glyph's box and the coordinate range, controls to the range
            // alone, since the origin among them need not lie in the box.
            for (const bool points : {true, false}) {
                const Box& from = points ? part->points : part->controls;
                if (!from.any) {
                    continue;
                }
                for (const std::int64_t x : {from.xMin, from.xMax}) {
                    for (const std::int64_t y : {from.yMin, from.yMax}) {
                        const auto fx = static_cast<float>(x);
                        const auto fy = static_cast<float>(y);
                        // With a uniform scale of 0.5 and a shift of 20, x = 100 comes to 0.5 *
                        // (50 + 20) = 35.
                        const float tx = sx * (m[0] * fx + m[2] * fy + m[4]);
                        const float ty = sy * (m[1] * fx + m[3] * fy + m[5]);
                        // Written as a negated test, so that a NaN, for which each comparison is
                        // false, would be refused too before the casts below.
                        if (!(tx >= kInt16Min && tx <= kInt16Max && ty >= kInt16Min && ty <= kInt16Max)) {
                            return Fail(
                                fmt::format("glyph {} moves component {} outside the coordinate range", glyph,
                                            component));
                        }
                        const auto ix = static_cast<std::int64_t>(tx);
                        const auto iy = static_cast<std::int64_t>(ty);
                        // Its points stay in the glyph's box, within rounding.
                        if (points && (ix < box[0] - kBoxSlack || ix > box[2] + kBoxSlack ||
                                       iy < box[1] - kBoxSlack || iy > box[3] + kBoxSlack)) {
                            return Fail(
                                fmt::format("glyph {} moves component {} outside its box ({} {} to {} {})",
                                            glyph, component, box[0], box[1], box[2], box[3]));
                        }
                        (points ? extent.points : extent.controls).Add(ix, iy);
                    }
                }
            }
        }
        return !failed_;
    }

    std::span<const unsigned char> data_;
    char32_t first_;
    int count_;
    bool failed_ = false;
    std::string error_;
    std::uint32_t fontStart_ = 0;
    std::map<std::string, Table> tables_;
    Table cmap_, head_, hhea_, loca_, glyf_, maxp_;
    std::int32_t indexToLocFormat_ = 0;
    std::uint32_t numGlyphs_ = 0;
    std::uint64_t indexMap_ = 0;
    std::set<std::uint32_t> glyphs_;
    // Finished glyphs only; their extents serve each composite that uses them.
    std::map<std::uint32_t, Extent> checked_;
};

}  // namespace

// The verdict holds for the characters from first to first + count - 1 alone; drawing others needs
// a new check.
FontFileCheck CheckFontFile(std::span<const unsigned char> data, char32_t first, int count) {
    return Checker(data, first, count).Run();
}

}  // namespace canopy
